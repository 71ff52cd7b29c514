// The level bot: its policies on a settled board, whole runs over the shipped catalogue and
// the fixture levels, and the `tavrona bot` command line.
#include "BoardPicture.h"
#include "ScriptFixture.h"
#include "board/Board.h"
#include "level/Level.h"
#include "script/BotPolicy.h"
#include "script/LevelBot.h"

#include <sched.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

class BotTest : public ScriptFixture {
protected:
    static std::string catalogue() { return assetsDir() + "/level/levels.json"; }

    // Plays `options` on a fresh stage; what the bot wrote to its error stream goes to `err`.
    int play(const BotOptions& options, std::vector<BotLevelStats>& stats, std::string& err) {
        freshStage();
        std::ostringstream errors;
        int status = 0;
        {
            LevelBot bot(errors);
            status = bot.run(options, stats);
            bot.finish();
        }
        err = errors.str();
        return status;
    }

    // Everything in a table but the wall-clock figures.
    static std::string withoutTiming(const std::vector<BotLevelStats>& stats) {
        std::ostringstream text;
        for (const BotLevelStats& s : stats) {
            text << s.level << ' ' << s.runs << ' ' << s.wins << ' ' << s.outOfMoves << ' '
                 << s.lost << ' ' << s.noMove << ' ' << s.movesLeftWhenWon << ' ' << s.score << ' '
                 << s.stars << ' ' << s.moves << ' ' << s.frames << '\n';
        }
        return text.str();
    }

    Result runBot(const std::string& arguments) {
        return runShell("'" + programPath() + "' bot --assets '" + assetsDir() + "' --store '" +
                        mTemp.file("bot-store") + "' " + arguments);
    }
    // Without --store: each worker keeps its progress in a temporary file of its own.
    Result runBotInWorkers(const std::string& arguments) {
        return runShell("'" + programPath() + "' bot --assets '" + assetsDir() + "' " + arguments);
    }
};

TEST_F(BotTest, MovesAreTheGroupsTheBoardWouldTake) {
    // The fixture's level 1: a fixed 4 x 4 board.
    ASSERT_EQ(run("seed 7\nlevel 1\n").status, 0);
    Board* board = Board::getInstance();
    const Level* level = LevelManager::getInstance()->getCurrentLevel();
    ASSERT_TRUE(board && level);
    const std::vector<BotMove> moves = BotPolicy::findMoves(*board, *level);
    ASSERT_FALSE(moves.empty());
    std::set<std::pair<int, int>> tapped;
    for (const BotMove& move : moves) {
        EXPECT_TRUE(tapped.insert({move.row, move.col}).second) << move.row << " " << move.col;
        EXPECT_GE(move.size, 1);
        EXPECT_LE(move.targetPieces, move.size);
        // Every move must be taken: the move counter goes down by one.
        freshStage();
        ASSERT_EQ(run("seed 7\nlevel 1\n").status, 0);
        const int before = LevelManager::getInstance()->getCurrentLevel()->mCurMoveCount;
        const Result tap =
            run("tap " + std::to_string(move.row) + " " + std::to_string(move.col) + "\n");
        ASSERT_EQ(tap.status, 0) << tap.err;
        EXPECT_EQ(LevelManager::getInstance()->getCurrentLevel()->mCurMoveCount, before - 1)
            << "move at " << move.row << " " << move.col;
    }
}

TEST_F(BotTest, GreedyPrefersTargetPiecesThenSize) {
    const std::vector<BotMove> moves = {
        {0, 0, 6, 0}, {1, 0, 3, 2}, {2, 0, 4, 2}, {3, 0, 8, 1}, {4, 0, 4, 2}};
    BotPolicy greedy(BotPolicy::POLICY_GREEDY, 1);
    const BotMove& chosen = greedy.choose(moves);
    EXPECT_EQ(chosen.row, 2);

    // Random reaches every move and repeats itself for the same seed.
    BotPolicy random(BotPolicy::POLICY_RANDOM, 3);
    BotPolicy again(BotPolicy::POLICY_RANDOM, 3);
    std::set<int> rows;
    for (int i = 0; i < 200; ++i) {
        const int row = random.choose(moves).row;
        EXPECT_EQ(again.choose(moves).row, row);
        rows.insert(row);
    }
    EXPECT_EQ(rows.size(), moves.size());
}

