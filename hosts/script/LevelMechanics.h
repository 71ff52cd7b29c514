// LevelMechanics: what a level asks of a player, as short names a level designer reads
// ("5 colours", "ice", "time bombs", "conveyors"), for the bot's report and the difficulty
// curve, which mark where each mechanic first appears in the catalogue.
//
// Decisions a reader must know:
// - Read from the decoded level only (its boards' cells, its starting pieces, its targets,
//   its source piece), never by playing it, so the names are the same on every machine.
// - A mechanic is named once per level however often it appears; the names come in one
//   fixed order (colours, board shape, covers, pieces, board machinery, targets), so two
//   levels with the same mechanics list them alike.
// - "Introduced" means first seen in catalogue order: a level introduces what no level
//   before it has, counting from level 1 whatever range was played.
//
// Ownership: nothing kept; every call reads the level it is given.
#pragma once

#include <string>
#include <vector>

class Level;
class LevelManager;

class LevelMechanics {
public:
    // Every mechanic of `level`, in the fixed order.
    static std::vector<std::string> of(const Level& level);

    // For levels first..last of `levels` (1-based), what each introduces: entry i is for
    // level first + i. Levels before `first` are read too, for what they introduced.
    static std::vector<std::vector<std::string>> introduced(const LevelManager& levels, int first,
                                                            int last);

    LevelMechanics() = delete;
};
