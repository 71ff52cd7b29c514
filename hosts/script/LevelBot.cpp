/*
 * Plays a range of levels over a row of seeds by feeding short script texts to one ScriptRunner,
 * and adds the results up per level. For each seed, playOnce loads the level and then loops: check
 * for a verdict, wait if the targets are met or no group is legal, else tap a chosen group. The
 * game's state is reached through its singletons, which are read again after each command. Sums
 * turn into means only when the table or the JSON is written.
 */
#include "script/LevelBot.h"

#include "board/Board.h"
#include "engine/core/Stage.h"
#include "level/Level.h"
#include "level/LevelManager.h"
#include "play/TargetBar.h"
#include "script/BoardProbe.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ostream>

namespace {

// The moves a won run had left when its last target fell: the level's moves less the taps
// that cost one. The bar shows fewer by the verdict, since bonus time spends them.
long movesLeftAtTheWin(const Level& level, long taps) {
    // A level of 20 moves won with 14 taps gives 6. The result stops at 0 if more taps were taken
    // than the level began with.
    return std::max(0L, static_cast<long>(level.mMoveCount) - taps);
}

double mean(long sum, int count) {
    // A count of 0 gives 0, so a level that was never won still prints a number for its means over
    // wins.
    return count > 0 ? static_cast<double>(sum) / count : 0.0;
}

double movesPerSecond(const BotLevelStats& stats) {
    return stats.seconds > 0.0 ? static_cast<double>(stats.moves) / stats.seconds : 0.0;
}

// Two decimals: enough for a mean, and the same text on every machine.
double rounded(double value) {
    // Adds half a unit away from zero and cuts off the rest: 2.346 becomes 234.6, then 235.1, then
    // 235, and comes out as 2.35.
    return static_cast<double>(static_cast<long long>(value * 100.0 + (value < 0 ? -0.5 : 0.5))) /
           100.0;
}

// Switches the stage's drawing off for its lifetime, then back to what it was.
class DrawingOff {
public:
    // The old setting is read before the body switches drawing off, so the destructor can put it
    // back.
    DrawingOff() : mWasEnabled(Stage::getInstance().isDrawingEnabled()) {
        Stage::getInstance().setDrawingEnabled(false);
    }
    ~DrawingOff() { Stage::getInstance().setDrawingEnabled(mWasEnabled); }
    DrawingOff(const DrawingOff&) = delete;
    DrawingOff& operator=(const DrawingOff&) = delete;

private:
    bool mWasEnabled;
};

} // namespace

// The runner is given mSink, so mSink must stay declared before mRunner in the class: members are
// built in that order.
LevelBot::LevelBot(std::ostream& err) : mErr(err), mRunner(mSink, err) {}

int LevelBot::run(const BotOptions& options, std::vector<BotLevelStats>& stats) {
    // Lives to the end of the method, so drawing is restored on the early return for a fault as
    // well.
    DrawingOff drawingOff;
    stats.clear();
    for (int level = options.from; level <= options.to; ++level) {
        BotLevelStats levelStats;
        levelStats.level = level;
        for (int k = 0; k < options.runs; ++k) {
            // Seed 5 with 3 runs plays seeds 5, 6 and 7, and every level gets the same ones, which
            // keeps the levels comparable.
            const uint32_t seed = options.seed + static_cast<uint32_t>(k);
            const int status = playOnce(level, seed, options.policy, levelStats);
            if (status != ScriptRunner::STATUS_OK) {
                // The level that failed still gets its entry, with the sums of the runs before the
                // fault.
                stats.push_back(levelStats);
                return status;
            }
        }
        stats.push_back(levelStats);
    }
    return ScriptRunner::STATUS_OK;
}

// Each text is a small script run to its end on the same runner, so the level carries on from one
// call to the next. The name only labels the run.
int LevelBot::command(const std::string& text, const std::string& name) {
    std::istringstream script(text);
    return mRunner.run(script, name);
}