// Greedy counts what a move takes for the targets, blockers included: a pair beside one
// target blocker beats a larger group elsewhere. NO_CHECK: what the move counts is only
// said to outweigh the others.
constexpr int NO_CHECK = -1;
const struct GreedyCase {
    const char* name;
    picture::Picture board;
    std::pair<int, int> target;
    int row; // the move greedy takes
    int col;
    int targetPieces;
} szGreedyCases[] = {
    {"a crate beside the pair", {"R R 77 B", "B O P O", "Y Y Y Y"}, {NORMAL_BLOCK_1, 1}, 0, 0, 1},
    {"ice beside the pair", {"R R Y/i2 B", "B O P O", "Y Y Y Y"}, {FROZEN_1, 1}, 0, 0, 1},
    // The caged red stays on the board: its cage takes the hit, so it is no red collected.
    {"a red in a cage", {"R R/w1 O", "B B B P"}, {CANDY_RED, 5}, 0, 0, 1},
    {"a cage around a red", {"R R/w1 O", "B B B P"}, {WIRED_1, 1}, 0, 0, 1},
    // A special piece's move counts what its sweep strikes: the line's row holds the crate.
    {"a line through a crate", {"132 Y B 77", "R R G O"}, {NORMAL_BLOCK_1, 1}, 0, 0, 1},
    // What lies under a cup still to bring down counts: the pair under it beats the three.
    {"a pair under a cup", {"81 . Y", ". . Y", "R R Y", "xG xB O"}, {CUP, 1}, 2, 0, 2},
    // Bombs are cleared before they go off, even against a larger group of the target's
    // colour once they are nearly out of moves.
    {"a bomb with moves to spare", {"12@9 12@9 B", "R R R B"}, {CANDY_RED, 9}, 1, 0, 3},
    {"a bomb about to go off", {"12@2 12@2 B", "R R R B"}, {CANDY_RED, 9}, 0, 0, NO_CHECK},
    // A pot of another colour does not break beside the pair: the larger group wins.
    {"a pot of another colour", {"R R 32 B", "B O P O", "Y Y Y Y"}, {NORMAL_POT, 1}, 2, 0, 0},
    // A drop item still to bring down counts as the cup does.
    {"a pair under a drop item", {"72 B Y", "R G Y", "R B Y", "xG xB O"}, {DROP_1, 1}, 1, 0, 2},
    // Hits that hand nothing out count for nothing: a hidden crown, a lit fire house; a
    // shown crown and an unlit house do count.
    {"a hidden crown", {"R R 108 B", "B O P O", "Y Y Y Y"}, {TARGET_CROWNS, 1}, 2, 0, 0},
    {"a shown crown", {"R R 109 B", "B O P O", "Y Y Y Y"}, {TARGET_CROWNS, 1}, 0, 0, 1},
    // (The unlit house out of reach keeps the lit one from leaving at once.)
    {"a lit fire house",
     {"R R 107 B", "B O P O", "Y Y Y Y", "# # # #", "106 G # #"},
     {TARGET_FIRE_HOUSES, 1},
     2,
     0,
     0},
    {"an unlit fire house", {"R R 106 B", "B O P O", "Y Y Y Y"}, {TARGET_FIRE_HOUSES, 1}, 0, 0, 1},
    {"a gold box beside the pair",
     {"R R 96 .", "B P . .", "B O P G", "Y Y Y Y"},
     {TARGET_GOLD_BOXES, 1},
     0,
     0,
     1},
};

TEST_F(BotTest, GreedyGoesForWhatTheTargetsAskForBlockersIncluded) {
    for (const GreedyCase& test : szGreedyCases) {
        SCOPED_TRACE(test.name);
        freshStage();
        const std::string path = mTemp.file("greedy.json");
        std::ofstream(path, std::ios::binary) << picture::levelFile({test.board, {test.target}});
        ASSERT_TRUE(LevelManager::getInstance()->loadFile(path));
        ASSERT_EQ(run("seed 1\nlevel 1\n").status, 0);
        const std::vector<BotMove> moves = BotPolicy::findMoves(
            *Board::getInstance(), *LevelManager::getInstance()->getCurrentLevel());
        ASSERT_FALSE(moves.empty());
        BotPolicy greedy(BotPolicy::POLICY_GREEDY, 1);
        const BotMove& chosen = greedy.choose(moves);
        EXPECT_EQ(chosen.row, test.row);
        EXPECT_EQ(chosen.col, test.col);
        if (test.targetPieces != NO_CHECK) {
            EXPECT_EQ(chosen.targetPieces, test.targetPieces);
        }
    }
}

TEST_F(BotTest, GreedyWinsTheFirstLevelsOfTheCatalogue) {
    ASSERT_TRUE(LevelManager::getInstance()->loadFile(catalogue()));
    BotOptions options;
    options.from = 1;
    options.to = 2;
    options.runs = 2;
    std::vector<BotLevelStats> stats;
    std::string err;
    ASSERT_EQ(play(options, stats, err), ScriptRunner::STATUS_OK) << err;
    ASSERT_EQ(stats.size(), 2u);
    for (const BotLevelStats& s : stats) {
        SCOPED_TRACE(s.level);
        EXPECT_EQ(s.runs, 2);
        EXPECT_GE(s.wins, 1);
        EXPECT_EQ(s.wins + s.outOfMoves + s.lost, s.runs);
        EXPECT_GE(s.moves, s.runs);
        EXPECT_GE(s.movesLeftWhenWon, 0);
    }
}

