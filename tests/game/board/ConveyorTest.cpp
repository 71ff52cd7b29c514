// Belts, moving cells and the second board, on boards built from levels drawn in code:
// which cells the belts link into chains, how one belt turn moves the pieces in time
// and hands the board back, how a moving cell opens the blank beyond it (tile, roll,
// outline), and what the board counts for the second board. The driver's tests play the
// same on whole levels (tests/script/ConveyorTest.cpp).
#include "MoveFixture.h"
#include "board/BoardSwitch.h"
#include "board/BorderCell.h"
#include "board/ConveyorBelts.h"
#include "board/MovingCells.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Grid = std::vector<std::vector<int>>;

constexpr int WALL = 2;
constexpr int BELT = 1000; // a cell code's belt digits: kind × BELT

class ConveyorTest : public MoveFixture {
protected:
    // A level of one board (or two), given as its cell codes and piece codes, row by row;
    // the level owns it until the end of the test.
    Level* makeLevel(const Grid& cells, const Grid& pieces, const Grid& secondCells = {},
                     const Grid& secondPieces = {}) {
        auto level = std::make_unique<Level>();
        const Grid* boards[][2] = {{&cells, &pieces}, {&secondCells, &secondPieces}};
        level->mBoardCount = secondCells.empty() ? 1 : 2;
        for (int k = 0; k < level->mBoardCount; ++k) {
            const Grid& codes = *boards[k][0];
            const Grid& kinds = *boards[k][1];
            level->mBoardHeight[k] = static_cast<int>(codes.size());
            level->mBoardWidth[k] = codes.empty() ? 0 : static_cast<int>(codes[0].size());
            for (int row = 0; row < GRID_ROWS; ++row) {
                for (int col = 0; col < GRID_COLS; ++col) {
                    const bool inside =
                        row < level->mBoardHeight[k] && col < static_cast<int>(codes[row].size());
                    level->getCell(row, col, k)
                        ->initWithValue(row, col, inside ? codes[row][col] : WALL,
                                        inside ? kinds[row][col] : NO_CANDY);
                }
            }
        }
        level->mMoveCount = 20;
        level->mColorMask = Level::ALL_COLORS;
        level->mTargetCount = 1;
        level->mTargets[0] = {CANDY_RED, 99};
        level->reset();
        mLevels.push_back(std::move(level));
        return mLevels.back().get();
    }

    // A board for `level`, on the stage with its target bar, waiting for the player.
    Board* start(Level* level) {
        mLevel = level;
        mBoard = Board::create();
        mBoard->initWithLevel(level, 0);
        mScene->addChild(mBoard);
        mBar = TargetBar::create();
        mBar->initWithLevel(level);
        mScene->addChild(mBar);
        mBoard->mState = Board::BOARD_READY;
        return mBoard;
    }

    // Each chain as its cells' (row, column), upstream first.
    std::vector<std::vector<std::pair<int, int>>> chains() const {
        std::vector<std::vector<std::pair<int, int>>> result;
        for (const List<Cell*>* chain : mBoard->mConveyors) {
            result.emplace_back();
            for (const Cell* cell : *chain) {
                result.back().emplace_back(cell->mRow, cell->mCol);
            }
        }
        return result;
    }

    Vec2 centre(int row, int col) const { return mBoard->getCellCenter(row, col); }
};

using Chains = std::vector<std::vector<std::pair<int, int>>>;

const struct ChainCase {
    const char* name;
    Grid belts; // belt kinds, 0 for none, -1 for a wall
    Chains chains;
    bool warnsOffBoard;
} chainCases[] = {
    {"a clockwise ring of corners and straights",
     {{1, 12, 2}, {10, 0, 11}, {4, 9, 3}},
     {{{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}, {1, 0}}},
     false},
    {"the other way round, with the other four corners",
     {{5, 9, 6}, {11, 0, 10}, {8, 12, 7}},
     {{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}}},
     false},
    {"a lane found at its end still starts at its first cell",
     {{10, 0, 0}, {10, 0, 0}, {10, 0, 0}},
     {{{2, 0}, {1, 0}, {0, 0}}},
     true},
    {"a lane found in its middle, that turns twice",
     {{0, 0, 0}, {1, 12, 2}, {10, 0, 11}},
     {{{2, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 2}}},
     true},
    {"a lane that ends at a wall", {{12, 12, -1}, {0, 0, 0}, {0, 0, 0}}, {{{0, 0}, {0, 1}}}, false},
    {"tiles that face each other do not link",
     {{12, 9, 0}, {0, 0, 0}, {0, 0, 0}},
     {{{0, 0}}, {{0, 1}}},
     false},
    {"a turn links only into a tile that enters its way",
     {{12, 2, 0}, {0, 12, 0}, {0, 0, 0}},
     {{{0, 0}, {0, 1}}, {{1, 1}}},
     false},
};

