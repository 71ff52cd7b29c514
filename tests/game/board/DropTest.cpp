#include "MoveFixture.h"
#include "board/DropPlanner.h"

#include <set>
#include <string>
#include <vector>

namespace {

class DropTest : public MoveFixture {};

struct Where {
    int row;
    int col;
    CandyAndTargetID kind; // PIECE_NONE: the cell is empty
};

// Pieces with holes before them, in lanes of each flow direction and around blockers; the
// board plays its drop steps by itself until everything rests.
const struct GravityCase {
    const char* name;
    int level;
    std::vector<Where> after;
} gravityCases[] = {
    {"down", 12, {{0, 0, PIECE_NONE}, {1, 0, PIECE_NONE}, {2, 0, CANDY_RED}, {3, 0, CANDY_YELLOW}}},
    {"up", 13, {{0, 0, CANDY_RED}, {1, 0, CANDY_YELLOW}, {2, 0, PIECE_NONE}, {3, 0, PIECE_NONE}}},
    {"left", 14, {{0, 0, CANDY_RED}, {0, 1, CANDY_YELLOW}, {0, 2, PIECE_NONE}, {0, 3, PIECE_NONE}}},
    {"right",
     15,
     {{0, 0, PIECE_NONE}, {0, 1, PIECE_NONE}, {0, 2, CANDY_RED}, {0, 3, CANDY_YELLOW}}},
    // Under a fixed block: above-left is barred by the block, above-right has an open side.
    {"a diagonal slide", 16, {{2, 1, CANDY_PURPLE}, {1, 2, CANDY_BLUE}, {0, 2, PIECE_NONE}}},
    // Down an empty column with both sides open: above-left first, then above-right for
    // the hole above it (its above-left piece has gone).
    {"above-left before above-right",
     33,
     {{2, 1, CANDY_BLUE},
      {1, 0, CANDY_RED},
      {1, 1, CANDY_YELLOW},
      {1, 2, CANDY_PURPLE},
      {0, 0, PIECE_NONE},
      {0, 1, PIECE_NONE},
      {0, 2, PIECE_NONE}}},
    {"no way in", 17, {{2, 1, PIECE_NONE}, {1, 2, CANDY_PURPLE}, {0, 2, CANDY_BLUE}}},
    {"through a pass-through blank", 18, {{0, 0, PIECE_NONE}, {2, 0, CANDY_RED}}},
    {"not through a wall", 19, {{0, 0, CANDY_RED}, {2, 0, PIECE_NONE}}},
};

TEST_F(DropTest, PiecesFlowIntoHolesAlongTheirLanes) {
    for (const GravityCase& c : gravityCases) {
        SCOPED_TRACE(c.name);
        Board* board = play(c.level);
        const int before = pieceCount();
        ASSERT_TRUE(settle());
        for (const Where& where : c.after) {
            EXPECT_EQ(kindAt(where.row, where.col), where.kind)
                << "row " << where.row << ", column " << where.col;
        }
        EXPECT_EQ(pieceCount(), before);
        expectConsistent();
        board->removeFromParent();
        mBar->removeFromParent();
    }
}

TEST_F(DropTest, AFallThroughAPassThroughBlankIsOneMove) {
    Board* board = play(18);
    CandySprite* piece = board->getCandy(0, 0);
    step();
    // Two cells in one straight step: 0.13 × √2 s, then the hop.
    EXPECT_EQ(piece->moveState, CandySprite::MOVE_MOVING);
    EXPECT_EQ(piece->moveSteps, 1);
    EXPECT_EQ(board->getCandy(2, 0), piece);
}

TEST_F(DropTest, ASpawnPointQueuesItsPiecesOneBehindTheOther) {
    // Three empty cells over a yellow piece, the top one with the spawn point; red only.
    Board* board = play(20);
    step();
    CandySprite* lowest = board->getCandy(2, 0);
    CandySprite* middle = board->getCandy(1, 0);
    CandySprite* top = board->getCandy(0, 0);
    ASSERT_NE(lowest, nullptr);
    ASSERT_NE(middle, nullptr);
    ASSERT_NE(top, nullptr);
    // Made in that order: the first new piece goes furthest.
    std::vector<CandySprite*> made;
    for (Node* child : board->mClipNode->getChildren()) {
        auto* piece = dynamic_cast<CandySprite*>(child);
        if (piece && piece->type == CANDY_RED) {
            made.push_back(piece);
        }
    }
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[0], lowest);
    EXPECT_EQ(made[1], middle);
    EXPECT_EQ(made[2], top);
    // The lowest falls 3 cells in 0.13 × √3 s (0.225 s); the top one waits 0.26 s first.
    const float spawnY = board->getCellCenter(-1, 0).y;
    step(14); // 0.25 s
    EXPECT_NEAR(lowest->getPositionY(), board->getCellCenter(2, 0).y,
                0.5f * board->mCellSize.height);
    EXPECT_FLOAT_EQ(top->getPositionY(), spawnY);
    ASSERT_TRUE(settle());
    expectConsistent();
}

