/*
 * Checks how a Cell unpacks the two integers a level file stores for each square, one describing
 * the square and one describing the piece on it. Two tables hold a code with the fields it must
 * decode to, and two loops feed each row to a fresh Cell through initWithValue, with the other
 * code left at 0 so that a complaint can come from one side alone. The result is a set of flag
 * bits, which the rows expect to be raised exactly when a value had to be replaced. The last test
 * decodes twice into one Cell to show that nothing carries over.
 */
#include "board/Cell.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// The units digit gives blank, passable, source and exit; the fields after those come from higher
// digits. For 9 * 1000 + 3, the 3 makes a spawn point and the 9 its conveyor kind.
struct CellCodeCase {
    const char* name;
    int code;
    bool blank;
    bool passable;
    bool source;
    bool exit;
    int conveyor;
    int flow;
    // Move kind and tutorial step share the part above 100000000, counted in threes: 4 is 1 * 3 +
    // 1, so move kind 1 and tutorial step 0, while 12 is 4 * 3 + 0, so no move kind and step 3.
    int moveKind;
    bool tutorial;
    int tutorialStep;
    // True when some group was out of range and fell back to a default; the other groups must
    // still decode, as in 4 * 100000 + 3, which loses its flow but stays a spawn point.
    bool mended;
};

// One row per family of the cell code's digit groups, then codes the game cannot show.
const CellCodeCase cellCodeCases[] = {
    {"plain square", 0, false, false, false, false, 0, 0, 0, false, 0, false},
    {"kinds 6 to 9 are squares too", 8, false, false, false, false, 0, 0, 0, false, 0, false},
    {"blank pieces pass through", 1, true, true, false, false, 0, 0, 0, false, 0, false},
    {"blank wall", 2, true, false, false, false, 0, 0, 0, false, 0, false},
    {"spawn point", 3, false, false, true, false, 0, 0, 0, false, 0, false},
    {"spawn point, second kind", 5, false, false, true, false, 0, 0, 0, false, 0, false},
    {"exit", 4, false, false, false, true, 0, 0, 0, false, 0, false},
    {"conveyor tile", 12 * 1000, false, false, false, false, 12, 0, 0, false, 0, false},
    {"conveyor on a spawn point", 9 * 1000 + 3, false, false, true, false, 9, 0, 0, false, 0,
     false},
    {"flow right", 3 * 100000, false, false, false, false, 0, 3, 0, false, 0, false},
    {"flow up into an exit", 1 * 100000 + 4, false, false, false, true, 0, 1, 0, false, 0, false},
    {"digits that carry nothing", 10000000 + 990, false, false, false, false, 0, 0, 0, false, 0,
     false},
    {"moving cell kind 1", 100000000, false, false, false, false, 0, 0, 1, false, 0, false},
    {"moving cell kind 2", 200000000, false, false, false, false, 0, 0, 2, false, 0, false},
    {"tutorial step 0 on a moving cell", 400000000, false, false, false, false, 0, 0, 1, true, 0,
     false},
    {"tutorial step 3", 1200000000, false, false, false, false, 0, 0, 0, true, 3, false},
    {"a blank ignores its lane digits", 312 * 1000 + 1, true, true, false, false, 0, 0, 0, false, 0,
     false},
    {"negative code", -7, true, false, false, false, 0, 0, 0, false, 0, true},
    {"conveyor tile past 12", 13 * 1000, false, false, false, false, 0, 0, 0, false, 0, true},
    {"flow direction past 3", 4 * 100000 + 3, false, false, true, false, 0, 0, 0, false, 0, true},
    {"largest code", INT_MAX, false, false, false, false, 0, 0, 0, true, 6, true},
};

TEST(CellTest, DecodesEveryDigitGroupOfTheCellCode) {
    for (const CellCodeCase& c : cellCodeCases) {
        SCOPED_TRACE(c.name);
        Cell cell;
        const int result = cell.initWithValue(4, 7, c.code, 0);
        EXPECT_EQ(cell.mRow, 4);
        EXPECT_EQ(cell.mCol, 7);
        EXPECT_EQ(cell.mIsBlank, c.blank);
        EXPECT_EQ(cell.mIsPassable, c.passable);
        EXPECT_EQ(cell.mHasSource, c.source);
        EXPECT_EQ(cell.mHasExit, c.exit);
        EXPECT_EQ(cell.mConveyorKind, c.conveyor);
        EXPECT_EQ(cell.mFlowDirection, c.flow);
        EXPECT_EQ(cell.mMoveKind, c.moveKind);
        EXPECT_EQ(cell.mInTutorial, c.tutorial);
        EXPECT_EQ(cell.mTutorialStep, c.tutorialStep);
        EXPECT_EQ((result & Cell::DECODE_BAD_CELL_CODE) != 0, c.mended);
        // The piece code is 0 here, which is valid, so a bad cell code must not raise the piece
        // flag as well.
        EXPECT_EQ(result & Cell::DECODE_BAD_PIECE_CODE, 0);
    }
}

