/*
 * Checks how Level turns one JSON object into boards, targets and limits, and how it then draws
 * new pieces and decides that a game is over. Most tests start from validLevel, swap in the raw
 * JSON of a few members and decode the result, so a failure points at the member that was changed.
 * Good input must decode without a warning, while broken input must still give a usable level and
 * a warning that names the level and the key. Tests of random draws either force the outcome
 * through the settings or take enough draws for the result to be stable.
 */
#include "level/Level.h"

#include "LevelJson.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>

namespace {

using namespace leveltest;

// Each value is raw JSON text put in place of the default, so a JSON string needs its own quotes,
// as in "\"1,5\"". It can add or replace members but not remove them; tests that need one gone
// erase it from validLevel themselves.
std::unique_ptr<Level> levelWith(const Members& changes) {
    Members members = validLevel();
    for (const auto& [key, value] : changes) {
        members[key] = value;
    }
    return decode(members);
}

TEST(LevelTest, DecodesAValidLevelWithoutAWord) {
    WarningCapture capture;
    Members members = validLevel();
    members["board"] = "[" + boardJson(7, 8) + "," + boardJson(3, 2) + "]";
    // A fourth score is accepted without a warning; the three that a level uses come from the
    // front.
    members["scores"] = "[10,20,30,40]";
    std::unique_ptr<Level> level = decode(members);

    EXPECT_TRUE(capture.warnings().empty()) << capture.text();
    EXPECT_EQ(level->mLevelId, 1);
    EXPECT_EQ(level->mBoardCount, 2);
    EXPECT_EQ(level->mBoardHeight[0], 7);
    EXPECT_EQ(level->mBoardWidth[0], 8);
    EXPECT_EQ(level->mBoardHeight[1], 3);
    EXPECT_EQ(level->mBoardWidth[1], 2);
    EXPECT_EQ(level->mMoveCount, 20);
    EXPECT_EQ(level->mCurMoveCount, 20);
    EXPECT_EQ(level->mColorMask, 7);
    EXPECT_EQ(level->mScores[0], 10);
    EXPECT_EQ(level->mScores[2], 30);

    // The arguments are row, column and board. boardJson puts spawn points along the top row, so
    // row 0, column 5 must be one.
    const Cell* spawn = level->getCell(0, 5, 0);
    ASSERT_NE(spawn, nullptr);
    EXPECT_TRUE(spawn->mHasSource);
    EXPECT_EQ(spawn->mRow, 0);
    EXPECT_EQ(spawn->mCol, 5);
    // Row 6, column 7 is the last square of the 7 × 8 board, and row 7 below it is already outside
    // and blank.
    EXPECT_FALSE(level->getCell(6, 7, 0)->mIsBlank);
    EXPECT_TRUE(level->getCell(7, 0, 0)->mIsBlank);
    EXPECT_FALSE(level->getCell(2, 1, 1)->mIsBlank);
    // Boards the level does not have stay as a fresh cell.
    EXPECT_EQ(level->getCell(0, 0, 2)->mRow, -1);
    // Null marks an index outside the storage of 10 rows, 9 columns and 5 boards. It does not mark
    // an unused board: board 2 above still returns a cell although this level has two boards.
    EXPECT_EQ(level->getCell(10, 0, 0), nullptr);
    EXPECT_EQ(level->getCell(0, 9, 0), nullptr);
    EXPECT_EQ(level->getCell(0, 0, 5), nullptr);
    EXPECT_EQ(level->getCell(-1, 0, 0), nullptr);
}

// An entry is active when its count is above 0. In the first case slots 1 and 3 of the file move
// to 0 and 1, so an index into mTargets is not a position in the file. A count of -4 is dropped
// like a 0.
TEST(LevelTest, ActiveTargetsArePackedToTheFrontInFileOrder) {
    const struct {
        const char* name;
        std::vector<std::pair<int, int>> file;
        std::vector<std::pair<int, int>> active;
    } cases[] = {
        {"empty slots between", {{5, 0}, {7, 12}, {0, 0}, {9, 3}}, {{7, 12}, {9, 3}}},
        {"no target at all", {{1, 0}, {2, 0}, {3, -4}, {0, 0}}, {}},
        {"all four", {{1, 1}, {2, 2}, {3, 3}, {4, 4}}, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {"a fifth entry is not read", {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 9}}, {}},
    };
    // 7 and 9 name no piece kind; they are kept all the same, with a warning.
    WarningCapture capture;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Level> level = levelWith({{"targets", targetsJson(c.file)}});
        ASSERT_EQ(level->mTargetCount, static_cast<int>(c.active.size()));
        for (size_t i = 0; i < c.active.size(); ++i) {
            EXPECT_EQ(level->mTargets[i].id, c.active[i].first);
            EXPECT_EQ(level->mTargets[i].count, c.active[i].second);
            // The running targets must start as a copy of the packed list, since they are what the
            // game counts down.
            EXPECT_EQ(level->mCurTargets[i].id, c.active[i].first);
            EXPECT_EQ(level->mCurTargets[i].count, c.active[i].second);
        }
        // With no active target there is nothing left to collect, so such a level counts as won
        // from the start.
        EXPECT_EQ(level->isSuccess(), c.active.empty());
    }
}

