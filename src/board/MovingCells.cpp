/*
 * Turns a hit on a moving cell into one more playable square and keeps the roll sprites in step
 * with the cells. Everything hangs on one test, whether the neighbour in the growing direction is
 * still blank: it decides both if a hit opens a square and if a roll is drawn. Nothing is cached
 * here; the state lives in the board's cells and in the tags of the marker layer's children.
 */
#include "board/MovingCells.h"

#include "board/Board.h"
#include "board/Cell.h"
#include "engine/scene/Sprite.h"

namespace {

int rollTag(const Cell* cell) {
    // The stride is GRID_COLS, not the board's own column count, so tags stay distinct on narrower
    // boards: row 2, column 3 gives 1000 + 18 + 3 = 1021.
    return MovingCells::ROLL_TAG + cell->mRow * GRID_COLS + cell->mCol;
}

} // namespace

Cell* MovingCells::getOpenable(const Cell* cell) const {
    if (!cell || cell->mIsBlank) {
        return nullptr;
    }
    Cell* beyond = nullptr;
    if (cell->mMoveKind == MOVE_UP) {
        beyond = mBoard.getCell(cell->mRow - 1, cell->mCol);
    } else if (cell->mMoveKind == MOVE_DOWN) {
        beyond = mBoard.getCell(cell->mRow + 1, cell->mCol);
    }
    return beyond && beyond->mIsBlank ? beyond : nullptr;
}

Sprite* MovingCells::getRoll(const Cell* cell) const {
    if (!cell || !mBoard.mMarkerLayer) {
        return nullptr;
    }
    return dynamic_cast<Sprite*>(mBoard.mMarkerLayer->getChildByTag(rollTag(cell)));
}

void MovingCells::addRolls() {
    for (int row = 0; row < mBoard.mRows; ++row) {
        for (int col = 0; col < mBoard.mCols; ++col) {
            addRoll(mBoard.mCells[row][col]);
        }
    }
}

void MovingCells::addRoll(const Cell* cell) {
    if (!getOpenable(cell) || getRoll(cell)) {
        return;
    }
    const Vec2 centre = mBoard.getCellCenter(cell->mRow, cell->mCol);
    const float height = mBoard.mCellSize.height;
    const bool up = cell->mMoveKind == MOVE_UP;
    Sprite* roll = Sprite::createFromFrameName(up ? ROLL_UP : ROLL_DOWN);
    roll->setScale(mBoard.mScale);
    roll->setPosition(up ? Vec2(centre.x, centre.y + height / 2.0f + ROLL_UP_RISE)
                         : Vec2(centre.x, centre.y - ROLL_DOWN_DROP * height));
    roll->setTag(rollTag(cell));
    mBoard.mMarkerLayer->addChild(roll);
}

void MovingCells::addMoveCell(Cell* cell) {
    if (!cell) {
        return;
    }
    addRoll(cell);
    mBoard.addCellTile(cell->mRow, cell->mCol);
}

bool MovingCells::onCellHit(Cell* cell) {
    Cell* opened = getOpenable(cell);
    if (!opened) {
        return false;
    }
    // Has to be cleared before addMoveCell runs, since getOpenable refuses a blank cell and the
    // new square would get no roll.
    opened->mIsBlank = false;
    opened->mIsPassable = false;
    opened->mMoveKind = cell->mMoveKind;
    opened->mFlowDirection = cell->mFlowDirection;
    opened->mConveyorKind = 0;
    opened->mHasExit = false;
    opened->mHasSource = false;
    opened->mBubble = 0;
    opened->mIceLayers = 0;
    opened->mWiredLayers = 0;
    opened->mCoverCount = 0;
    opened->mCandy = nullptr;
    if (Sprite* roll = getRoll(cell)) {
        roll->removeFromParentAndCleanup(true);
    }
    addMoveCell(opened);
    mBoard.setBorders();
    return true;
}