// The catalogue's promise to its players: greedy wins every level in at least one of 20
// runs (seeds 1 to 20). A change of the board's rules that makes a level unwinnable fails
// here; retune the recipes with tools/levelgen/tune.py. The catalogue is checked in
// sixths, so that the parts run side by side.
class CatalogueCheckTest : public BotTest, public ::testing::WithParamInterface<int> {};

constexpr int CATALOGUE_PARTS = 12;

// The catalogue's promise: greedy wins every level in at least one of the 20 runs on seeds
// 1 to 20. Each level plays its runs one at a time and stops at its first win (run k is the
// same game alone as in a table of 20), so the check costs a run or two a level, and the
// levels are split into parts that run side by side.
TEST_P(CatalogueCheckTest, GreedyWinsEveryLevelInTwentyRuns) {
    ASSERT_TRUE(LevelManager::getInstance()->loadFile(catalogue()));
    const int count = LevelManager::getInstance()->getLevelCount();
    const int perPart = (count + CATALOGUE_PARTS - 1) / CATALOGUE_PARTS;
    const int from = GetParam() * perPart + 1;
    const int to = std::min(count, from + perPart - 1);
    if (from > to) {
        GTEST_SKIP() << "the catalogue has no level in this part";
    }
    for (int level = from; level <= to; ++level) {
        int runsPlayed = 0;
        bool won = false;
        while (!won && runsPlayed < 20) {
            BotOptions options;
            options.from = level;
            options.to = level;
            options.runs = 1;
            options.seed = 1 + runsPlayed;
            std::vector<BotLevelStats> stats;
            std::string err;
            ASSERT_EQ(play(options, stats, err), ScriptRunner::STATUS_OK) << err;
            ASSERT_EQ(stats.size(), 1u);
            won = stats[0].wins == 1;
            ++runsPlayed;
        }
        EXPECT_TRUE(won) << "greedy never wins level " << level << " in 20 runs";
    }
}

INSTANTIATE_TEST_SUITE_P(Parts, CatalogueCheckTest, ::testing::Range(0, CATALOGUE_PARTS));

TEST_F(BotTest, SameSeedGivesTheSameTable) {
    for (const BotPolicy::Kind kind : {BotPolicy::POLICY_GREEDY, BotPolicy::POLICY_RANDOM}) {
        SCOPED_TRACE(BotPolicy::getKindName(kind));
        BotOptions options;
        options.from = 1;
        options.to = 3;
        options.runs = 2;
        options.policy = kind;
        options.seed = 11;
        std::vector<BotLevelStats> first;
        std::vector<BotLevelStats> second;
        std::string err;
        ASSERT_EQ(play(options, first, err), ScriptRunner::STATUS_OK) << err;
        ASSERT_EQ(play(options, second, err), ScriptRunner::STATUS_OK) << err;
        EXPECT_EQ(withoutTiming(first), withoutTiming(second));
    }
}

TEST_F(BotTest, MovesLeftAreCountedAtTheWinBeforeBonusTimeSpendsThem) {
    // The fixture's level 3: three moves, and a red pair wins it (won.txt).
    BotOptions options;
    options.from = 3;
    options.to = 3;
    options.runs = 3;
    std::vector<BotLevelStats> stats;
    std::string err;
    ASSERT_EQ(play(options, stats, err), ScriptRunner::STATUS_OK) << err;
    ASSERT_EQ(stats.size(), 1u);
    ASSERT_EQ(stats[0].wins, 3);
    EXPECT_GT(stats[0].movesLeftWhenWon, 0);
    EXPECT_EQ(stats[0].movesLeftWhenWon, 3 * 3 - stats[0].moves);
    // And the score the win was made with, apart from the 1,000 a move bonus time adds.
    EXPECT_GT(stats[0].scoreWhenWon, 0);
    EXPECT_GE(stats[0].score - stats[0].scoreWhenWon, 1000 * stats[0].movesLeftWhenWon);
}

TEST_F(BotTest, OutOfMovesRunsAreCounted) {
    // The fixture's level 4 has one move, too few for its target (out-of-moves.txt).
    BotOptions options;
    options.from = 4;
    options.to = 4;
    options.runs = 2;
    std::vector<BotLevelStats> stats;
    std::string err;
    ASSERT_EQ(play(options, stats, err), ScriptRunner::STATUS_OK) << err;
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_EQ(stats[0].wins, 0);
    EXPECT_EQ(stats[0].outOfMoves, 2);
    EXPECT_EQ(stats[0].movesLeftWhenWon, 0);
}

