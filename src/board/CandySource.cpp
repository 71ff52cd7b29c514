/*
 * Makes new pieces one cell upstream of the cell they feed. initWithCell has to come first,
 * because it sets the pointers and the position that spawnNewCandy relies on. reserveCandy makes
 * its piece through spawnNewCandy and also records it.
 */
#include "board/CandySource.h"

#include "board/Board.h"
#include "board/Cell.h"
#include "level/Level.h"
#include "pieces/CandyFactory.h"
#include "pieces/CandySprite.h"

CandySource::CandySource() {
    mReserved.reserve(RESERVED_CAPACITY);
}

void CandySource::initWithCell(Cell* cell, Board* board, Level* level) {
    mCell = cell;
    mBoard = board;
    mLevel = level;
    if (!cell || !board) {
        return;
    }
    const int row = cell->mRow;
    const int col = cell->mCol;
    switch (cell->mFlowDirection) {
    // Rows grow downwards, so a cell at row 0 that flows down gets its pieces at row -1, above the
    // grid.
    case Cell::FLOW_DOWN:
        mDirection = SPAWN_ABOVE;
        mSpawnPos = board->getCellCenter(row - 1, col);
        break;
    case Cell::FLOW_UP:
        mDirection = SPAWN_BELOW;
        mSpawnPos = board->getCellCenter(row + 1, col);
        break;
    case Cell::FLOW_RIGHT:
        mDirection = SPAWN_LEFT;
        mSpawnPos = board->getCellCenter(row, col - 1);
        break;
    case Cell::FLOW_LEFT:
        mDirection = SPAWN_RIGHT;
        mSpawnPos = board->getCellCenter(row, col + 1);
        break;
    // An unknown direction leaves mSpawnPos as it was.
    default:
        mDirection = SPAWN_ABOVE;
        break;
    }
}

CandySprite* CandySource::spawnNewCandy() {
    if (!mBoard || !mLevel || !mCell) {
        return nullptr;
    }
    CandySprite* piece =
        CandyFactory::spawnCandySprite(mLevel->generateNewDropCandy(mCell), mBoard);
    if (!piece) {
        return nullptr;
    }
    piece->setPosition(mSpawnPos);
    piece->setScale(mBoard->mScale);
    mBoard->addChildCandy(piece);
    return piece;
}

CandySprite* CandySource::reserveCandy() {
    CandySprite* piece = spawnNewCandy();
    // A failed spawn is not recorded, so getReservedCount counts real pieces and leaves no gap in
    // the queue.
    if (piece) {
        mReserved.add(piece);
    }
    return piece;
}
