#include "MoveFixture.h"
#include "board/GroupFinder.h"
#include "board/TurnCycle.h"
#include "pieces/TimeBombCandySprite.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class TurnTest : public MoveFixture {
protected:
    // The kinds on the board, row by row.
    std::vector<CandyAndTargetID> layout() const {
        std::vector<CandyAndTargetID> kinds;
        for (int row = 0; row < mBoard->mRows; ++row) {
            for (int col = 0; col < mBoard->mCols; ++col) {
                kinds.push_back(kindAt(row, col));
            }
        }
        return kinds;
    }

    // The first cell, row by row, whose group a tap would explode; false when none.
    bool findMove(int& row, int& col) const {
        GroupFinder& finder = mBoard->getGroupFinder();
        for (row = 0; row < mBoard->mRows; ++row) {
            for (col = 0; col < mBoard->mCols; ++col) {
                List<CandySprite*> group;
                finder.collectGroup(row, col, group);
                if (GroupFinder::canBeExplode(group)) {
                    return true;
                }
            }
        }
        return false;
    }
};

// 10 a piece for the group, 50 for each piece's own explosion, 100 for the piece that
// turns into a special piece (which does not explode).
const struct ScoreCase {
    const char* name;
    int level;
    int row;
    int col;
    int score;
} scoreCases[] = {
    {"a pair", 1, 2, 0, 2 * 10 + 2 * 50},
    {"an L of four", 2, 2, 1, 4 * 10 + 4 * 50},
    {"three of the colour families", 8, 0, 0, 3 * 10 + 3 * 50},
    {"five into a line piece", 5, 1, 2, 5 * 10 + 4 * 50 + 100},
    {"nine into a colour piece", 7, 2, 1, 9 * 10 + 8 * 50 + 100},
};

TEST_F(TurnTest, AMoveScoresItsGroupItsExplosionsAndItsConversion) {
    for (const ScoreCase& c : scoreCases) {
        SCOPED_TRACE(c.name);
        Board* board = play(c.level);
        tap(c.row, c.col);
        ASSERT_TRUE(settle());
        EXPECT_EQ(mBar->mScore, c.score);
        board->removeFromParent();
        mBar->removeFromParent();
    }
}

TEST_F(TurnTest, CollectedPiecesFlyToTheBarAndTheLastTargetWinsTheLevel) {
    // R R Y; the target is two red pieces.
    Board* board = play(22);
    int verdict = Board::VERDICT_NONE;
    board->mOnVerdict = [&verdict](int32_t v) { verdict = v; };
    CandySprite* red = board->getCandy(0, 0);
    tap(0, 0);
    step(2);
    // Counted for the level as they leave, for the bar as they arrive.
    EXPECT_EQ(mLevel->mCurTargets[0].count, 0);
    EXPECT_EQ(mBar->mTargetCounts[0], 2);
    EXPECT_EQ(red->getParent(), static_cast<Node*>(board->mEffectLayer));
    step(60);
    EXPECT_EQ(mBar->mTargetCounts[0], 0);
    // The win effect plays for 3 s before the verdict.
    EXPECT_EQ(verdict, Board::VERDICT_NONE);
    step(240);
    EXPECT_EQ(verdict, Board::VERDICT_WON);
    EXPECT_EQ(board->mVerdict, Board::VERDICT_WON);
    EXPECT_TRUE(GameState::_isEnded);
}

TEST_F(TurnTest, TheLastMoveThatCollectsTheLastTargetWinsInsteadOfRunningOut) {
    // R R Y with a single move: the move that collects both reds is also the last one.
    Board* board = play(34);
    tap(0, 0);
    step(2);
    EXPECT_EQ(mLevel->mCurMoveCount, 0);
    step(300); // the flight, then the win effect
    EXPECT_EQ(board->mVerdict, Board::VERDICT_WON);
}

TEST_F(TurnTest, APieceHitTwiceInOneFrameScoresAndCountsOnce) {
    // R R Y; the target is two red pieces. Two effects reach the same piece at once.
    Board* board = play(22);
    CandySprite* red = board->getCandy(0, 0);
    const int score = mBar->mScore;
    EXPECT_TRUE(red->explode(REASON_SPECIAL, PIECE_NONE));
    EXPECT_TRUE(red->explode(REASON_SPECIAL, PIECE_NONE));
    EXPECT_EQ(mBar->mScore, score + 50);
    step(2);
    EXPECT_EQ(mLevel->mCurTargets[0].count, 1);
    ASSERT_TRUE(settle());
    step(60); // the flight to the bar
    EXPECT_EQ(mBar->mScore, score + 50);
    EXPECT_EQ(mBar->mTargetCounts[0], 1);
}