TEST_F(BotTest, ABoardThatCanNeverMoveIsLostByNoMove) {
    // bot-levels.json level 1: a single cell, so no group can ever form, shuffle or not.
    ASSERT_TRUE(LevelManager::getInstance()->loadFile(dataPath("bot-levels.json")));
    BotOptions options;
    options.runs = 2;
    std::vector<BotLevelStats> stats;
    std::string err;
    ASSERT_EQ(play(options, stats, err), ScriptRunner::STATUS_OK) << err;
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_EQ(stats[0].lost, 2);
    EXPECT_EQ(stats[0].noMove, 2);
    EXPECT_EQ(stats[0].moves, 0);
}

TEST_F(BotTest, ProgramPrintsTheTableAndJson) {
    const Result table = runBot("--levels '" + catalogue() + "' --from 1 --to 1 --runs 1");
    ASSERT_EQ(table.status, 0) << table.err;
    EXPECT_NE(table.out.find("policy greedy, seeds from 1, 1 runs a level"), std::string::npos)
        << table.out;
    EXPECT_NE(table.out.find("\n    1     1     1  100%"), std::string::npos) << table.out;

    const Result json =
        runBot("--levels '" + catalogue() + "' --to 1 --runs 1 --policy random --seed 4 --json");
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(
        json.out.rfind("{\"policy\":\"random\",\"seed\":4,\"runs\":1,\"levels\":[{\"level\":1,", 0),
        0u)
        << json.out;
    EXPECT_EQ(json.out.find('\n'), json.out.size() - 1) << json.out;
}

TEST_F(BotTest, WorkersGiveTheTableOfOneProcess) {
    const std::regex wallClock("\"movesPerSecond\":[-+.0-9eE]+");
    for (const char* policy : {"greedy", "random"}) {
        SCOPED_TRACE(policy);
        const std::string arguments = "--levels '" + catalogue() + "' --from 2 --to 4 --runs 3 " +
                                      "--seed 9 --json --policy " + policy;
        const Result alone = runBotInWorkers(arguments + " --jobs 1");
        ASSERT_EQ(alone.status, 0) << alone.err;
        const Result workers = runBotInWorkers(arguments + " --jobs 4");
        ASSERT_EQ(workers.status, 0) << workers.err;
        EXPECT_NE(alone.out.find("\"level\":4,\"runs\":3"), std::string::npos) << alone.out;
        EXPECT_EQ(std::regex_replace(workers.out, wallClock, ""),
                  std::regex_replace(alone.out, wallClock, ""));
    }
}

TEST_F(BotTest, WithoutJobsTheBotTakesEveryCoreItMayRunOn) {
    // Each process of the bot says where its assets are with --verbose: the bot, and one
    // worker for each core this process may use (at most one a run), when there are two.
    cpu_set_t set;
    CPU_ZERO(&set);
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    const int workers = std::min(CPU_COUNT(&set), 4);
    const auto processes = [](const std::string& err) {
        size_t count = 0;
        for (size_t at = err.find("] assets "); at != std::string::npos;
             at = err.find("] assets ", at + 1)) {
            ++count;
        }
        return count;
    };
    const std::string arguments = "--levels '" + catalogue() + "' --to 2 --runs 2 --json --verbose";
    const Result byDefault = runBotInWorkers(arguments);
    ASSERT_EQ(byDefault.status, 0) << byDefault.err;
    EXPECT_EQ(processes(byDefault.err), workers > 1 ? 1u + workers : 1u) << byDefault.err;
    // A store is one process's progress: it plays alone.
    const Result withStore = runBot(arguments);
    ASSERT_EQ(withStore.status, 0) << withStore.err;
    EXPECT_EQ(processes(withStore.err), 1u) << withStore.err;
}

TEST_F(BotTest, BadArgumentsExitWith2) {
    const struct {
        const char* arguments;
        const char* message;
    } cases[] = {
        {"--runs 0", "--runs needs a count from 1"},
        {"--runs 3x", "--runs needs a count from 1"},
        {"--policy clever", "--policy is greedy or random, not 'clever'"},
        {"--seed -1", "--seed needs a number from 0"},
        {"--from 3 --to 2", "--to 2 comes before --from 3"},
        {"--from 0", "--from needs a level number from 1"},
        {"--to 9999", "levels 1 to 9999 asked for, the catalogue has"},
        {"--runs", "--runs needs a value"},
        {"--fast", "unknown argument '--fast'"},
        {"--jobs 0", "--jobs needs a count from 1 to 256"},
        {"--jobs 2", "--store keeps one process's progress"},
        {"--levels /nonexistent/levels.json", "cannot play the levels of /nonexistent"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Result result = runBot(c.arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

} // namespace
