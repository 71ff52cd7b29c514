/*
 * Fires each of three boosters straight at a piece of a settled full board, with no tap involved.
 * The tests read move states or the board's cooldown right after the call, because a hit piece is
 * marked as waiting well before it dies. Frames are then advanced by hand where the moment of
 * death matters, and settle brings the board to rest before the closing consistency check.
 */
#include "MoveFixture.h"

#include <cmath>

namespace {

class BoosterPieceTest : public MoveFixture {
protected:
    // Level 27, settled: a full 6 × 6 board.
    Board* fullBoard() {
        // Seeding comes before play, so that whatever the level draws from std::rand while it is
        // set up repeats from run to run.
        std::srand(5);
        Board* board = play(27);
        EXPECT_TRUE(settle());
        return board;
    }
};

TEST_F(BoosterPieceTest, TheLineBoosterHitsItsRowAndColumnTheFartherTheLater) {
    Board* board = fullBoard();
    // (3, 2) and (0, 5) both lie three cells from the centre, so they must die in the same window;
    // (1, 1) shares neither its row nor its column.
    CandySprite* centre = board->getCandy(3, 5);
    CandySprite* sameRow = board->getCandy(3, 2);
    CandySprite* sameColumn = board->getCandy(0, 5);
    CandySprite* elsewhere = board->getCandy(1, 1);
    centre->explodeByBoosterHV();
    EXPECT_EQ(centre->moveState, CandySprite::MOVE_WAITING);
    EXPECT_EQ(sameRow->moveState, CandySprite::MOVE_WAITING);
    EXPECT_EQ(elsewhere->moveState, CandySprite::MOVE_REST);
    step(20); // 0.333 s: past 0.325 s, before 0.415 s
    EXPECT_TRUE(centre->dead);
    EXPECT_FALSE(sameRow->dead);
    EXPECT_FALSE(sameColumn->dead);
    step(6); // 0.433 s
    EXPECT_TRUE(sameRow->dead);
    EXPECT_TRUE(sameColumn->dead);
    EXPECT_FALSE(elsewhere->dead);
    ASSERT_TRUE(settle());
    EXPECT_EQ(pieceCount(), 36);
    expectConsistent();
}

TEST_F(BoosterPieceTest, TheBombBoosterClearsADiamondButSparesColourPieces) {
    Board* board = fullBoard();
    CandySprite* colourPiece = board->getCandy(2, 3);
    colourPiece->setType(COLOR_PIECE_BLUE);
    board->getCandy(2, 2)->explodeByBoosterBomb();
    EXPECT_GE(board->mCooldown, 0.5f);
    int waiting = 0;
    for (int row = 0; row < board->mRows; ++row) {
        for (int col = 0; col < board->mCols; ++col) {
            const bool inDiamond = std::abs(row - 2) + std::abs(col - 2) <= 2;
            waiting += board->getCandy(row, col)->moveState == CandySprite::MOVE_WAITING;
            if (!inDiamond || (row == 2 && col == 3)) {
                EXPECT_EQ(board->getCandy(row, col)->moveState, CandySprite::MOVE_REST)
                    << row << "," << col;
            }
        }
    }
    EXPECT_EQ(waiting, 12); // 13 cells less the colour piece
    ASSERT_TRUE(settle());
    EXPECT_FALSE(colourPiece->dead);
    expectConsistent();
}

TEST_F(BoosterPieceTest, TheColourBoosterWaitsLongerTheMorePiecesItSweeps) {
    Board* board = fullBoard();
    CandySprite* target = board->getCandy(0, 0);
    const int color = getCandyColor(target->type);
    int swept = 0;
    for (int row = 0; row < board->mRows; ++row) {
        for (int col = 0; col < board->mCols; ++col) {
            swept += getCandyColor(board->getCandy(row, col)->type) == color;
        }
    }
    target->explodeByBoosterRubic();
    const float total = 0.3f + 0.08f * swept + 0.6f;
    EXPECT_NEAR(board->mCooldown, total + 0.2f, 1e-4);
    // With 6 pieces swept the total is 0.3 + 0.48 + 0.6 = 1.38 s, which is 82 whole frames: alive
    // after 80, dead after 84.
    step(static_cast<int>(total * 60.0f) - 2);
    EXPECT_FALSE(target->dead);
    step(4);
    EXPECT_TRUE(target->dead);
    ASSERT_TRUE(settle());
    EXPECT_EQ(pieceCount(), 36);
    expectConsistent();
}

} // namespace
