// The line piece through the real touch path: a lone line sweeps its row or column, two
// lines together sweep the cross, and a line hit by a sweep fires in turn.
#include "SpecialFixture.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {

class LinePieceTest : public SpecialFixture {};

struct SweepCase {
    const char* name;
    int level;
    std::pair<int, int> tapped;
    CandyAndTargetID kind; // the tapped piece becomes this first (PIECE_NONE: as loaded)
    CellSet cleared;       // every piece that goes, specials included
    int score;             // of the whole move
};

// Level 0: a horizontal line on (3, 3) of a 7 × 7 board; in its row a colour piece on
// (3, 0) and ice on (3, 6), in its column a drop item on (0, 3) and a blank on (5, 3).
// Level 1 adds a vertical line on (2, 3); level 2 has two lines in the top-left corner of
// a 4 × 4 board.
const SweepCase szSweepCases[] = {
    // The colour piece is spared, the ice takes the hit for its piece: 4 pieces and the
    // broken ice at 50 each, and the one-piece group's 10.
    {"horizontal", 0, {3, 3}, PIECE_NONE, {{3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}}, 260},
    // The drop item on an open cell is spared; the blank is skipped.
    {"vertical", 0, {3, 3}, LINE_V, {{1, 3}, {2, 3}, {3, 3}, {4, 3}, {6, 3}}, 210},
    // Line with line: the row and the column of the touched line, 7 pieces and the ice
    // and 200; the other line leaves without sweeping row 2.
    {"cross",
     1,
     {3, 3},
     PIECE_NONE,
     {{2, 3}, {3, 3}, {3, 1}, {3, 2}, {3, 4}, {3, 5}, {1, 3}, {4, 3}, {6, 3}},
     600},
    {"cross from the other line",
     1,
     {2, 3},
     PIECE_NONE,
     {{2, 3}, {3, 3}, {2, 0}, {2, 1}, {2, 2}, {2, 4}, {2, 5}, {2, 6}, {1, 3}, {4, 3}, {6, 3}},
     650},
    // In a corner only the cells that exist are swept.
    {"cross in a corner",
     2,
     {0, 0},
     PIECE_NONE,
     {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {2, 0}, {3, 0}},
     450},
};

TEST_F(LinePieceTest, ASweepClearsItsLineAndNothingElse) {
    for (const SweepCase& test : szSweepCases) {
        SCOPED_TRACE(test.name);
        Board* board = play(test.level, "specials.json");
        if (test.kind != PIECE_NONE) {
            board->getCandy(test.tapped.first, test.tapped.second)->setType(test.kind);
        }
        auto pieces = snapshot();
        const Cell* ice = board->getCell(3, 6);
        const int iceBefore = ice ? ice->mIceLayers : 0;
        const int scoreBefore = mBar->mScore;
        const auto deaths = playMove(test.tapped.first, test.tapped.second, pieces);
        CellSet cleared;
        for (const auto& entry : deaths) {
            cleared.insert(entry.first);
        }
        EXPECT_EQ(cleared, test.cleared);
        EXPECT_EQ(mBar->mScore - scoreBefore, test.score);
        if (test.level != 2) {
            // Only a sweep along row 3 reaches the ice.
            const bool rowSwept = cleared.count({3, 4}) > 0;
            EXPECT_EQ(ice->mIceLayers, rowSwept ? iceBefore - 1 : iceBefore);
            EXPECT_FALSE((pieces[{3, 6}]->dead));
        }
        // Nearer pieces go first: along the line by distance from the tapped cell.
        const int row = test.tapped.first;
        const int col = test.tapped.second;
        for (const auto& a : deaths) {
            for (const auto& b : deaths) {
                const int da =
                    std::max(std::abs(a.first.first - row), std::abs(a.first.second - col));
                const int db =
                    std::max(std::abs(b.first.first - row), std::abs(b.first.second - col));
                if (test.cleared.count(a.first) && da < db && da > 0 &&
                    !isSpecialCandy(pieces[a.first]->type) &&
                    !isSpecialCandy(pieces[b.first]->type)) {
                    EXPECT_LE(a.second, b.second)
                        << a.first.first << "," << a.first.second << " before " << b.first.first
                        << "," << b.first.second;
                }
            }
        }
        expectConsistent();
        drop(pieces);
        board->removeFromParentAndCleanup(true);
    }
}