// The link between source piece and targets is made from the entries as written in the file,
// before empty ones are dropped: a DROP_2 entry with count 0 still makes the source a target, with
// a target count of 0.
TEST(LevelTest, SourcePieceIsATargetWhenSomeEntryNamesIt) {
    const struct {
        const char* name;
        int source;
        std::vector<std::pair<int, int>> targets;
        bool isTarget;
        // The count from the last matching entry, not a sum: entries of 4 and 2 give 2.
        int targetCount;
    } cases[] = {
        {"same kind", DROP_1, {{DROP_1, 4}, {0, 0}, {0, 0}, {0, 0}}, true, 4},
        {"the two letters are one kind",
         LETTER_2,
         {{1, 5}, {LETTER_1, 3}, {0, 0}, {0, 0}},
         true,
         3},
        {"even in an empty slot", DROP_2, {{DROP_2, 0}, {1, 5}, {0, 0}, {0, 0}}, true, 0},
        {"a later entry wins", DROP_1, {{DROP_1, 4}, {DROP_1, 2}, {0, 0}, {0, 0}}, true, 2},
        {"another kind", DROP_1, {{DROP_2, 4}, {1, 5}, {0, 0}, {0, 0}}, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Level> level = levelWith(
            {{"mLevelCandySource", std::to_string(c.source)}, {"targets", targetsJson(c.targets)}});
        EXPECT_EQ(level->mDropIsTarget, c.isTarget);
        EXPECT_EQ(level->mDropTargetCount, c.targetCount);
    }
}

// Source 105 serves target 104 because the two letters count as one kind. With a target of 3 the
// allowance is 3 + 5 = 8 pieces, and prob 100 makes each draw a source piece until it is used up.
TEST(LevelTest, SourcePiecesWhileATargetAreCappedAtItsCountPlusFive) {
    std::unique_ptr<Level> level =
        levelWith({{"mLevelCandySource", "105"},
                   {"targets", targetsJson({{104, 3}, {1, 10}, {0, 0}, {0, 0}})},
                   {"prob", "100"}});
    for (int i = 1; i <= 8; ++i) {
        EXPECT_EQ(level->generateNewDropCandy(nullptr), LETTER_2) << "piece " << i;
    }
    // Once the allowance is spent, draws fall back to plain colours, and the default mask 7
    // permits colours 1 to 3.
    for (int i = 0; i < 50; ++i) {
        const CandyAndTargetID kind = level->generateNewDropCandy(nullptr);
        EXPECT_GE(kind, 1);
        EXPECT_LE(kind, 3);
    }
    // A restart does not refill the allowance.
    level->reset();
    // The count of pieces already handed out survives reset, so even at prob 100 the next draw is
    // a colour.
    EXPECT_NE(level->generateNewDropCandy(nullptr), LETTER_2);
}

// This holds for the probability path, where 100 draws in a row give the source piece. On source
// columns a piece that is no target stops after 5, as SourceColumnsStopAfterTheTargetAndFiveMore
// shows.
TEST(LevelTest, SourcePieceThatIsNoTargetHasNoCap) {
    std::unique_ptr<Level> level = levelWith({{"mLevelCandySource", "72"}, {"prob", "100"}});
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(level->generateNewDropCandy(nullptr), DROP_1);
    }
}