TEST_F(DropTest, NewPiecesTakeOnlyTheLevelsColours) {
    // Twelve empty cells fed from the top row; the level allows red and blue.
    Board* board = play(21);
    ASSERT_TRUE(settle());
    EXPECT_EQ(pieceCount(), 12);
    std::set<CandyAndTargetID> kinds;
    for (int row = 0; row < board->mRows; ++row) {
        for (int col = 0; col < board->mCols; ++col) {
            kinds.insert(kindAt(row, col));
        }
    }
    for (CandyAndTargetID kind : kinds) {
        EXPECT_TRUE(kind == CANDY_RED || kind == CANDY_BLUE) << kind;
    }
    expectConsistent();
}

TEST_F(DropTest, ACupFallsAsABlockAndLeavesAtTheExit) {
    // A cup on the top two rows of a 4 × 2 board whose bottom row is an exit.
    Board* board = play(30);
    CandySprite* cup = board->getCandy(0, 0);
    ASSERT_NE(cup, nullptr);
    ASSERT_EQ(cup->type, CUP);
    step(3); // the cup's frame of the drop phases
    EXPECT_EQ(cup->cell, board->getCell(2, 0));
    for (int row = 2; row < 4; ++row) {
        for (int col = 0; col < 2; ++col) {
            EXPECT_EQ(board->getCandy(row, col), cup);
            EXPECT_TRUE(board->mCheckFlagKettle[row][col]);
        }
    }
    EXPECT_EQ(board->getCandy(0, 0), nullptr);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(cup->dead);
    EXPECT_EQ(pieceCount(), 0);
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 2; ++col) {
            EXPECT_FALSE(board->mCheckFlagKettle[row][col]);
        }
    }
}

TEST_F(DropTest, LanesThatFeedEachOtherInALoopPlanNothingAndEnd) {
    // Four empty cells whose flows run round in a ring: every cell's upstream is the one
    // before it, so the walk upstream would never end.
    Board* board = play(26);
    board->getCell(0, 0)->mFlowDirection = Cell::FLOW_RIGHT;
    board->getCell(0, 1)->mFlowDirection = Cell::FLOW_DOWN;
    board->getCell(1, 1)->mFlowDirection = Cell::FLOW_LEFT;
    board->getCell(1, 0)->mFlowDirection = Cell::FLOW_UP;
    DropPlanner& planner = board->getDropPlanner();
    planner.buildMap();
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 2; ++col) {
            board->mBoardMap[row][col] = DropPlanner::MAP_EMPTY;
        }
    }
    CandyPath path;
    EXPECT_EQ(planner.queryVerticalDrop(0, 1, path), nullptr);
    EXPECT_EQ(planner.simulateVerticalDrop(), 0);
}

} // namespace