int LevelBot::playOnce(int levelNumber, uint32_t seed, BotPolicy::Kind kind, BotLevelStats& stats) {
    const std::string name =
        "level " + std::to_string(levelNumber) + " seed " + std::to_string(seed);
    // The seed command stands before the level command so that it is already in force when the
    // level starts. If either fails, the loop below is never entered.
    int status = command(
        "seed " + std::to_string(seed) + "\nlevel " + std::to_string(levelNumber) + "\n", name);
    // The clock starts on the settled board: the first start loads the art once, which
    // would swamp the first level's figure.
    const auto start = std::chrono::steady_clock::now();
    const uint64_t firstFrame = mRunner.getFrame();
    BotPolicy policy(kind, seed);
    bool won = false;
    int refused = 0;
    long moves = 0;
    for (int step = 0; status == ScriptRunner::STATUS_OK; ++step) {
        if (BoardProbe::getVerdict() != BoardProbe::VERDICT_NONE) {
            break;
        }
        // Waits count as steps just as taps do, so a board that never reaches a verdict also ends
        // here.
        if (step == MAX_STEPS) {
            mErr << name << ": no verdict after " << MAX_STEPS << " bot steps\n";
            status = ScriptRunner::STATUS_GAME_FAULT;
            break;
        }
        // Fetched on each step and not kept across commands, so neither pointer can go stale while
        // the game runs on.
        Board* board = Board::getInstance();
        Level* level = LevelManager::getInstance()->getCurrentLevel();
        if (!board || !level) {
            mErr << name << ": the level has no board\n";
            status = ScriptRunner::STATUS_GAME_FAULT;
            break;
        }
        if (level->isSuccess()) {
            // Bonus time plays out the moves left; the board decides the win after it.
            if (!won) {
                // Bonus time may last several steps. The flag makes the moves left count once, on
                // the first of them.
                won = true;
                stats.movesLeftWhenWon += movesLeftAtTheWin(*level, moves);
            }
            status = command("frames 1\nrest\n", name);
            continue;
        }
        const std::vector<BotMove> legal = BotPolicy::findMoves(*board, *level);
        if (legal.empty()) {
            // The board shuffles (or gives up) once it notices.
            status = command("frames 1\nrest\n", name);
            continue;
        }
        const BotMove& move = policy.choose(legal);
        const int movesBefore = level->mCurMoveCount;
        status = command("tap " + std::to_string(move.row) + " " + std::to_string(move.col) + "\n",
                         name);
        if (status != ScriptRunner::STATUS_OK) {
            break;
        }
        // A tap was taken if the move counter changed. A verdict counts too, whatever the counter
        // reads, since the tap may have ended the level.
        if (level->mCurMoveCount != movesBefore ||
            BoardProbe::getVerdict() != BoardProbe::VERDICT_NONE) {
            refused = 0;
            // Only refusals in a row add up: two refusals, a taken tap and two more do not reach
            // the limit of 3.
            ++moves;
        } else if (++refused == MAX_REFUSED) {
            mErr << name << ": the board refused " << MAX_REFUSED
                 << " taps in a row on a legal group (last at " << move.row << " " << move.col
                 << ")\n";
            status = ScriptRunner::STATUS_GAME_FAULT;
        }
    }
    // Time, moves and frames are added before the status is checked, so a faulted run leaves them
    // in the sums although it is not counted in runs.
    stats.seconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    stats.moves += moves;
    stats.frames += static_cast<long>(mRunner.getFrame() - firstFrame);
    if (status != ScriptRunner::STATUS_OK) {
        return status;
    }
    Level* level = LevelManager::getInstance()->getCurrentLevel();
    Board* board = Board::getInstance();
    ++stats.runs;
    switch (BoardProbe::getVerdict()) {
    case BoardProbe::VERDICT_WON:
        ++stats.wins;
        break;
    case BoardProbe::VERDICT_OUT_OF_MOVES:
        ++stats.outOfMoves;
        break;
    default:
        // Any other verdict lands here. Since noMove is raised only beside lost, it can't exceed
        // it.
        ++stats.lost;
        // The board may decide this before the bot ever looks: judge the final board.
        stats.noMove += board && level && BotPolicy::findMoves(*board, *level).empty() ? 1 : 0;
        break;
    }
    // The loop looks at the verdict before the targets, so a tap that brings both at once leaves
    // it with the flag unset. The two places exclude each other, and no win is counted twice.
    if (!won && BoardProbe::getVerdict() == BoardProbe::VERDICT_WON) {
        // Won by the move that settled the board together with the verdict.
        stats.movesLeftWhenWon += level ? movesLeftAtTheWin(*level, moves) : 0;
    }
    if (BoardProbe::getVerdict() == BoardProbe::VERDICT_WON && board) {
        stats.scoreWhenWon += board->mScoreAtWin;
    }
    // Taken from every finished run, won or not, and after any bonus time, unlike the score at the
    // win above.
    stats.score += TargetBar::_instance ? TargetBar::_instance->mScore : 0;
    stats.stars += level ? level->mStarCount : 0;
    return ScriptRunner::STATUS_OK;
}