TEST_F(TurnTest, APieceFliesToTheFirstTargetThatStillShowsACount) {
    // R R B R R; two red targets, of 1 and of 5 pieces.
    Board* board = play(28);
    tap(0, 0);
    ASSERT_TRUE(settle());
    step(60); // the 0.8 s flight
    // Both reds left while the first target still showed 1.
    EXPECT_EQ(mBar->mTargetCounts[0], 0);
    EXPECT_EQ(mBar->mTargetCounts[1], 5);
    // One target done is not the level won.
    EXPECT_EQ(board->mVerdict, Board::VERDICT_NONE);
    EXPECT_FALSE(board->mBonusStarted);
    tap(0, 3);
    ASSERT_TRUE(settle());
    step(60);
    EXPECT_EQ(mBar->mTargetCounts[0], 0);
    EXPECT_EQ(mBar->mTargetCounts[1], 3);
    EXPECT_EQ(mLevel->mCurTargets[1].count, 3);
    EXPECT_EQ(board->getCandy(0, 2)->type, CANDY_BLUE);
}

TEST_F(TurnTest, AnIdleBoardBlinksATappableGroupEveryThreeSecondsUntilThePress) {
    Board* board = play(26); // R R Y over B B Y
    ASSERT_TRUE(settle());
    step(170);
    EXPECT_TRUE(board->mHintCandies.isEmpty());
    step(20);
    ASSERT_EQ(board->mHintCandies.getCount(), 2);
    CandySprite* hinted = board->mHintCandies[0];
    step(15); // a quarter of a second into the blink
    EXPECT_LT(hinted->getOpacity(), 255);
    step(180);
    EXPECT_EQ(board->mHintCandies[0], hinted);
    touch(TouchPhase::Began, screenPoint(0, 0));
    EXPECT_TRUE(board->mHintCandies.isEmpty());
    EXPECT_EQ(hinted->getOpacity(), board->mPendingGroups[0]->contains(hinted) ? 200 : 255);
}

TEST_F(TurnTest, EveryPieceOfAGroupShowsTheFaceOfTheSpecialPieceItWouldLeave) {
    // One group a row (the rows between are single pieces): 9 red, 8 yellow, 7 blue,
    // 6 green, 5 purple and 4 orange pieces.
    Board* board = play(32);
    ASSERT_TRUE(settle());
    const struct {
        int row;
        int size;
        CandyHintType hint;
    } groups[] = {
        {0, 9, HINT_COLOR}, {2, 8, HINT_BOMB}, {4, 7, HINT_BOMB},
        {6, 6, HINT_LINE},  {8, 5, HINT_LINE}, {9, 4, HINT_NONE},
    };
    for (const auto& g : groups) {
        SCOPED_TRACE("a group of " + std::to_string(g.size));
        for (int col = 0; col < g.size; ++col) {
            EXPECT_EQ(board->getCandy(g.row, col)->hintType, g.hint) << "column " << col;
        }
    }
    EXPECT_EQ(board->getCandy(1, 0)->hintType, HINT_NONE) << "a lone piece";
}

TEST_F(TurnTest, RoadArrowsRunDownEachSpawnLaneAsAWave) {
    Board* board = play(20); // a spawn point over a column of four cells, flowing down
    ASSERT_TRUE(settle());
    board->getTurnCycle().showRoadDirection();
    const auto& arrows = board->mRoadLayer->getChildren();
    ASSERT_EQ(arrows.size(), 4u);
    for (const Node* arrow : arrows) {
        EXPECT_FLOAT_EQ(arrow->getRotation(), 90.0f);
        EXPECT_EQ(arrow->getOpacity(), 220);
    }
    step(1);
    EXPECT_TRUE(arrows[0]->isVisible());
    EXPECT_FALSE(arrows[3]->isVisible());
    step(20); // 0.35 s: the third arrow is up, the first two have gone
    ASSERT_EQ(board->mRoadLayer->getChildren().size(), 2u);
    EXPECT_TRUE(board->mRoadLayer->getChildren()[0]->isVisible());
    step(10);
    EXPECT_TRUE(board->mRoadLayer->getChildren().empty());
}

TEST_F(TurnTest, FiveMovesLeftAreAnnouncedByAnEffectThatGoesAfterTwoSeconds) {
    Board* board = play(2); // R B R / R B Y / R R B
    mBar->mMoves = 6;
    ASSERT_TRUE(settle());
    EXPECT_FALSE(board->mFiveMovesWarned);
    tap(2, 1);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(board->mFiveMovesWarned);
    const size_t effects = board->mEffectLayer->getChildren().size();
    EXPECT_GE(effects, 1u);
    step(130); // the warning goes after 2 s
    EXPECT_LT(board->mEffectLayer->getChildren().size(), effects);
}