// Each digit of sourceRows is one column counted from 1, and other characters are skipped: "15"
// means columns 1 and 5, not fifteen, and "a9-b" means column 9.
TEST(LevelTest, SourceColumnsAlwaysYieldTheSourcePieceAndNoOtherColumnDoes) {
    const struct {
        const char* text;
        std::set<int> columns; // 0-based
    } cases[] = {{"3", {2}}, {"1,5", {0, 4}}, {"15", {0, 4}}, {"a9-b", {8}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A probability of 100 must not matter on this path; the target leaves room for
        // every draw below.
        std::unique_ptr<Level> level =
            levelWith({{"mLevelCandySource", "72"},
                       {"sourceRows", std::string("\"") + c.text + "\""},
                       {"prob", "100"},
                       {"targets", targetsJson({{72, 500}, {0, 0}, {0, 0}, {0, 0}})}});
        // At most two columns match, with 20 draws each, so 40 source pieces stay well below the
        // allowance of 500 + 5.
        for (int col = 0; col < GRID_COLS; ++col) {
            const Cell* cell = level->getCell(0, col, 0);
            for (int i = 0; i < 20; ++i) {
                const CandyAndTargetID kind = level->generateNewDropCandy(cell);
                if (c.columns.count(col)) {
                    ASSERT_EQ(kind, DROP_1) << "column " << col;
                } else {
                    // With source columns given, the other columns must yield no source piece at
                    // all, even at prob 100.
                    ASSERT_NE(kind, DROP_1) << "column " << col;
                }
            }
        }
    }
    // The stored list keeps the numbers from 1 as written, unlike the sets above, which count from
    // 0. It is filled even though this level has no source piece.
    std::unique_ptr<Level> level = levelWith({{"sourceRows", "\"1,5\""}});
    ASSERT_EQ(level->mSourceRows.getCount(), 2);
    EXPECT_EQ(level->mSourceRows[0], 1);
    EXPECT_EQ(level->mSourceRows[1], 5);
}

TEST(LevelTest, SourceColumnsStopAfterTheTargetAndFiveMore) {
    // A column over an exit would otherwise feed drop items for ever.
    const struct {
        const char* name;
        std::string targets;
        // How many of the 100 draws may be source pieces: the target count plus 5, or just 5 when
        // no target takes them.
        int sources;
    } cases[] = {{"a target of 3", targetsJson({{72, 3}, {0, 0}, {0, 0}, {0, 0}}), 3 + 5},
                 {"no target takes them", targetsJson({{1, 10}, {0, 0}, {0, 0}, {0, 0}}), 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Level> level = levelWith(
            {{"mLevelCandySource", "72"}, {"sourceRows", "\"1\""}, {"targets", c.targets}});
        int sources = 0;
        for (int i = 0; i < 100; ++i) {
            // The row changes with each draw while the column stays 0, which shows that the column
            // alone decides and that one allowance is shared by the whole level.
            sources += level->generateNewDropCandy(level->getCell(i % GRID_ROWS, 0, 0)) == DROP_1;
        }
        EXPECT_EQ(sources, c.sources);
    }
}

TEST(LevelTest, ProbabilityIsOneInHundredOverProb) {
    // A fixed seed makes draws from std::rand repeat from run to run, so this statistical check
    // does not fail now and then.
    std::srand(7);
    std::unique_ptr<Level> level = levelWith({{"mLevelCandySource", "72"}, {"prob", "30"}});
    int sources = 0;
    const int draws = 6000;
    for (int i = 0; i < draws; ++i) {
        sources += level->generateNewDropCandy(nullptr) == DROP_1;
    }
    // 100 / 30 = 3: one in three, not 30 in a hundred.
    EXPECT_GT(sources, draws / 3 - 200);
    // The expected number is 6000 / 3 = 2000. The standard deviation for one in three over 6000
    // draws is about 37, so a margin of 200 leaves ample room for chance.
    EXPECT_LT(sources, draws / 3 + 200);

    // A prob of 0 has no quotient 100 / prob, so it needs its own branch, and that branch must
    // mean no source pieces.
    std::unique_ptr<Level> never = levelWith({{"mLevelCandySource", "72"}, {"prob", "0"}});
    for (int i = 0; i < 200; ++i) {
        ASSERT_NE(never->generateNewDropCandy(nullptr), DROP_1);
    }
}

// Bit n - 1 of the mask stands for colour n: 0x15 is binary 10101 and gives colours 1, 3 and 5. A
// mask with none of the six bits set falls back to the full six.
TEST(LevelTest, NewColoursComeOnlyFromTheMaskAndEachOfItsColoursComes) {
    const struct {
        int mask;
        std::set<int> colors;
    } cases[] = {
        {1, {1}},
        {0x20, {6}},
        {0x15, {1, 3, 5}},
        {0x3F, {1, 2, 3, 4, 5, 6}},
        {0x40 | 0x02, {2}},       // bits past the six colours mean nothing
        {-1, {1, 2, 3, 4, 5, 6}}, // every bit set
        {0, {1, 2, 3, 4, 5, 6}},  // no colour at all: any colour rather than a hang
        {0x40, {1, 2, 3, 4, 5, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        // Masks such as 0 and 0x40 make decoding warn; the capture keeps that out of the test
        // output and nothing here checks it.
        WarningCapture capture;
        std::unique_ptr<Level> level = levelWith({{"color", std::to_string(c.mask)}});
        std::set<int> seen;
        // With six colours about equally likely, the chance that 600 draws miss one of them is
        // negligible, so comparing whole sets is reliable.
        for (int i = 0; i < 600; ++i) {
            seen.insert(level->generateNewColor());
        }
        EXPECT_EQ(seen, c.colors);
    }
}

// The two entries with a count above 0 are packed together, so mCurTargets[1] is colour 3 with a
// count of 4, not the empty entry for colour 2.
TEST(LevelTest, EndsWithoutMovesOrWhenFailedAndResetStartsAgain) {
    std::unique_ptr<Level> level =
        levelWith({{"targets", targetsJson({{1, 10}, {2, 0}, {3, 4}, {0, 0}})}});
    EXPECT_FALSE(level->isEnded());
    EXPECT_FALSE(level->isSuccess());

    level->mCurMoveCount = 0;
    EXPECT_TRUE(level->isEnded());
    // Moves are put back above 0 first, so that mFailed alone has to end the level.
    level->mCurMoveCount = 3;
    level->mFailed = true;
    EXPECT_TRUE(level->isEnded());

    level->mCurTargets[0].count = 0;
    EXPECT_FALSE(level->isSuccess());
    // Collecting may overshoot, so a count below 0 must be taken as met just like 0.
    level->mCurTargets[1].count = -2;
    EXPECT_TRUE(level->isSuccess());

    level->mStarCount = 2;
    level->reset();
    EXPECT_EQ(level->mCurMoveCount, 20);
    EXPECT_FALSE(level->mFailed);
    EXPECT_EQ(level->mCurTargets[0].count, 10);
    EXPECT_EQ(level->mCurTargets[1].count, 4);
    // reset restores moves and targets and clears the failure, but leaves the stars as they were.
    EXPECT_EQ(level->mStarCount, 2);
}

// Absent members that the file format gives a meaning to read as that meaning.
TEST(LevelTest, AbsentOptionalMembersReadAsZero) {
    WarningCapture capture;
    Members members = validLevel();
    members.erase("mLevelCandySource");
    members.erase("prob");
    // Four entries are kept because a shorter array would bring a warning. The last three lack a
    // count or have 0, so they read as empty slots and one target remains.
    members["targets"] = "[{\"target\":1,\"count\":10},{},{\"count\":0},{\"target\":4}]";
    std::unique_ptr<Level> level = decode(members);
    EXPECT_TRUE(capture.warnings().empty()) << capture.text();
    EXPECT_EQ(level->mLevelCandySource, PIECE_NONE);
    EXPECT_EQ(level->mDropProb, 0);
    EXPECT_EQ(level->mTargetCount, 1);
}

// One way to break a level: the members to replace, the members to remove, the text a warning must
// contain, and what the decoded level must look like afterwards.
struct BadCase {
    const char* name;
    Members changes;
    std::vector<std::string> removed;
    // Usually the quoted member name, but it may be any telling part of the message, such as the
    // index in "\"board\"[0]" or the unknown target kind 500.
    const char* key; // what the warning must name
    std::function<void(const Level&)> check;
};

// Wraps raw members as a single board, for cases that boardJson can't express because it writes a
// complete and valid board.
std::string oneBoard(const std::string& members) {
    return "[{" + members + "}]";
}

// The table is built on the first call and shared afterwards. The rules it pins down: a number out
// of range goes to the nearest limit, a value that is missing or of the wrong type reads as 0 or
// empty, and the rest of the level is still decoded.
const std::vector<BadCase>& badCases() {
    static const std::vector<BadCase> cases = {
        {"no board",
         {},
         {"board"},
         "\"board\"",
         [](const Level& l) { EXPECT_EQ(l.mBoardCount, 0); }},
        {"board not an array",
         {{"board", "{}"}},
         {},
         "\"board\"",
         [](const Level& l) { EXPECT_EQ(l.mBoardCount, 0); }},
        {"empty board array",
         {{"board", "[]"}},
         {},
         "\"board\"",
         [](const Level& l) { EXPECT_EQ(l.mBoardCount, 0); }},
        {"six boards",
         {{"board", "[" + boardJson(2, 2) + "," + boardJson(2, 2) + "," + boardJson(2, 2) + "," +
                        boardJson(2, 2) + "," + boardJson(2, 2) + "," + boardJson(2, 2) + "]"}},
         {},
         "\"board\"",
         [](const Level& l) { EXPECT_EQ(l.mBoardCount, Level::MAX_BOARDS); }},
        {"board that is no object",
         {{"board", "[7]"}},
         {},
         "\"board\"[0]",
         [](const Level& l) {
             EXPECT_EQ(l.mBoardCount, 1);
             // The entry keeps its place in the board count but has no rows, so code that walks
             // the board by its height does nothing.
             EXPECT_EQ(l.mBoardHeight[0], 0);
         }},
        {"sizes past the grid",
         {{"board", oneBoard("\"Width\":20,\"Height\":-3,\"cells\":" + codeGrid(10, 9, 0, 0) +
                             ",\"candies\":" + codeGrid(10, 9, 0, 0))}},
         {},
         "\"Width\"",
         [](const Level& l) {
             EXPECT_EQ(l.mBoardWidth[0], GRID_COLS);
             // A size that is given but too small becomes 1, while the next case shows that a
             // missing one becomes 0.
             EXPECT_EQ(l.mBoardHeight[0], 1);
         }},
        {"height missing",
         {{"board", oneBoard("\"Width\":9,\"cells\":" + codeGrid(9, 9, 0, 2) +
                             ",\"candies\":" + codeGrid(9, 9, 0, 0))}},
         {},
         "\"Height\"",
         [](const Level& l) { EXPECT_EQ(l.mBoardHeight[0], 0); }},
        {"cells missing",
         {{"board", oneBoard("\"Width\":9,\"Height\":9,\"candies\":" + codeGrid(9, 9, 0, 0))}},
         {},
         "\"cells\"",
         [](const Level& l) {
             EXPECT_TRUE(l.mCells[4][4][0].mIsBlank);
             // Without cell codes the squares become walls, so pieces can't pass through them
             // either.
             EXPECT_FALSE(l.mCells[4][4][0].mIsPassable);
         }},
        {"cells shorter than the board",
         {{"board", oneBoard("\"Width\":9,\"Height\":9,\"cells\":[[3,3],[0],[\"0\",0]],"
                             "\"candies\":" +
                             codeGrid(9, 9, 0, 0))}},
         {},
         "\"cells\"",
         [](const Level& l) {
             // The array is [[3,3],[0],["0",0]]. What is there is used, and each gap turns blank
             // by itself: the end of a short row, the string "0" and the rows that are absent. The
             // number after the string is still read as a square.
             EXPECT_TRUE(l.mCells[0][1][0].mHasSource);
             EXPECT_TRUE(l.mCells[0][2][0].mIsBlank);
             EXPECT_FALSE(l.mCells[1][0][0].mIsBlank);
             EXPECT_TRUE(l.mCells[2][0][0].mIsBlank);
             EXPECT_FALSE(l.mCells[2][1][0].mIsBlank);
             EXPECT_TRUE(l.mCells[8][8][0].mIsBlank);
         }},
        {"piece codes of the wrong type",
         {{"board", oneBoard("\"Width\":9,\"Height\":9,\"cells\":" + codeGrid(9, 9, 0, 2) +
                             ",\"candies\":[[1,\"2\",3.5,4,5000000000]]")}},
         {},
         "\"candies\"",
         [](const Level& l) {
             EXPECT_EQ(l.mCells[0][0][0].getCandyType(), CANDY_RED);
             // A string, a fraction and a number beyond 32 bits each read as PIECE_NONE, the same
             // as code 0, while the valid 1 and 4 around them keep their columns.
             EXPECT_EQ(l.mCells[0][1][0].getCandyType(), PIECE_NONE);
             EXPECT_EQ(l.mCells[0][2][0].getCandyType(), PIECE_NONE);
             EXPECT_EQ(l.mCells[0][3][0].getCandyType(), CANDY_GREEN);
             EXPECT_EQ(l.mCells[0][4][0].getCandyType(), PIECE_NONE);
         }},
        {"cell codes out of range",
         {{"board",
           oneBoard("\"Width\":9,\"Height\":9,\"cells\":" + codeGrid(9, 9, 99 * 100000, 0) +
                    ",\"candies\":" + codeGrid(9, 9, 0, 0))}},
         {},
         "\"cells\"",
         [](const Level& l) { EXPECT_EQ(l.mCells[3][3][0].mFlowDirection, 0); }},
        {"unknown piece kinds",
         {{"board", oneBoard("\"Width\":9,\"Height\":9,\"cells\":" + codeGrid(9, 9, 0, 2) +
                             ",\"candies\":" + codeGrid(9, 9, 999, 0))}},
         {},
         "\"candies\"",
         [](const Level& l) { EXPECT_EQ(l.mCells[3][3][0].getCandyType(), PIECE_NONE); }},
        {"moves as a string",
         {{"movecount", "\"12\""}},
         {},
         "\"movecount\"",
         [](const Level& l) { EXPECT_EQ(l.mMoveCount, 0); }},
        {"moves as a fraction",
         {{"movecount", "12.5"}},
         {},
         "\"movecount\"",
         [](const Level& l) { EXPECT_EQ(l.mMoveCount, 0); }},
        {"negative moves",
         {{"movecount", "-4"}},
         {},
         "\"movecount\"",
         [](const Level& l) {
             EXPECT_EQ(l.mMoveCount, 0);
             // -4 becomes 0 moves, which leaves the level ended from the start rather than
             // playable with a negative count.
             EXPECT_TRUE(l.isEnded());
         }},
        {"moves past 32 bits",
         {{"movecount", "5000000000"}},
         {},
         "\"movecount\"",
         [](const Level& l) { EXPECT_EQ(l.mMoveCount, Level::MAX_MOVES); }},
        {"moves missing",
         {},
         {"movecount"},
         "\"movecount\"",
         [](const Level& l) { EXPECT_EQ(l.mMoveCount, 0); }},
        {"no colour in the mask",
         {{"color", "0"}},
         {},
         "\"color\"",
         [](const Level& l) { EXPECT_EQ(l.mColorMask, 0); }},
        {"only bits past the six colours",
         {{"color", "64"}},
         {},
         "\"color\"",
         [](const Level& l) { EXPECT_EQ(l.mColorMask, 64); }},
        {"colour missing",
         {},
         {"color"},
         "\"color\"",
         [](const Level& l) { EXPECT_EQ(l.mColorMask, 0); }},
        {"scores missing",
         {},
         {"scores"},
         "\"scores\"",
         [](const Level& l) { EXPECT_EQ(l.mScores[0], 0); }},
        {"too few scores",
         {{"scores", "[10]"}},
         {},
         "\"scores\"",
         [](const Level& l) {
             EXPECT_EQ(l.mScores[0], 10);
             // The one score given is kept and the missing ones read as 0.
             EXPECT_EQ(l.mScores[2], 0);
         }},
        {"scores of the wrong type",
         {{"scores", "[\"a\",-5,99999999999]"}},
         {},
         "\"scores\"",
         [](const Level& l) {
             EXPECT_EQ(l.mScores[0], 0);
             EXPECT_EQ(l.mScores[1], 0);
             // A string and a negative score become 0, but one that is too large is cut to the
             // maximum instead of being discarded.
             EXPECT_EQ(l.mScores[2], Level::MAX_SCORE);
         }},
        {"unknown source piece",
         {{"mLevelCandySource", "999"}, {"prob", "100"}},
         {},
         "\"mLevelCandySource\"",
         [](const Level& l) { EXPECT_EQ(l.mLevelCandySource, PIECE_NONE); }},
        {"no-piece code as source piece",
         {{"mLevelCandySource", "170"}},
         {},
         "\"mLevelCandySource\"",
         [](const Level& l) { EXPECT_EQ(l.mLevelCandySource, PIECE_NONE); }},
        {"targets missing",
         {},
         {"targets"},
         "\"targets\"",
         [](const Level& l) { EXPECT_EQ(l.mTargetCount, 0); }},
        {"too few targets",
         {{"targets", targetsJson({{2, 5}})}},
         {},
         "\"targets\"",
         [](const Level& l) {
             EXPECT_EQ(l.mTargetCount, 1);
             // The single entry that exists is still used, despite the warning about the short
             // array.
             EXPECT_EQ(l.mTargets[0].id, 2);
         }},
        {"target entries that are no objects",
         {{"targets", "[1,[2],{\"target\":3,\"count\":4},5]"}},
         {},
         "\"targets\"[0]",
         [](const Level& l) {
             EXPECT_EQ(l.mTargetCount, 1);
             // Entries that are no objects are passed over, and the valid third one is packed to
             // the front.
             EXPECT_EQ(l.mTargets[0].id, 3);
         }},
        {"huge target count",
         {{"targets", "[{\"target\":1,\"count\":2000000000},{},{},{}]"},
          {"mLevelCandySource", "1"}},
         {},
         "\"count\"",
         [](const Level& l) {
             EXPECT_EQ(l.mTargets[0].count, Level::MAX_TARGET_COUNT);
             // The limit applies before the count is copied, so the count for source pieces is cut
             // as well.
             EXPECT_EQ(l.mDropTargetCount, Level::MAX_TARGET_COUNT);
         }},
        {"target kind that nothing serves",
         {{"targets", targetsJson({{500, 3}, {0, 0}, {0, 0}, {0, 0}})}},
         {},
         "500",
         [](const Level& l) {
             EXPECT_EQ(l.mTargetCount, 1);
             // The unknown target is kept rather than dropped. Dropping it would leave no target,
             // and the level would count as won at once.
             EXPECT_FALSE(l.isSuccess());
         }},
        {"source rows missing",
         {},
         {"sourceRows"},
         "\"sourceRows\"",
         [](const Level& l) { EXPECT_TRUE(l.mSourceRows.isEmpty()); }},
        {"source rows as a number",
         {{"sourceRows", "15"}},
         {},
         "\"sourceRows\"",
         [](const Level& l) { EXPECT_TRUE(l.mSourceRows.isEmpty()); }},
        {"probability past 100",
         {{"prob", "250"}},
         {},
         "\"prob\"",
         [](const Level& l) { EXPECT_EQ(l.mDropProb, 100); }},
        {"negative probability",
         {{"prob", "-1"}},
         {},
         "\"prob\"",
         [](const Level& l) { EXPECT_EQ(l.mDropProb, 0); }},
        {"a source piece that cannot come through a spawn point",
         {{"mLevelCandySource", "77"}},
         {},
         "\"mLevelCandySource\" 77",
         [](const Level& l) { EXPECT_EQ(l.mLevelCandySource, PIECE_NONE); }},
        {"an exit with nothing upstream of it",
         {{"board", oneBoard("\"Width\":2,\"Height\":2,\"cells\":" + codeGrid(2, 2, 4, 2) +
                             ",\"candies\":" + codeGrid(2, 2, 0, 0))}},
         {},
         "the exit at [0][0] has no square upstream",
         [](const Level& l) { EXPECT_TRUE(l.mCells[0][0][0].mHasExit); }},
        {"a chameleon on a level of one colour",
         {{"color", "4"},
          {"board", oneBoard("\"Width\":2,\"Height\":1,\"cells\":" + codeGrid(1, 2, 0, 2) +
                             ",\"candies\":" + codeGrid(1, 2, CHAMELEON_RED, 0))}},
         {},
         "\"color\" 4",
         [](const Level& l) {
             EXPECT_EQ(l.getColorCount(), 1);
             // Mask 4 has a single bit set, hence one colour. The chameleon draws a warning but
             // stays on the board.
             EXPECT_EQ(l.mCells[0][1][0].getCandyType(), CHAMELEON_RED);
         }},
        {"width as a boolean",
         {{"board", oneBoard("\"Width\":true,\"Height\":9")}},
         {},
         "\"Width\"",
         [](const Level& l) { EXPECT_EQ(l.mBoardWidth[0], 0); }},
    };
    return cases;
}

// Changes go in before removals, so a key listed in both would end up absent.
TEST(LevelTest, BrokenMembersAreMendedWithAWarningNamingLevelAndKey) {
    for (const BadCase& c : badCases()) {
        SCOPED_TRACE(c.name);
        Members members = validLevel();
        for (const auto& [key, value] : c.changes) {
            members[key] = value;
        }
        for (const std::string& key : c.removed) {
            members.erase(key);
        }
        WarningCapture capture;
        std::unique_ptr<Level> level = decode(members);
        // One and the same warning must contain both the level and the key. Further warnings are
        // allowed, because a single broken member can cause several.
        bool named = false;
        for (const std::string& warning : capture.warnings()) {
            named = named || (warning.find("test.json: level 1") != std::string::npos &&
                              warning.find(c.key) != std::string::npos);
        }
        EXPECT_TRUE(named) << "no warning names " << c.key << "; got:\n" << capture.text();
        c.check(*level);
        // Whatever was broken, drawing new pieces stays within the six colours.
        for (int i = 0; i < 20; ++i) {
            // Cell 0, 0 of board 0 exists even when the level has no board, since getCell checks
            // against the storage and not the board count.
            const CandyAndTargetID kind = level->generateNewDropCandy(level->getCell(0, 0, 0));
            EXPECT_TRUE(kind == level->mLevelCandySource || (kind >= 1 && kind <= 6)) << kind;
        }
    }
}

// The value is refused as a whole with exactly one warning, not one for each member it lacks. With
// no moves left, the level is ended at once.
TEST(LevelTest, AValueThatIsNoObjectGivesAnEmptyLevel) {
    for (const char* json : {"5", "null", "[]", "\"level\""}) {
        SCOPED_TRACE(json);
        WarningCapture capture;
        std::unique_ptr<Level> level = decode(std::string(json));
        EXPECT_EQ(capture.warnings().size(), 1u) << capture.text();
        EXPECT_EQ(level->mBoardCount, 0);
        EXPECT_EQ(level->mMoveCount, 0);
        EXPECT_TRUE(level->isEnded());
    }
}

// The first document sets a source piece, source columns and four targets, and the second has none
// of these but one target. Whatever init failed to clear would show up as a leftover.
TEST(LevelTest, DecodingAgainForgetsTheEarlierLevel) {
    rapidjson::Document first;
    Members members = validLevel();
    members["mLevelCandySource"] = "72";
    members["sourceRows"] = "\"123\"";
    members["targets"] = targetsJson({{72, 3}, {1, 1}, {2, 2}, {3, 3}});
    first.Parse(levelJson(members).c_str());
    rapidjson::Document second;
    second.Parse(levelJson(validLevel()).c_str());

    Level level;
    level.init(4, first);
    level.init(5, second);
    EXPECT_EQ(level.mLevelId, 5);
    EXPECT_EQ(level.mTargetCount, 1);
    EXPECT_EQ(level.mLevelCandySource, PIECE_NONE);
    // Was 3 after the first document; a stale value would give the second level an allowance it
    // has no target for.
    EXPECT_EQ(level.mDropTargetCount, 0);
    EXPECT_TRUE(level.mSourceRows.isEmpty());
}

} // namespace
