// StateDump: the game's state and a level's data as one line of JSON each, for scripts.
//
// The field names are a contract with whoever reads the output (tests, the bot, bug
// reports): they keep their names and meanings, and new fields are only ever added.
// Numbers are written so that the same state always gives the same bytes (the cooldown in
// whole milliseconds), because scripts are compared byte for byte.
//
// A dump opens with what every screen has (the scene, the open dialogs, the music), and
// the frame and the player's progress are always there. The level's and the board's
// fields are there only while a board is on screen: on the loading screen, the start
// screen or the map they would be defaults that mean nothing, and a reader would take
// them for a board. On the level map three fields of its own follow the progress:
// "mapTop" (the level the marker stands on), "mapLevels" (the first and last level whose
// buttons are on screen) and "mapScroll" (how far up the road the view is, in points).
// The best score and stars stored for the level on screen ("best", "bestStars") are
// among the progress fields, there with the board.
//
// Ownership: holds nothing; it reads the stage, the live board, the current level, the
// target bar and the game flags when called. Without a current level the level fields
// read 0.
#pragma once

#include <cstdint>
#include <string>

class Level;

class StateDump {
public:
    // The state of the game now, `frame` being the host's frame count (see the README for
    // the fields).
    static std::string dumpState(uint64_t frame);
    // Every field that decoding `level` filled in, board by board.
    static std::string dumpLevel(const Level& level);

    StateDump() = delete;
};