TEST_F(ConveyorTest, BeltsLinkIntoLoopsAndLanesFromUpstreamToDownstream) {
    for (const ChainCase& c : chainCases) {
        SCOPED_TRACE(c.name);
        mWarnings.clear();
        Grid cells;
        Grid pieces;
        for (const auto& row : c.belts) {
            cells.emplace_back();
            pieces.emplace_back();
            for (int kind : row) {
                cells.back().push_back(kind < 0 ? WALL : kind * BELT);
                pieces.back().push_back(CANDY_RED + static_cast<int>(pieces.back().size()));
            }
        }
        start(makeLevel(cells, pieces));
        EXPECT_EQ(chains(), c.chains);
        EXPECT_EQ(warningsWith("leads off the board"), c.warnsOffBoard ? 1 : 0);
        mBoard->removeFromParent();
        mBar->removeFromParent();
    }
}

TEST_F(ConveyorTest, ATurnSlidesEveryPieceOnInTimeAndHandsTheBoardBack) {
    // A clockwise loop on the left (red, yellow, blue, green from the top left), a lane
    // of three on the right that ends at the edge, with its middle cell empty.
    start(makeLevel({{1 * BELT, 2 * BELT, WALL, 12 * BELT, 12 * BELT, 12 * BELT},
                     {4 * BELT, 3 * BELT, WALL, 0, 0, 0}},
                    {{CANDY_RED, CANDY_YELLOW, NO_CANDY, CANDY_PURPLE, NO_CANDY, CANDY_ORANGE},
                     {CANDY_GREEN, CANDY_BLUE, NO_CANDY, CANDY_RED, CANDY_RED, CANDY_YELLOW}}));
    step();
    CandySprite* red = mBoard->getCandy(0, 0);
    CandySprite* orange = mBoard->getCandy(0, 5);
    ASSERT_NE(red, nullptr);
    ASSERT_NE(orange, nullptr);

    EXPECT_EQ(mBoard->getConveyors().processWithConveyor(), 6);
    // The grid names the new cells at once; the pieces are still on their way.
    const Grid after = {
        {CANDY_GREEN, CANDY_RED, PIECE_NONE, CANDY_ORANGE, CANDY_PURPLE, PIECE_NONE},
        {CANDY_BLUE, CANDY_YELLOW, PIECE_NONE, CANDY_RED, CANDY_RED, CANDY_YELLOW}};
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 6; ++col) {
            EXPECT_EQ(kindAt(row, col), after[row][col]) << row << ", " << col;
        }
    }
    EXPECT_EQ(red->cell, mBoard->getCell(0, 1));
    EXPECT_EQ(red->moveState, CandySprite::MOVE_MOVING);
    EXPECT_EQ(mBoard->mState, Board::BOARD_BUSY);
    EXPECT_GE(mBoard->mCooldown, ConveyorBelts::TURN_COOLDOWN);
    // The last piece of the lane shows up at its first cell.
    EXPECT_EQ(orange->getPosition(), centre(0, 3));
    EXPECT_EQ(orange->getOpacity(), 0);

    step(7); // 7/60 s: not there yet
    EXPECT_EQ(red->moveState, CandySprite::MOVE_MOVING);
    EXPECT_LT(red->getPositionX(), centre(0, 1).x);
    step(); // 8/60 s > 0.13 s
    EXPECT_EQ(red->moveState, CandySprite::MOVE_REST);
    EXPECT_EQ(red->getPosition(), centre(0, 1));
    EXPECT_EQ(orange->getOpacity(), 255);
    EXPECT_EQ(mBoard->mState, Board::BOARD_READY);
    expectConsistent();
}

