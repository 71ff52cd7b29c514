// The bomb piece through the real touch path: its blast, its combinations with a line and
// with another bomb, and the bomb booster on it.
#include "SpecialFixture.h"

#include <cmath>
#include <vector>

namespace {

class BombPieceTest : public SpecialFixture {};

// Every cell of `rows` × `cols` of the board whose pieces the test expects to go.
CellSet square(int rowFrom, int rowTo, int colFrom, int colTo) {
    CellSet cells;
    for (int row = rowFrom; row <= rowTo; ++row) {
        for (int col = colFrom; col <= colTo; ++col) {
            cells.insert({row, col});
        }
    }
    return cells;
}

struct BombCase {
    const char* name;
    int level;
    std::pair<int, int> tapped;
    CellSet cleared;
    int score;
};

// Level 4: a bomb on (3, 3) of a 7 × 7 board with a colour piece on (1, 3), two layers of
// ice on (3, 5) and a blank on (4, 4). Level 5: a bomb in the corner of a 4 × 4 board.
// Levels 6 and 7: a bomb on (3, 3) beside a horizontal line, or another bomb, on (3, 4).
const std::vector<BombCase> szBombCases = {
    // The diamond of radius 2 less the colour piece, the iced piece and the blank: 9
    // pieces, the group's 10, and the layer of ice that breaks off scores as a piece.
    {"alone",
     4,
     {3, 3},
     {{2, 3}, {3, 1}, {3, 2}, {3, 3}, {3, 4}, {4, 3}, {5, 3}, {2, 2}, {2, 4}, {4, 2}},
     10 + 9 * 50 + 50},
    {"alone in a corner", 5, {0, 0}, {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {2, 0}}, 10 + 5 * 50},
    // Bomb with line from either piece: a cross three cells wide around the touched one.
    {"with a line, touched on the bomb",
     6,
     {3, 3},
     [] {
         CellSet cells = square(2, 4, 0, 6);
         const CellSet band = square(0, 6, 2, 4);
         cells.insert(band.begin(), band.end());
         return cells;
     }(),
     250 + (21 + 21 - 9 - 2) * 50},
    {"with a line, touched on the line",
     6,
     {3, 4},
     [] {
         CellSet cells = square(2, 4, 0, 6);
         const CellSet band = square(0, 6, 3, 5);
         cells.insert(band.begin(), band.end());
         return cells;
     }(),
     250 + (21 + 21 - 9 - 2) * 50},
    // Bomb with bomb: the 5 × 5 square around the touched bomb.
    {"with a bomb", 7, {3, 3}, square(1, 5, 1, 5), 300 + 23 * 50},
};

TEST_F(BombPieceTest, TheBlastAndTheCombinationsClearTheirArea) {
    for (const BombCase& test : szBombCases) {
        SCOPED_TRACE(test.name);
        Board* board = play(test.level, "specials.json");
        auto pieces = snapshot();
        const int scoreBefore = mBar->mScore;
        const auto deaths = playMove(test.tapped.first, test.tapped.second, pieces);
        EXPECT_EQ(cellsOf(deaths), test.cleared);
        EXPECT_EQ(mBar->mScore - scoreBefore, test.score);
        if (test.level == 4) {
            EXPECT_EQ(board->getCell(3, 5)->mIceLayers, 1);
            EXPECT_FALSE((pieces[{3, 5}]->dead));
        }
        expectConsistent();
        drop(pieces);
        board->removeFromParentAndCleanup(true);
    }
}

TEST_F(BombPieceTest, WithALineTheRowBandGoesFirstAndWithABombTheSquareGoesAtOnce) {
    Board* board = play(6, "specials.json");
    auto pieces = snapshot();
    auto deaths = playMove(3, 3, pieces);
    // 0.8 s apart: the row band's far end before the column band's near end.
    const auto rowFar = deaths.find({3, 0});
    const auto rowNear = deaths.find({2, 4});
    const auto columnNear = deaths.find({1, 3});
    ASSERT_TRUE(rowFar != deaths.end() && rowNear != deaths.end() && columnNear != deaths.end());
    EXPECT_GE(columnNear->second - rowFar->second, 40);
    EXPECT_LE(rowNear->second, rowFar->second);
    drop(pieces);
    board->removeFromParentAndCleanup(true);

    board = play(7, "specials.json");
    pieces = snapshot();
    deaths = playMove(3, 3, pieces);
    deaths.erase({3, 3});
    deaths.erase({3, 4});
    ASSERT_EQ(cellsOf(deaths), [] {
        CellSet cells = square(1, 5, 1, 5);
        cells.erase({3, 3});
        cells.erase({3, 4});
        return cells;
    }());
    for (const auto& entry : deaths) {
        EXPECT_EQ(entry.second, deaths.begin()->second)
            << entry.first.first << "," << entry.first.second;
    }
    expectConsistent();
    drop(pieces);
}

TEST_F(BombPieceTest, TheBombBoosterOnABombReachesThreeStepsAndTheBombBlastsAfter) {
    Board* board = play(4, "specials.json");
    ASSERT_TRUE(settle());
    auto pieces = snapshot();
    board->getCandy(3, 3)->explodeByBoosterBomb();
    ASSERT_TRUE(settle());
    for (const auto& entry : pieces) {
        const int row = entry.first.first;
        const int col = entry.first.second;
        const bool reached = std::abs(row - 3) + std::abs(col - 3) <= 3;
        const bool spared = (row == 1 && col == 3) || (row == 3 && col == 5);
        EXPECT_EQ(entry.second->dead, reached && !spared) << row << "," << col;
    }
    expectConsistent();
    drop(pieces);
}

TEST_F(BombPieceTest, TheLineBoosterOnABombClearsAWideCrossAndLiftsTheBomb) {
    Board* board = play(4, "specials.json");
    ASSERT_TRUE(settle());
    auto pieces = snapshot();
    board->getCandy(3, 3)->explodeByBoosterHV();
    ASSERT_TRUE(settle());
    for (const auto& entry : pieces) {
        const int row = entry.first.first;
        const int col = entry.first.second;
        const bool inCross = std::abs(row - 3) <= 1 || std::abs(col - 3) <= 1;
        const bool spared = (row == 1 && col == 3) || (row == 3 && col == 5);
        EXPECT_EQ(entry.second->dead, inCross && !spared) << row << "," << col;
    }
    EXPECT_EQ(board->getCell(3, 5)->mIceLayers, 1);
    expectConsistent();
    drop(pieces);
}

} // namespace