void LevelBot::writeTable(std::ostream& out, const BotOptions& options,
                          const std::vector<BotLevelStats>& stats) {
    char line[256];
    std::snprintf(line, sizeof line, "policy %s, seeds from %u, %d runs a level\n",
                  BotPolicy::getKindName(options.policy), options.seed, options.runs);
    out << line;
    out << "level  runs  wins  win%  movesLeft     score  stars  outOfMoves  lost  noMove  "
           "moves/s\n";
    for (const BotLevelStats& s : stats) {
        // Moves left are divided by the wins, the score and stars by all runs. With 3 wins in 4
        // runs the rate is 0.75, shown as 75%.
        std::snprintf(line, sizeof line,
                      "%5d  %4d  %4d  %3.0f%%  %9.2f  %8.0f  %5.2f  %10d  %4d  %6d  %7.0f\n",
                      s.level, s.runs, s.wins, 100.0 * mean(s.wins, s.runs),
                      mean(s.movesLeftWhenWon, s.wins), mean(s.score, s.runs),
                      mean(s.stars, s.runs), s.outOfMoves, s.lost, s.noMove, movesPerSecond(s));
        out << line;
    }
}

void LevelBot::writeJson(std::ostream& out, const BotOptions& options,
                         const std::vector<BotLevelStats>& stats,
                         const std::vector<std::vector<std::string>>& introduced) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> json(buffer);
    json.StartObject();
    json.Key("policy");
    json.String(BotPolicy::getKindName(options.policy));
    json.Key("seed");
    json.Uint(options.seed);
    json.Key("runs");
    json.Int(options.runs);
    json.Key("levels");
    json.StartArray();
    for (size_t i = 0; i < stats.size(); ++i) {
        const BotLevelStats& s = stats[i];
        json.StartObject();
        json.Key("level");
        json.Int(s.level);
        json.Key("runs");
        json.Int(s.runs);
        json.Key("wins");
        json.Int(s.wins);
        json.Key("winRate");
        // Written as a fraction, so 3 wins in 4 runs give 0.75 here where the table shows 75%.
        json.Double(rounded(mean(s.wins, s.runs)));
        json.Key("movesLeftWhenWon");
        json.Double(rounded(mean(s.movesLeftWhenWon, s.wins)));
        json.Key("scoreWhenWon");
        json.Double(rounded(mean(s.scoreWhenWon, s.wins)));
        json.Key("score");
        json.Double(rounded(mean(s.score, s.runs)));
        json.Key("stars");
        json.Double(rounded(mean(s.stars, s.runs)));
        json.Key("outOfMoves");
        json.Int(s.outOfMoves);
        json.Key("lost");
        json.Int(s.lost);
        json.Key("noMove");
        json.Int(s.noMove);
        json.Key("moves");
        json.Int64(s.moves);
        json.Key("frames");
        json.Int64(s.frames);
        json.Key("movesPerSecond");
        json.Double(rounded(movesPerSecond(s)));
        json.Key("introduces");
        json.StartArray();
        // A level beyond the end of the list still gets the key, with an empty array.
        if (i < introduced.size()) {
            for (const std::string& name : introduced[i]) {
                json.String(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
            }
        }
        json.EndArray();
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    out << buffer.GetString() << '\n';
}
