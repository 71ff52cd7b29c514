/*
 * Decides when the first board has nothing left to give the level's targets, and then hands over
 * to the second one. checkForBoardSwitch is the gate: it asks isBoardDone, which runs
 * getCandyCount on the open targets that play alone cannot feed, and then checkSecondBoard, which
 * remembers its answer until reset. When both agree, the board is marked switched and busy, and a
 * chain of timed actions ends by calling the board's mOnSwitchBoard.
 */
#include "board/BoardSwitch.h"

#include "board/Board.h"
#include "board/Cell.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/JumpBy.h"
#include "engine/action/Sequence.h"
#include "engine/action/Show.h"
#include "engine/core/RefCounted.h"
#include "level/Level.h"
#include "pieces/CandySprite.h"
#include "play/TargetBar.h"

#include <functional>

namespace {

// A range test, so it relies on the crate ids lying next to each other in CandyAndTargetID.
bool isCrate(CandyAndTargetID id) {
    return id >= NORMAL_BLOCK_1 && id <= NORMAL_BLOCK_3;
}

bool isLetter(CandyAndTargetID id) {
    return id == LETTER_1 || id == LETTER_2;
}

// Targets that play feeds on any board: colours and the special pieces.
bool isServedByPlay(CandyAndTargetID target) {
    return (target >= CANDY_RED && target <= CANDY_ORANGE) ||
           (target >= COLOR_PIECE_RED && target <= COLOR_PIECE_ORANGE) ||
           (target >= BOMB_PIECE && target <= LINE_V);
}

} // namespace

int BoardSwitch::getCandyCount(CandyAndTargetID target) const {
    int count = 0;
    for (int row = 0; row < mBoard.mRows; ++row) {
        for (int col = 0; col < mBoard.mCols; ++col) {
            const Cell* cell = mBoard.mCells[row][col];
            // A blank cell is skipped whole: neither a piece nor a layer on it can hold the switch
            // back.
            if (!cell || cell->mIsBlank) {
                continue;
            }
            if (const CandySprite* piece = mBoard.mCandies[row][col]) {
                const CandyAndTargetID kind = piece->type;
                count += countsTowardTarget(kind, target) ? 1 : 0;
                count += isCrate(kind) && isCrate(target) ? 1 : 0;
                count += isLetter(kind) && isLetter(target) ? 1 : 0;
            }
            // The cell's own layers are counted outside the piece test, so an iced cell without a
            // piece still counts. Each kind adds 1 however thick it is: three layers of ice give
            // 1, not 3.
            count += cell->mBubble > 0 && target == BUBBLE ? 1 : 0;
            count += cell->mWiredLayers > 0 && (target == WIRED_1 || target == WIRED_2) ? 1 : 0;
            count += cell->mIceLayers > 0 && target >= FROZEN_1 && target <= FROZEN_3 ? 1 : 0;
        }
    }
    return count;
}

// Without a level the answer is false, so nothing switches; a level with no open target gives true
// at once.
bool BoardSwitch::isBoardDone() const {
    const Level* level = mBoard.mLevel;
    if (!level) {
        return false;
    }
    for (int i = 0; i < level->mTargetCount && i < Level::MAX_TARGETS; ++i) {
        const LevelTarget& target = level->mCurTargets[i];
        // The board scan comes last because it visits the whole grid. An open ice target with one
        // iced cell left gives a count of 1 and keeps the board; an open red target is passed over
        // without a scan.
        if (target.count > 0 && !isServedByPlay(target.id) && getCandyCount(target.id) > 0) {
            return false;
        }
    }
    return true;
}

bool BoardSwitch::hasPlayableBoard(const Level& level, int index) {
    if (index < 0 || index >= level.mBoardCount || index >= Level::MAX_BOARDS) {
        return false;
    }
    // The level's sizes are capped by the grid's, so an oversized board is searched only as far as
    // the grid reaches.
    for (int row = 0; row < level.mBoardHeight[index] && row < GRID_ROWS; ++row) {
        for (int col = 0; col < level.mBoardWidth[index] && col < GRID_COLS; ++col) {
            const Cell* cell = level.getCell(row, col, index);
            if (cell && !cell->mIsBlank) {
                return true;
            }
        }
    }
    return false;
}

void BoardSwitch::reset() {
    mSecondBoardChecked = false;
    mSecondBoardPlayable = false;
}

// The flag is set on the first call, so later idle frames get the stored answer and the warnings
// are not repeated. mLevel must not be null here; checkForBoardSwitch tests it first.
bool BoardSwitch::checkSecondBoard() {
    if (mSecondBoardChecked) {
        return mSecondBoardPlayable;
    }
    mSecondBoardChecked = true;
    const Level& level = *mBoard.mLevel;
    mSecondBoardPlayable = hasPlayableBoard(level, 1);
    if (!mSecondBoardPlayable) {
        mBoard.warn("the level has %d boards but its second one has no playable square: the "
                    "level goes on on this board",
                    level.mBoardCount);
    } else if (level.mBoardHeight[1] != level.mBoardHeight[0] ||
               level.mBoardWidth[1] != level.mBoardWidth[0]) {
        mBoard.warn("the second board is %d rows by %d columns, this one %d by %d: it is shown "
                    "at its own size",
                    level.mBoardHeight[1], level.mBoardWidth[1], level.mBoardHeight[0],
                    level.mBoardWidth[0]);
    }
    return mSecondBoardPlayable;
}

void BoardSwitch::checkForBoardSwitch() {
    const Level* level = mBoard.mLevel;
    // Order matters: level is tested before it is used, and the cheap tests come before the board
    // scan. checkSecondBoard stands last so that its warnings appear only when a switch is really
    // due.
    if (mBoard.mBoardIndex != 0 || mBoard.mBoardSwitched || !level || level->mBoardCount < 2 ||
        !mBoard.mOnSwitchBoard || mBoard.mState == Board::BOARD_BUSY || level->isSuccess() ||
        level->isEnded() || !isBoardDone() || !checkSecondBoard()) {
        return;
    }
    // Set before the actions start, so a later check cannot queue a second request during the
    // announcement.
    mBoard.mBoardSwitched = true;
    mBoard.mState = Board::BOARD_BUSY;
    RefPtr<Board> board(&mBoard);
    CallFunc* request = CallFunc::create([board] {
        // A copy: the scene forgets the leaving board's callback while it runs.
        const std::function<void()> switchBoard = board->mOnSwitchBoard;
        if (switchBoard) {
            switchBoard();
        }
    });
    TextLabel* step = TargetBar::getInstance()->mStepLabel;
    if (!step) {
        // Without a label the board waits the same time as the announcement takes: 1.5 + 1.1 + 1.3
        // = 3.9 seconds.
        mBoard.runAction(Sequence::create(
            {DelayTime::create(STEP_DELAY + STEP_JUMP_SECONDS + STEP_HOLD), request}));
        return;
    }
    step->setString(STEP_TEXT);
    step->runAction(Sequence::create(
        {DelayTime::create(STEP_DELAY), Show::create(),
         JumpBy::create(STEP_JUMP_SECONDS, Vec2(0.0f, 0.0f), STEP_JUMP_HEIGHT, STEP_JUMPS),
         DelayTime::create(STEP_HOLD), request}));
}
