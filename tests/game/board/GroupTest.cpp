#include "MoveFixture.h"
#include "board/GroupFinder.h"

#include <string>

namespace {

class GroupTest : public MoveFixture {};

// One tap on a level of moves.json: what the group was and what it left on the tapped cell.
const struct ShapeCase {
    const char* name;
    int level;
    int row;
    int col;
    bool accepted;               // the press selected a group
    int groupSize;               // pieces of that group
    CandyAndTargetID leftBehind; // on the tapped cell once the board rests; -1: not checked
} shapeCases[] = {
    {"a single piece", 0, 1, 1, false, 0, -1},
    {"a pair", 1, 2, 0, true, 2, -1},
    {"an L of four, not the red beyond", 2, 2, 1, true, 4, -1},
    {"four in a row leave nothing: the purple above falls in", 32, 9, 0, true, 4, CANDY_PURPLE},
    {"a ring of eight around a hole: a bomb", 3, 2, 1, true, 8, BOMB_PIECE},
    {"two pieces either side of a blank", 4, 0, 0, false, 0, -1},
    {"five: a line piece", 5, 1, 2, true, 5, LINE_H},
    {"six: still a line piece, not a bomb", 32, 6, 0, true, 6, LINE_H},
    {"seven: a bomb", 6, 1, 3, true, 7, BOMB_PIECE},
    {"nine: the colour piece of red", 7, 2, 1, true, 9, COLOR_PIECE_RED},
    {"plain, time bomb and chameleon of one colour", 8, 0, 0, true, 3, -1},
    {"not past a piece under ice", 9, 0, 0, false, 0, -1},
    {"through a piece under a wire cage", 10, 0, 0, true, 3, -1},
};

TEST_F(GroupTest, ATapSelectsTheGroupOfItsShapeAndLeavesWhatItsSizeCallsFor) {
    for (const ShapeCase& c : shapeCases) {
        SCOPED_TRACE(c.name);
        Board* board = play(c.level);
        CandySprite* touched = board->getCandy(c.row, c.col);
        ASSERT_NE(touched, nullptr);
        const int moves = mLevel->mCurMoveCount;

        touch(TouchPhase::Began, screenPoint(c.row, c.col));
        if (c.accepted) {
            ASSERT_EQ(board->mPendingGroups.getCount(), 1);
            const CandyList* group = board->mPendingGroups[0];
            EXPECT_EQ(group->mCandies.getCount(), c.groupSize);
            EXPECT_EQ(group->mCandies[0], touched);
            for (const CandySprite* piece : group->mCandies) {
                EXPECT_EQ(piece->getOpacity(), 200);
                EXPECT_FLOAT_EQ(piece->getScale(), 0.9f * board->mScale);
            }
        } else {
            EXPECT_TRUE(board->mPendingGroups.isEmpty());
        }
        touch(TouchPhase::Ended, screenPoint(c.row, c.col));
        if (!c.accepted) {
            // The refusal wiggle is swinging; the piece stays where it is.
            EXPECT_GT(std::abs(touched->getRotation()), 1.0f);
            EXPECT_EQ(board->getCandy(c.row, c.col), touched);
        }
        EXPECT_EQ(mLevel->mCurMoveCount, moves - (c.accepted ? 1 : 0));
        ASSERT_TRUE(settle());
        if (!c.accepted) {
            EXPECT_FLOAT_EQ(touched->getRotation(), 0.0f);
        }
        if (c.leftBehind == LINE_H) {
            EXPECT_TRUE(kindAt(c.row, c.col) == LINE_H || kindAt(c.row, c.col) == LINE_V)
                << kindAt(c.row, c.col);
        } else if (c.leftBehind != -1) {
            EXPECT_EQ(kindAt(c.row, c.col), c.leftBehind);
        }
        expectConsistent();
        board->removeFromParent();
        mBar->removeFromParent();
    }
}

TEST_F(GroupTest, ABoardWhoseFormingPieceIsGoneIsNotBusyForEver) {
    Board* board = play(5); // five reds in the bottom row
    CandySprite* touched = board->getCandy(1, 2);
    tap(1, 2);
    step();
    EXPECT_EQ(board->mState, Board::BOARD_BUSY);
    // Something takes the piece away before it turns into the line piece.
    board->unbindCandy(touched->cell, touched);
    touched->explode(REASON_SPECIAL, PIECE_NONE);
    ASSERT_TRUE(settle());
    EXPECT_EQ(board->mState, Board::BOARD_READY);
    expectConsistent();
}

TEST_F(GroupTest, SpecialPiecesJoinOnlyTheirDirectSpecialNeighbours) {
    // H X V R over B Y B Y: the line's fill takes the bomb, not the second line beyond it.
    Board* board = play(11);
    GroupFinder& finder = board->getGroupFinder();
    List<CandySprite*> group;
    finder.collectGroup(0, 0, group);
    ASSERT_EQ(group.getCount(), 2);
    EXPECT_EQ(group[1]->type, BOMB_PIECE);
    EXPECT_TRUE(GroupFinder::canBeExplode(group));

    // A plain piece beside a line piece collects nothing of it.
    group.clear();
    finder.collectGroup(0, 3, group);
    EXPECT_EQ(group.getCount(), 1);
    EXPECT_FALSE(GroupFinder::canBeExplode(group));

    // A lone special piece is a move even when no coloured group is left.
    EXPECT_TRUE(finder.canExplodeCandies());
    group.clear();
    finder.collectGroup(0, 2, group);
    EXPECT_EQ(group.getCount(), 2);
}

TEST_F(GroupTest, ACageLosesALayerAndKeepsItsPieceWhileTheRestOfTheGroupGoes) {
    Board* board = play(10);
    CandySprite* caged = board->getCandy(0, 1);
    tap(0, 0);
    ASSERT_TRUE(settle());
    EXPECT_EQ(board->getCell(0, 1)->mWiredLayers, 0);
    EXPECT_EQ(board->getCandy(0, 1), caged);
    EXPECT_EQ(board->getCandy(0, 0), nullptr);
    EXPECT_EQ(board->getCandy(0, 2), nullptr);
    expectConsistent();
}

TEST_F(GroupTest, CollectorsWalkTheBoardRowByRowAndMeetACupInEachOfItsCells) {
    Board* board = play(30); // a cup on the top two rows
    List<CandySprite*> found;
    EXPECT_EQ(board->getAliveCandies(CUP, found), 4);
    EXPECT_EQ(found[0], found[3]);
    board->removeFromParent();
    mBar->removeFromParent();

    Board* other = play(26); // R R Y over B B Y
    List<CandySprite*> reds;
    EXPECT_EQ(other->getAliveCandies([](CandyAndTargetID id) { return id == CANDY_RED; }, reds), 2);
    reds[0]->dead = true;
    List<CandySprite*> again;
    EXPECT_EQ(other->getAliveCandies(CANDY_RED, again), 1);
    EXPECT_EQ(other->getAliveCandies2([](CandySprite* piece) { return piece->dead; }, again), 1);
    reds[0]->dead = false;
}

} // namespace
