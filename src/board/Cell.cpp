#include "board/Cell.h"

#include "pieces/CandySprite.h"

#include <cstdlib>

void Cell::init() {
    // A list made for an earlier board is kept, emptied; a new one waits until a board
    // binds the cell, since a level resets all 450 of its cells on every decode.
    std::unique_ptr<List<CandySprite*>> covers = std::move(mCovers);
    *this = Cell();
    if (covers) {
        covers->clear();
        mCovers = std::move(covers);
    }
}

void Cell::clearBoardState() {
    mUp = nullptr;
    mLeft = nullptr;
    mRight = nullptr;
    mDown = nullptr;
    mCandy = nullptr;
    mNextCandy = nullptr;
    mSource = nullptr;
    mHitThisTurn = false;
    if (mCovers) {
        mCovers->clear();
    } else {
        mCovers = std::make_unique<List<CandySprite*>>(COVERS_CAPACITY);
    }
}

bool Cell::isNeighbor(const Cell* other) const {
    if (!other) {
        return false;
    }
    return std::abs(mRow - other->mRow) + std::abs(mCol - other->mCol) == 1;
}

bool Cell::onCandyExplosion(ExplosionReason reason) {
    if ((mIceLayers <= 0 && mWiredLayers <= 0 && mBubble <= 0) || !mCovers || mCovers->isEmpty()) {
        return false;
    }
    const int32_t top = mCovers->getCount() - 1;
    CandySprite* cover = (*mCovers)[top];
    const CandyAndTargetID kind = cover->type;
    if (kind == WIRED_1 || kind == WIRED_2) {
        mWiredLayers = mWiredLayers > 0 ? mWiredLayers - 1 : 0;
        mCoverCount = mCoverCount > 0 ? mCoverCount - 1 : 0;
    } else if (kind >= FROZEN_1 && kind <= FROZEN_3) {
        mIceLayers = mIceLayers > 0 ? mIceLayers - 1 : 0;
        mCoverCount = mCoverCount > 0 ? mCoverCount - 1 : 0;
    } else if (kind == BUBBLE) {
        mBubble = mBubble > 0 ? mBubble - 1 : 0;
    }
    const bool accepted = cover->explode(reason, PIECE_NONE);
    // The kind before the hit decides: a cover on its last layer is gone once it accepts.
    if (accepted && (kind == FROZEN_1 || kind == BUBBLE || kind == WIRED_1)) {
        mCovers->removeAt(top);
    }
    return accepted;
}

void Cell::onNeighborCandyExplosion(CandyAndTargetID kind) {
    CandySprite* piece = mCandy;
    if (!piece || !piece->cell || mHitThisTurn) {
        return;
    }
    // A two-by-two piece answers for the covers of its own (top-left) cell.
    const Cell* home = piece->cell;
    const bool uncovered = home->mIceLayers <= 0 && home->mWiredLayers <= 0;
    if (piece->isExplodableByNeighbor() && uncovered) {
        if (piece->type == GOLD_BOX && isSpecialCandy(kind)) {
            return;
        }
        mHitThisTurn = true;
        piece->explode(REASON_NEIGHBOR, piece->type);
        return;
    }
    if (piece->isExplodableByNeighborColorCandy() && uncovered &&
        (piece->type == BOOK_SHELF ||
         (isColoredCandy(kind) && getCandyColor(kind) == getCandyColor(piece->type)))) {
        mHitThisTurn = true;
        piece->explode(REASON_NEIGHBOR, kind);
        return;
    }
    if (!piece->isExplodableByNeighbor() && mIceLayers > 0) {
        onCandyExplosion(REASON_NEIGHBOR);
    }
}

void Cell::propagateToNeighbors() {
    const CandyAndTargetID kind = mCandy ? mCandy->type : PIECE_NONE;
    Cell* neighbors[] = {mUp, mLeft, mDown, mRight};
    for (Cell* neighbor : neighbors) {
        if (neighbor) {
            neighbor->onNeighborCandyExplosion(kind);
        }
    }
}

int Cell::initWithValue(int row, int col, int cellCode, int pieceCode) {
    init();
    mRow = row;
    mCol = col;
    return decodeCellCode(cellCode) | decodePieceCode(pieceCode);
}

int Cell::decodeCellCode(int code) {
    if (code < 0) {
        mIsBlank = true;
        return DECODE_BAD_CELL_CODE;
    }
    const int q = code / 100000000;
    const int d = code % 100000000;
    const int kind = d % 10;
    int result = DECODE_OK;

    mMoveKind = q % 3;
    if (q / 3 >= 1) {
        mInTutorial = true;
        mTutorialStep = q / 3 - 1;
    }

    if (kind == 1 || kind == 2) {
        // A blank has no lane: whatever its other digits say is not a tile or a direction.
        mIsBlank = true;
        mIsPassable = kind == 1;
        return d / 1000 % 100 != 0 ? result | DECODE_BLANK_TILE : result;
    }
    mHasSource = kind == 3 || kind == 5;
    mHasExit = kind == 4;

    mConveyorKind = d / 1000 % 100;
    if (mConveyorKind > MAX_CONVEYOR_KIND) {
        mConveyorKind = 0;
        result |= DECODE_BAD_CELL_CODE;
    }
    mFlowDirection = d / 100000 % 100;
    if (mFlowDirection > FLOW_RIGHT) {
        mFlowDirection = FLOW_DOWN;
        result |= DECODE_BAD_CELL_CODE;
    }
    return result;
}

int Cell::decodePieceCode(int code) {
    if (code < 0) {
        return DECODE_BAD_PIECE_CODE;
    }
    const int g = code / 1000 % 1000;
    int result = DECODE_OK;

    mCandyType = code % 1000;
    if (mCandyType != NO_CANDY && !isKnownCandyType(mCandyType)) {
        mCandyType = PIECE_NONE;
        result |= DECODE_BAD_PIECE_CODE;
    }
    mWiredLayers = g / 81;
    if (mWiredLayers > MAX_WIRED_LAYERS) {
        mWiredLayers = MAX_WIRED_LAYERS;
        result |= DECODE_BAD_PIECE_CODE;
    }
    mIceLayers = g % 81 / 9;
    if (mIceLayers > MAX_ICE_LAYERS) {
        mIceLayers = MAX_ICE_LAYERS;
        result |= DECODE_BAD_PIECE_CODE;
    }
    mBubble = g % 9 > 2 ? 1 : 0;
    mCoverCount = mWiredLayers + mIceLayers;
    mBombTime = code / 1000000;
    const bool timeBomb = mCandyType >= TIME_BOMB_RED && mCandyType <= TIME_BOMB_ORANGE;
    if (timeBomb && (mBombTime < 1 || mBombTime > MAX_BOMB_TIME)) {
        // A bomb nobody gave a count would go off after the first move, and the bomb's
        // face has room for two digits: either way it gets the most it can show.
        mBombTime = MAX_BOMB_TIME;
        result |= DECODE_BAD_PIECE_CODE;
    }
    return result;
}