TEST_F(TurnTest, ALitFireHouseFliesToItsTargetOnceNoneIsLeftUnlit) {
    Board* board = play(31); // R R F Y Y: one lit fire house, the target is one
    CandySprite* lamp = board->getCandy(0, 2);
    ASSERT_NE(lamp, nullptr);
    ASSERT_EQ(lamp->type, FIRE_HOUSE_2);
    step(2);
    EXPECT_EQ(board->getCandy(0, 2), nullptr);
    EXPECT_TRUE(lamp->dead);
    EXPECT_EQ(mLevel->mCurTargets[0].count, 0);
    EXPECT_EQ(mBar->mTargetCounts[0], 1);
    step(80); // 1.1 s of flight
    EXPECT_EQ(mBar->mTargetCounts[0], 0);
    expectConsistent();
}

TEST_F(TurnTest, TheLastMoveEndsTheLevelOutOfMoves) {
    Board* board = play(23); // one move
    tap(0, 0);
    ASSERT_TRUE(settle());
    EXPECT_EQ(board->mVerdict, Board::VERDICT_OUT_OF_MOVES);
    EXPECT_FALSE(mLevel->mFailed);
    // The level is over: no press is taken any more.
    tap(1, 0);
    EXPECT_TRUE(board->mPendingGroups.isEmpty());
}

TEST_F(TurnTest, ABoardNoShuffleCanHelpIsLost) {
    Board* board = play(24); // R Y B: no two pieces could ever join
    step(2);
    EXPECT_TRUE(mLevel->mFailed);
    EXPECT_EQ(board->mVerdict, Board::VERDICT_LOST);
}

TEST_F(TurnTest, ADeadBoardShufflesItsPiecesIntoANewLayout) {
    std::srand(3);
    Board* board = play(25); // R Y B over Y B R: nothing to tap, but shuffling may help
    const std::vector<CandyAndTargetID> before = layout();
    step();
    EXPECT_TRUE(board->mShuffling);
    EXPECT_EQ(board->mState, Board::BOARD_BUSY);
    step(90);
    EXPECT_FALSE(board->mShuffling);
    std::vector<CandyAndTargetID> after = layout();
    EXPECT_NE(after, before);
    std::vector<CandyAndTargetID> sortedBefore = before;
    std::sort(sortedBefore.begin(), sortedBefore.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, sortedBefore);
    expectConsistent();
}

TEST_F(TurnTest, ATimeBombAtZeroLosesTheLevelWithMovesLeft) {
    // R r c Y made Y b Y Y: a blue time bomb with one move left beside a yellow pair.
    Board* board = play(8);
    auto* bomb = dynamic_cast<TimeBombCandySprite*>(board->getCandy(0, 1));
    ASSERT_NE(bomb, nullptr);
    bomb->setType(TIME_BOMB_BLUE);
    bomb->setTime(1);
    board->getCandy(0, 0)->setType(CANDY_YELLOW);
    board->getCandy(0, 2)->setType(CANDY_YELLOW);
    tap(0, 2);
    for (int frame = 0; frame < 240 && !mLevel->mFailed; ++frame) {
        step();
    }
    ASSERT_TRUE(mLevel->mFailed);
    // From the frame it goes off, before the verdict comes, no touch is taken.
    EXPECT_TRUE(GameState::_isEnded);
    step(240);
    EXPECT_GT(mLevel->mCurMoveCount, 0);
    EXPECT_EQ(board->mVerdict, Board::VERDICT_LOST);
}

TEST_F(TurnTest, EveryMoveOfAGameLeavesAFullAndConsistentBoard) {
    std::srand(11);
    Board* board = play(27); // 6 × 6, refilled from the top row, four colours
    ASSERT_TRUE(settle());
    const int cells = board->mRows * board->mCols;
    for (int move = 0; move < 30 && board->mVerdict == Board::VERDICT_NONE; ++move) {
        SCOPED_TRACE("move " + std::to_string(move));
        int row = 0;
        int col = 0;
        ASSERT_TRUE(findMove(row, col));
        const int moves = mLevel->mCurMoveCount;
        tap(row, col);
        EXPECT_EQ(mLevel->mCurMoveCount, moves - 1);
        ASSERT_TRUE(settle());
        EXPECT_EQ(pieceCount(), cells);
        expectConsistent();
    }
}

} // namespace
