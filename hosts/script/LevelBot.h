// LevelBot: plays levels of the catalogue many times through the headless game and sums
// up how they went, to check and tune the catalogue.
//
// Decisions a reader must know:
// - The bot drives a ScriptRunner with the commands a script would hold (`seed S`,
//   `level N`, `tap R C`, `rest`), so its taps take the real touch path, every command
//   checks the board's invariants and a fault is reported exactly as a script's is, the
//   message naming "level N seed S". A run is the script "seed S, level N, then taps".
// - Run k of a level (0-based) uses seed S + k for both the game's rand (through `seed`)
//   and the policy, so a run can be replayed alone with the same level and seed.
// - Moves left when won are read on the first settled board with every target collected
//   (or at the verdict), before bonus time spends them. A run "ended by no move" is one
//   the board lost with no group to tap on its final board (no shuffle could give one); a
//   lost run with groups left was a time bomb. Moves per second (taps the game took over
//   the wall time from each run's settled start to its verdict) is the only figure that
//   depends on the machine.
// - Nobody watches the bot, so the stage draws nothing while it plays
//   (Stage::setDrawingEnabled): every frame still runs its updates, actions and input in
//   order and keeps the tree sorted as a drawn frame would, so the game plays the same,
//   several times faster. Scripts keep drawing: a script that replays a bug report must
//   run the draw code too.
//
// Ownership: owns its ScriptRunner (and so the headless host) while it lives; the stage
// and the catalogue are the process's, set up as for a script. The error stream must
// outlive the bot.
#pragma once

#include "script/BotPolicy.h"
#include "script/ScriptRunner.h"

#include <cstdint>
#include <iosfwd>
#include <sstream>
#include <string>
#include <vector>

struct BotOptions {
    int from = 1;
    int to = 1;
    int runs = 1;
    BotPolicy::Kind policy = BotPolicy::POLICY_GREEDY;
    uint32_t seed = 1;
};

// The sums over the runs of one level; the means are taken when the table is written.
struct BotLevelStats {
    int level = 0;
    int runs = 0;
    int wins = 0;
    int outOfMoves = 0;
    int lost = 0;   // a time bomb, or no move the board could ever give
    int noMove = 0; // of the lost runs, those whose final board had no group to tap
    long movesLeftWhenWon = 0;
    long scoreWhenWon = 0; // of the won runs, the score at the win, before bonus time
    long score = 0;
    long stars = 0;
    long moves = 0;       // taps the game took
    long frames = 0;      // game frames from each run's settled start to its verdict
    double seconds = 0.0; // wall time from each run's settled start to its verdict
};

class LevelBot {
public:
    // The most bot steps (taps, or waits for a shuffle) one run may take before it is a
    // fault: no level of 999 moves needs more.
    static constexpr int MAX_STEPS = 20000;
    // Taps in a row the game may refuse before that is a fault.
    static constexpr int MAX_REFUSED = 3;

    explicit LevelBot(std::ostream& err);
    LevelBot(const LevelBot&) = delete;
    LevelBot& operator=(const LevelBot&) = delete;

    // Plays options.from .. options.to, options.runs times each, into `stats` (one entry a
    // level). Returns a ScriptRunner status: a fault stops at the run that caused it.
    int run(const BotOptions& options, std::vector<BotLevelStats>& stats);
    // Leaves the last level as a script run does (see ScriptRunner::finish).
    void finish() { mRunner.finish(); }

    // The table for people, one line a level, and the same as one JSON object, whose
    // levels also carry what each introduces (`introduced[i]` for stats[i]; none when the
    // list is shorter).
    static void writeTable(std::ostream& out, const BotOptions& options,
                           const std::vector<BotLevelStats>& stats);
    static void writeJson(std::ostream& out, const BotOptions& options,
                          const std::vector<BotLevelStats>& stats,
                          const std::vector<std::vector<std::string>>& introduced = {});

private:
    int playOnce(int level, uint32_t seed, BotPolicy::Kind kind, BotLevelStats& stats);
    int command(const std::string& text, const std::string& name);

    std::ostream& mErr;
    std::ostringstream mSink; // the bot asks for no dumps: nothing is written here
    ScriptRunner mRunner;
};