TEST_F(LinePieceTest, ALineHitByASweepFiresItsOwnLineOnce) {
    // Level 3: a horizontal line on (3, 3) hits vertical lines on (3, 1) and (3, 5); the
    // one on column 1 hits a horizontal line on (1, 1), whose row crosses column 5 again.
    Board* board = play(3, "specials.json");
    auto pieces = snapshot();
    const int scoreBefore = mBar->mScore;
    const auto deaths = playMove(3, 3, pieces);
    int plain = 0;
    for (const auto& entry : pieces) {
        const int row = entry.first.first;
        const int col = entry.first.second;
        const bool swept = row == 3 || row == 1 || col == 1 || col == 5;
        EXPECT_EQ(deaths.count(entry.first) > 0, swept) << row << "," << col;
        plain += swept && isColoredCandy(entry.second->type);
    }
    EXPECT_EQ(mBar->mScore - scoreBefore, 10 + 50 * plain);
    expectConsistent();
    drop(pieces);
    (void)board;
}

TEST_F(LinePieceTest, TheCrossDimsTheBoardForABlinkAndLeavesItAsItWas) {
    Board* board = play(1, "specials.json");
    tap(3, 3);
    int dimmest = 255;
    int dimFrames = 0;
    for (int frame = 0; frame < 600 && !(frame > 10 && isSettled()); ++frame) {
        step();
        dimmest = std::min<int>(dimmest, board->getOpacity());
        dimFrames += board->getOpacity() < 255 ? 1 : 0;
    }
    EXPECT_LE(dimmest, 105);
    // 0.3 s down and back up, the bounce's length.
    EXPECT_GE(dimFrames, 15);
    EXPECT_LE(dimFrames, 19);
    EXPECT_EQ(board->getOpacity(), 255);
}

TEST_F(LinePieceTest, TheLineBoosterOnALineFiresTheCross) {
    Board* board = play(0, "specials.json");
    ASSERT_TRUE(settle());
    auto pieces = snapshot();
    const int scoreBefore = mBar->mScore;
    board->getCandy(3, 3)->explodeByBoosterHV();
    ASSERT_TRUE(settle());
    for (const auto& entry : pieces) {
        const int row = entry.first.first;
        const int col = entry.first.second;
        const bool hit =
            (row == 3 || col == 3) && isColoredCandy(entry.second->type) && !(row == 3 && col == 6);
        EXPECT_EQ(entry.second->dead, hit || (row == 3 && col == 3)) << row << "," << col;
    }
    EXPECT_EQ(mBar->mScore - scoreBefore, 200 + 50 * 8 + 50); // the ice breaks too
    expectConsistent();
    drop(pieces);
}

} // namespace

namespace {

class LineDepartureTest : public SpecialFixture {};

TEST_F(LineDepartureTest, ALineCountsForEveryTargetThatTakesItAloneOrMerged) {
    // Levels 12 and 13 are levels 0 and 1 with two targets: 5 line pieces, and 1
    // horizontal line.
    struct Case {
        int level;
        int linesLeft;
        int horizontalLeft;
    };
    for (const Case& test : {Case{12, 4, 0}, Case{13, 3, 0}}) {
        SCOPED_TRACE(test.level);
        Board* board = play(test.level, "specials.json");
        auto pieces = snapshot();
        playMove(3, 3, pieces);
        EXPECT_EQ(mLevel->mCurTargets[0].count, test.linesLeft);
        EXPECT_EQ(mLevel->mCurTargets[1].count, test.horizontalLeft);
        step(90); // a lone line's flight lands on the bar after the board has settled
        EXPECT_EQ(mBar->mTargetCounts[0], test.linesLeft);
        EXPECT_EQ(mBar->mTargetCounts[1], test.horizontalLeft);
        expectConsistent();
        drop(pieces);
        board->removeFromParentAndCleanup(true);
    }
}

} // namespace