TEST_F(ConveyorTest, ATurnThatMovesNothingNeverMakesTheBoardBusy) {
    const struct {
        const char* name;
        Grid pieces;
        bool busy;
    } cases[] = {
        {"an empty belt", {{NO_CANDY, NO_CANDY}, {CANDY_RED, CANDY_RED}}, false},
        // 81 × 1000: one wire-cage layer.
        {"a caged cell holds the whole belt", {{CANDY_RED, 81 * 1000 + CANDY_BLUE}, {1, 1}}, false},
        // A time bomb that went off at this turn start holds the board.
        {"the board is busy already", {{CANDY_RED, CANDY_BLUE}, {1, 1}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(makeLevel({{12 * BELT, 12 * BELT}, {0, 0}}, c.pieces));
        const int state = c.busy ? Board::BOARD_BUSY : Board::BOARD_READY;
        mBoard->mState = state;
        const Grid before = {{kindAt(0, 0), kindAt(0, 1)}};
        EXPECT_EQ(mBoard->getConveyors().processWithConveyor(), 0);
        step(20);
        EXPECT_EQ(mBoard->mState, state);
        EXPECT_EQ(mBoard->mCooldown, 0.0f);
        EXPECT_EQ((Grid{{kindAt(0, 0), kindAt(0, 1)}}), before);
        mBoard->removeFromParent();
        mBar->removeFromParent();
    }
}

TEST_F(ConveyorTest, ASlideCutShortIsSettledAndTheBoardHandedBack) {
    start(makeLevel({{12 * BELT, 12 * BELT, 12 * BELT}}, {{CANDY_RED, CANDY_BLUE, NO_CANDY}}));
    step();
    ASSERT_EQ(mBoard->getConveyors().processWithConveyor(), 2);
    CandySprite* red = mBoard->getCandy(0, 1);
    ASSERT_NE(red, nullptr);
    // Something stops the slide halfway (nothing in the game does today).
    step(3);
    red->stopAllActions();
    step(static_cast<int>((ConveyorBelts::MOVE_SECONDS + ConveyorBelts::SETTLE_MARGIN) / kFrame) +
         1);
    EXPECT_EQ(red->moveState, CandySprite::MOVE_REST);
    EXPECT_EQ(red->getPosition(), centre(0, 1));
    EXPECT_EQ(mBoard->mState, Board::BOARD_READY);
    expectConsistent();
}

TEST_F(ConveyorTest, AMovingCellOpensTheBlankBeyondItWithItsTileRollAndOutline) {
    // Column 1 grows upwards from row 2 (moving kind 1 is Q = 1 in the cell code).
    constexpr int GROWS_UP = 100000000;
    start(
        makeLevel({{WALL, WALL, WALL}, {WALL, WALL, WALL}, {0, GROWS_UP, 0}, {0, 0, 0}, {0, 0, 0}},
                  {{NO_CANDY, NO_CANDY, NO_CANDY},
                   {NO_CANDY, NO_CANDY, NO_CANDY},
                   {CANDY_BLUE, CANDY_RED, CANDY_BLUE},
                   {CANDY_YELLOW, CANDY_RED, CANDY_GREEN},
                   {CANDY_GREEN, CANDY_GREEN, CANDY_YELLOW}}));
    MovingCells& moving = mBoard->getMovingCells();
    Sprite* roll = moving.getRoll(mBoard->getCell(2, 1));
    ASSERT_NE(roll, nullptr);
    EXPECT_EQ(frameOf(roll), MovingCells::ROLL_UP);
    EXPECT_NEAR(roll->getPositionX(), centre(2, 1).x, 0.01);
    EXPECT_NEAR(roll->getPositionY(),
                centre(2, 1).y + mBoard->mCellSize.height / 2 + MovingCells::ROLL_UP_RISE, 0.01);
    const size_t tiles = mBoard->mTileLayer->getChildrenCount();
    const size_t borders = mBoard->mBorderLayer->getChildrenCount();

    tap(2, 1);
    ASSERT_TRUE(settle());
    Cell* opened = mBoard->getCell(1, 1);
    EXPECT_FALSE(opened->mIsBlank);
    EXPECT_EQ(opened->mMoveKind, MovingCells::MOVE_UP);
    EXPECT_EQ(mBoard->mTileLayer->getChildrenCount(), tiles + 1);
    EXPECT_EQ(mBoard->mBorderLayer->getChildrenCount(), borders + 1);
    // The roll moved on to the new edge, and the cell below is framed as inside now.
    EXPECT_EQ(moving.getRoll(mBoard->getCell(2, 1)), nullptr);
    EXPECT_NE(moving.getRoll(opened), nullptr);
    int framed = 0;
    for (Node* child : mBoard->mBorderLayer->getChildren()) {
        auto* border = dynamic_cast<BorderCell*>(child);
        ASSERT_NE(border, nullptr);
        if (border->getPosition() == centre(2, 1)) {
            ++framed;
            EXPECT_EQ(border->getNeiborValue(0, 1), 0); // the cell above is playable
        }
        if (border->getPosition() == centre(1, 1)) {
            ++framed;
            EXPECT_EQ(border->getNeiborValue(0, -1), 0);
            EXPECT_EQ(border->getNeiborValue(-1, 0), 1);
            EXPECT_EQ(border->getNeiborValue(0, 1), 1);
        }
    }
    EXPECT_EQ(framed, 2);
    // Nothing can fall into it from the wall above; it waits empty until a move brings
    // the next opening.
    EXPECT_EQ(mBoard->getCandy(1, 1), nullptr);
    expectConsistent();
    // The opened square is a moving cell too: a hit on it opens the next one.
    EXPECT_TRUE(moving.onCellHit(opened));
    EXPECT_FALSE(mBoard->getCell(0, 1)->mIsBlank);
    EXPECT_EQ(moving.getRoll(opened), nullptr);
}

TEST_F(ConveyorTest, AnOpenedSquareTakesTheFlowOfItsOpenerAndNothingOfTheBlanksCodes) {
    // Row 1's moving cell grows the board downwards and lets its pieces flow up; the
    // blank under it says two ice layers in its piece code.
    constexpr int GROWS_DOWN = 200000000;
    constexpr int FLOWS_UP = 100000;
    start(makeLevel({{0, 0}, {GROWS_DOWN + FLOWS_UP, 0}, {1, WALL}},
                    {{CANDY_RED, CANDY_BLUE}, {CANDY_RED, CANDY_BLUE}, {2 * 9 * 1000, NO_CANDY}}));
    MovingCells& moving = mBoard->getMovingCells();
    Cell* opener = mBoard->getCell(1, 0);
    Cell* blank = mBoard->getCell(2, 0);
    ASSERT_TRUE(blank->mIsBlank);
    ASSERT_EQ(blank->mIceLayers, 2);
    ASSERT_NE(moving.getRoll(opener), nullptr);
    EXPECT_EQ(frameOf(moving.getRoll(opener)), MovingCells::ROLL_DOWN);

    EXPECT_TRUE(moving.onCellHit(opener));
    EXPECT_FALSE(blank->mIsBlank);
    EXPECT_EQ(blank->mFlowDirection, Cell::FLOW_UP);
    EXPECT_EQ(blank->mMoveKind, MovingCells::MOVE_DOWN);
    EXPECT_EQ(blank->mIceLayers + blank->mWiredLayers + blank->mBubble + blank->mCoverCount, 0);
    EXPECT_EQ(moving.getRoll(opener), nullptr);
    // At the board's bottom edge it can grow no further: no roll, nothing to open.
    EXPECT_EQ(moving.getRoll(blank), nullptr);
    EXPECT_FALSE(moving.onCellHit(blank));
    EXPECT_FALSE(moving.onCellHit(opener));
}

TEST_F(ConveyorTest, TheBoardCountsWhatTargetsStillNeedOnIt) {
    // A crate, a letter, a red piece under ice, a bubble over a blue one, a caged yellow,
    // a gold box (two by two).
    start(makeLevel({{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
                    {{NORMAL_BLOCK_2, LETTER_1, 9 * 1000 + CANDY_RED, 3 * 1000 + CANDY_BLUE},
                     {81 * 1000 + CANDY_YELLOW, GOLD_BOX, NO_CANDY, NO_CANDY},
                     {NO_CANDY, NO_CANDY, NO_CANDY, NO_CANDY}}));
    const BoardSwitch& board = mBoard->getBoardSwitch();
    const struct {
        CandyAndTargetID target;
        int count;
    } cases[] = {
        {NORMAL_BLOCK_1, 1}, {NORMAL_BLOCK_2, 2},
        {LETTER_2, 1},       {CANDY_RED, 1},
        {FROZEN_2, 1},       {BUBBLE, 1},
        {WIRED_1, 1},        {TARGET_GOLD_BOXES, 4},
        {CANDY_GREEN, 0},    {CUP, 0},
        {FIRE_HOUSE_1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(board.getCandyCount(c.target), c.count) << "target " << c.target;
    }
}

TEST_F(ConveyorTest, ASecondBoardNobodyCanPlayKeepsTheLevelOnTheFirstWithOneWarning) {
    start(makeLevel({{0, 0}}, {{CANDY_RED, CANDY_RED}}, {{WALL, WALL}}, {{NO_CANDY, NO_CANDY}}));
    int switches = 0;
    mBoard->mOnSwitchBoard = [&switches] { ++switches; };
    mLevel->mTargets[0] = mLevel->mCurTargets[0] = {NORMAL_BLOCK_1, 1};
    step(10);
    EXPECT_FALSE(mBoard->mBoardSwitched);
    EXPECT_EQ(mBoard->mState, Board::BOARD_READY);
    EXPECT_EQ(switches, 0);
    EXPECT_EQ(warningsWith("second one has no playable square"), 1);
}

TEST_F(ConveyorTest, ADoneFirstBoardAnnouncesTheSecondThenAsksForIt) {
    // Board 1 holds no crate; the crate target is board 2's.
    start(makeLevel({{0, 0}}, {{CANDY_RED, CANDY_RED}}, {{0, 0}}, {{NORMAL_BLOCK_1, CANDY_RED}}));
    mLevel->mTargets[0] = mLevel->mCurTargets[0] = {NORMAL_BLOCK_1, 1};
    int switches = 0;
    mBoard->mOnSwitchBoard = [&switches] { ++switches; };
    // The stand-in bar layout has no step label: give the bar one, hidden as its own is.
    TextLabel* step = TextLabel::create("Step 1/2", "", 30.0f);
    step->setVisible(false);
    mBar->addChild(step);
    mBar->mStepLabel = step;
    this->step();
    EXPECT_TRUE(mBoard->mBoardSwitched);
    // The leaving board takes nothing more.
    EXPECT_EQ(mBoard->mState, Board::BOARD_BUSY);
    EXPECT_EQ(step->getString(), BoardSwitch::STEP_TEXT);
    EXPECT_FALSE(step->isVisible());
    this->step(static_cast<int>(BoardSwitch::STEP_DELAY / kFrame) + 1);
    EXPECT_TRUE(step->isVisible());
    this->step(
        static_cast<int>((BoardSwitch::STEP_JUMP_SECONDS + BoardSwitch::STEP_HOLD) / kFrame) - 2);
    EXPECT_EQ(switches, 0);
    this->step(3);
    EXPECT_EQ(switches, 1);
    this->step(60);
    EXPECT_EQ(switches, 1);
}

TEST_F(ConveyorTest, NoSwitchWhileTheFirstBoardHoldsATargetOrTheLevelIsOver) {
    const struct {
        const char* name;
        LevelTarget target;
        int moves;
    } cases[] = {
        {"a crate still on the first board", {NORMAL_BLOCK_1, 1}, 20},
        {"the level is won", {NORMAL_BLOCK_2, 0}, 20},
        {"no moves left", {NORMAL_BLOCK_2, 1}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(makeLevel({{0, 0, 0}}, {{NORMAL_BLOCK_1, CANDY_RED, CANDY_RED}}, {{0, 0}},
                        {{NORMAL_BLOCK_2, CANDY_RED}}));
        mLevel->mTargets[0] = mLevel->mCurTargets[0] = c.target;
        mLevel->mCurMoveCount = c.moves;
        bool asked = false;
        mBoard->mOnSwitchBoard = [&asked] { asked = true; };
        step(300);
        EXPECT_FALSE(mBoard->mBoardSwitched);
        EXPECT_FALSE(asked);
        mBoard->removeFromParent();
        mBar->removeFromParent();
    }
}

} // namespace