struct PieceCodeCase {
    const char* name;
    int code;
    CandyAndTargetID kind;
    int wired;
    int ice;
    int bubble;
    // Cages plus ice layers, without the bubble: 174 * 1000 has two cages, one ice layer and a
    // bubble, yet counts 3.
    int coverCount;
    int bombTime;
    bool mended;
};

// The last three digits are the kind, the next three the covers, and the rest the bomb count.
// Covers split by 81, 9 and 3: 174 is 2 * 81 + 1 * 9 + 3, hence two cages, one ice layer and a
// bubble. Too many layers are cut to 2 cages or 3 ice layers and flagged.
const PieceCodeCase pieceCodeCases[] = {
    {"generated piece", 0, PIECE_NONE, 0, 0, 0, 0, 0, false},
    {"no piece", 170, NO_CANDY, 0, 0, 0, 0, 0, false},
    {"plain purple", 5, CANDY_PURPLE, 0, 0, 0, 0, 0, false},
    {"time bomb of 3 under one ice layer", 3 * 1000000 + 9 * 1000 + 12, TIME_BOMB_YELLOW, 0, 1, 0,
     1, 3, false},
    {"two cages, one ice and a bubble", 174 * 1000, PIECE_NONE, 2, 1, 1, 3, 0, false},
    {"one cage", 81 * 1000 + 1, CANDY_RED, 1, 0, 0, 1, 0, false},
    {"three ice layers", 27 * 1000, PIECE_NONE, 0, 3, 0, 3, 0, false},
    {"bubble digit 2 is no bubble", 2 * 1000, PIECE_NONE, 0, 0, 0, 0, 0, false},
    {"bubble digit 3", 3 * 1000, PIECE_NONE, 0, 0, 1, 0, 0, false},
    {"image-only kinds are pieces", 84, 84, 0, 0, 0, 0, 0, false},
    {"orange bomb image is a piece", 56, 56, 0, 0, 0, 0, 0, false},
    {"negative code", -5, PIECE_NONE, 0, 0, 0, 0, 0, true},
    {"unknown kind", 999, PIECE_NONE, 0, 0, 0, 0, 0, true},
    {"a target kind is no piece", TARGET_BOOKS, PIECE_NONE, 0, 0, 0, 0, 0, true},
    {"three cages", 243 * 1000 + 1, CANDY_RED, 2, 0, 0, 2, 0, true},
    {"four ice layers", 36 * 1000 + 1, CANDY_RED, 0, 3, 0, 3, 0, true},
    {"largest code", INT_MAX, PIECE_NONE, 2, 3, 1, 5, 2147, true},
    // A bomb must count 1..99 moves; a count on any other piece is never read.
    {"time bomb of 99", 99 * 1000000 + 16, TIME_BOMB_ORANGE, 0, 0, 0, 0, 99, false},
    {"time bomb without a count", 11, TIME_BOMB_RED, 0, 0, 0, 0, 99, true},
    {"time bomb of 100", 100 * 1000000 + 11, TIME_BOMB_RED, 0, 0, 0, 0, 99, true},
    {"count on a plain piece", 100 * 1000000 + 1, CANDY_RED, 0, 0, 0, 0, 100, false},
};

TEST(CellTest, DecodesEveryDigitGroupOfThePieceCode) {
    for (const PieceCodeCase& c : pieceCodeCases) {
        SCOPED_TRACE(c.name);
        Cell cell;
        const int result = cell.initWithValue(0, 0, 0, c.code);
        EXPECT_EQ(cell.getCandyType(), c.kind);
        EXPECT_EQ(cell.mWiredLayers, c.wired);
        EXPECT_EQ(cell.mIceLayers, c.ice);
        EXPECT_EQ(cell.mBubble, c.bubble);
        EXPECT_EQ(cell.mCoverCount, c.coverCount);
        EXPECT_EQ(cell.mBombTime, c.bombTime);
        EXPECT_EQ((result & Cell::DECODE_BAD_PIECE_CODE) != 0, c.mended);
        EXPECT_EQ(result & Cell::DECODE_BAD_CELL_CODE, 0);
    }
}

TEST(CellTest, DecodingForgetsWhatTheCellHeldBefore) {
    Cell cell;
    // Sets a spawn point, flow 3, conveyor 12 and tutorial step 3, plus a red time bomb of 5 under
    // two cages, one ice layer and a bubble, so that each field checked below starts out non-zero.
    cell.initWithValue(1, 2, 1200000000 + 3 * 100000 + 12 * 1000 + 3,
                       5 * 1000000 + 174 * 1000 + 11);
    cell.initWithValue(3, 4, 0, 0);
    EXPECT_FALSE(cell.mHasSource);
    EXPECT_FALSE(cell.mInTutorial);
    EXPECT_EQ(cell.mConveyorKind, 0);
    EXPECT_EQ(cell.mFlowDirection, 0);
    EXPECT_EQ(cell.mCoverCount, 0);
    EXPECT_EQ(cell.mBubble, 0);
    EXPECT_EQ(cell.mBombTime, 0);

    // Unlike decoding, init also drops the position, and -1 marks a cell that has no place on a
    // board.
    cell.init();
    EXPECT_EQ(cell.mRow, -1);
    EXPECT_EQ(cell.mCol, -1);
}

} // namespace
