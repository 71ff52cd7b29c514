#include "MoveFixture.h"

#include <algorithm>

namespace {

class TouchTest : public MoveFixture {};

// Level 26: R R Y over B B Y.
TEST_F(TouchTest, AReleaseOnAnotherGroupDropsTheSelectionAndUsesNoMove) {
    Board* board = play(26);
    const int moves = mLevel->mCurMoveCount;
    CandySprite* red = board->getCandy(0, 0);
    touch(TouchPhase::Began, screenPoint(0, 0));
    ASSERT_EQ(board->mPendingGroups.getCount(), 1);
    touch(TouchPhase::Moved, screenPoint(1, 0));
    EXPECT_EQ(red->getOpacity(), 255); // off the group: normal look, still selected
    touch(TouchPhase::Ended, screenPoint(1, 0));
    EXPECT_TRUE(board->mPendingGroups.isEmpty());
    EXPECT_EQ(mLevel->mCurMoveCount, moves);
    EXPECT_EQ(red->getOpacity(), 255);
    EXPECT_FLOAT_EQ(red->getScale(), board->mScale);
    ASSERT_TRUE(settle());
    EXPECT_EQ(board->getCandy(0, 0), red);
    EXPECT_EQ(board->mTouchedCell, nullptr);
}

TEST_F(TouchTest, SlidingOffTheBoardAndBackOntoTheGroupCommitsIt) {
    Board* board = play(26);
    const int moves = mLevel->mCurMoveCount;
    CandySprite* red = board->getCandy(0, 0);
    touch(TouchPhase::Began, screenPoint(0, 0));
    touch(TouchPhase::Moved, Vec2(5.0f, 5.0f));
    EXPECT_EQ(red->getOpacity(), 255);
    touch(TouchPhase::Moved, screenPoint(0, 1));
    EXPECT_EQ(red->getOpacity(), 200);
    touch(TouchPhase::Ended, screenPoint(0, 1));
    // The move is used at once, before the group explodes.
    EXPECT_EQ(mLevel->mCurMoveCount, moves - 1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(board->getCandy(0, 0), nullptr);
    EXPECT_EQ(board->getCandy(0, 1), nullptr);
    expectConsistent();
}

TEST_F(TouchTest, PressesAreRefusedWhileTheBoardIsBusyOrOffTheBoard) {
    Board* board = play(26);
    const int moves = mLevel->mCurMoveCount;

    touch(TouchPhase::Began, Vec2(700.0f, 20.0f)); // far off the board
    touch(TouchPhase::Ended, Vec2(700.0f, 20.0f));
    EXPECT_TRUE(board->mPendingGroups.isEmpty());

    board->mCooldown = 1.0f;
    tap(1, 0);
    EXPECT_TRUE(board->mPendingGroups.isEmpty());
    EXPECT_EQ(mLevel->mCurMoveCount, moves);
    board->mCooldown = 0.0f;

    board->mState = Board::BOARD_BUSY;
    tap(1, 0);
    EXPECT_TRUE(board->mPendingGroups.isEmpty());
    board->mState = Board::BOARD_READY;

    GameState::_isPaused = true;
    tap(1, 0);
    EXPECT_TRUE(board->mPendingGroups.isEmpty());
    GameState::_isPaused = false;

    // While the first move's pieces fall, a second press is refused.
    tap(1, 0);
    EXPECT_EQ(mLevel->mCurMoveCount, moves - 1);
    step(2);
    tap(0, 2);
    EXPECT_EQ(mLevel->mCurMoveCount, moves - 1);
    ASSERT_TRUE(settle());
    expectConsistent();
}

TEST_F(TouchTest, DuringATutorialOnlyTheGroupOnThePointedCellsMayBePressed) {
    // R R Y Y B; the tutorial points at the yellow pair for one turn.
    Board* board = play(29);
    ASSERT_EQ(board->mTutorialTurns, 1);
    const int moves = mLevel->mCurMoveCount;
    CandySprite* red = board->getCandy(0, 0);
    tap(0, 0);
    EXPECT_TRUE(board->mPendingGroups.isEmpty());
    EXPECT_FLOAT_EQ(red->getRotation(), 0.0f); // ignored: not even a wiggle
    EXPECT_EQ(mLevel->mCurMoveCount, moves);

    tap(0, 3);
    EXPECT_EQ(mLevel->mCurMoveCount, moves - 1);
    EXPECT_EQ(board->mTutorialTurns, 0);
    EXPECT_EQ(board->mTutorialLayer, nullptr);
    ASSERT_TRUE(settle());
    tap(0, 0); // the tutorial is over
    EXPECT_EQ(mLevel->mCurMoveCount, moves - 2);
}

TEST_F(TouchTest, ATutorialThatPointsAtNoTouchableGroupEndsInsteadOfHoldingTheBoard) {
    // R R Y Y B, the yellow pair marked for the tutorial's second turn: on the first turn
    // the tutorial points at nothing, and no move could ever bring its second.
    Board* board = play(35);
    ASSERT_EQ(board->mTutorialTurns, 2);
    ASSERT_TRUE(settle());
    EXPECT_EQ(board->mTutorialTurns, 0);
    EXPECT_EQ(board->mTutorialLayer, nullptr);
    // Said once, naming the level.
    EXPECT_EQ(std::count_if(mWarnings.begin(), mWarnings.end(),
                            [](const std::string& w) {
                                return w.find("level 36: the tutorial points at no group") !=
                                       std::string::npos;
                            }),
              1);
    const int moves = mLevel->mCurMoveCount;
    tap(0, 0);
    EXPECT_EQ(mLevel->mCurMoveCount, moves - 1);
}

TEST_F(TouchTest, AMovePlayedBeforeTheFirstTurnIsArmedStillMovesTheTutorialOn) {
    // R R Y Y B: the red pair marked for the first turn, the yellow pair for the second.
    // The red pair is tapped at once, before the board's first idle frame arms the turns:
    // the tutorial must wait for that turn to point at the yellow pair, not give up.
    Board* board = play(36);
    ASSERT_EQ(board->mTutorialTurns, 2);
    const int moves = mLevel->mCurMoveCount;
    tap(0, 0);
    ASSERT_EQ(mLevel->mCurMoveCount, moves - 1);
    ASSERT_TRUE(settle());
    step(3); // the idle frame that arms the turns, and the one that prepares this one
    EXPECT_EQ(board->mTutorialTurns, 1);
    EXPECT_EQ(board->getCell(0, 2)->mTutorialStep, 1);
    EXPECT_TRUE(std::none_of(mWarnings.begin(), mWarnings.end(), [](const std::string& w) {
        return w.find("the tutorial points at no group") != std::string::npos;
    }));
    tap(0, 2);
    EXPECT_EQ(mLevel->mCurMoveCount, moves - 2);
    EXPECT_EQ(board->mTutorialTurns, 0);
}

} // namespace
