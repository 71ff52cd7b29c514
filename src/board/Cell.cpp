#include "board/Cell.h"

void Cell::init() {
    *this = Cell();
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
        return result;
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
    return result;
}
