// Cell: one square of a board, as the level file describes it.
//
// The Level owns every Cell (10 rows × 9 columns × 5 boards); the board only points at
// the cells of the board it shows.
//
// The level file gives each square two decimal codes, decoded by initWithValue:
//   cell code  = Q × 10^8 + d, with kind = d % 10 (0, 6-9 square, 1 blank that falling
//                pieces pass, 2 blank wall, 3/5 square with a spawn point, 4 exit square),
//                conveyor tile = d / 1000 % 100, flow direction = d / 100000 % 100,
//                moving-cell kind = Q % 3, tutorial step = Q / 3 - 1 when Q / 3 >= 1;
//   piece code = bombTime × 10^6 + g × 1000 + kind, with cage layers g / 81, ice layers
//                g % 81 / 9 and a bubble when g % 9 > 2.
//
// Bad input: a code outside what the game can show never reaches the board. A negative
// cell code decodes as a wall blank, a negative piece code as a generated piece; an
// unknown piece kind becomes a generated piece, and a conveyor tile, flow direction or
// layer count past its range is clamped (tile and direction to 0, layers to the most the
// art has). initWithValue reports which code needed mending, so that the level loader
// can name it in a warning.
#pragma once

#include "level/CandyAndTargetID.h"

#include <cstdint>

constexpr int GRID_ROWS = 10;
constexpr int GRID_COLS = 9;

class Cell {
public:
    // What initWithValue had to mend, as bits.
    enum DecodeResult : int {
        DECODE_OK = 0,
        DECODE_BAD_CELL_CODE = 1,
        DECODE_BAD_PIECE_CODE = 2,
    };

    enum FlowDirection : int32_t {
        FLOW_DOWN = 0,
        FLOW_UP = 1,
        FLOW_LEFT = 2,
        FLOW_RIGHT = 3,
    };

    static constexpr int32_t MAX_CONVEYOR_KIND = 12;
    static constexpr int32_t MAX_WIRED_LAYERS = 2;
    static constexpr int32_t MAX_ICE_LAYERS = 3;

    // Every field zero, false or none, at position (-1, -1).
    void init();
    // Resets the cell, then decodes both codes of square (row, col). Returns the
    // DecodeResult bits of the codes that were out of range and got mended.
    int initWithValue(int row, int col, int cellCode, int pieceCode);

    CandyAndTargetID getCandyType() const { return mCandyType; }

    int32_t mRow = -1;
    int32_t mCol = -1;
    bool mIsBlank = false;     // no square here (kinds 1 and 2)
    bool mIsPassable = false;  // a blank that falling pieces pass through (kind 1)
    int32_t mBubble = 0;       // 1 when a bubble covers the square
    int32_t mIceLayers = 0;    // 0..3
    int32_t mWiredLayers = 0;  // 0..2
    bool mHasExit = false;     // drop items leave the board here (kind 4)
    int32_t mBombTime = 0;     // start value of a time bomb placed here
    int32_t mConveyorKind = 0; // 0 none, 1..8 corners, 9 left, 10 up, 11 down, 12 right
    int32_t mFlowDirection = FLOW_DOWN;
    bool mHasSource = false; // a spawn point feeds this square (kinds 3 and 5)
    // The piece placed at the start: PIECE_NONE for a generated piece, NO_CANDY for none.
    CandyAndTargetID mCandyType = PIECE_NONE;
    int32_t mMoveKind = 0;   // moving-cell kind 0..2
    int32_t mCoverCount = 0; // cage plus ice layers
    bool mInTutorial = false;
    int32_t mTutorialStep = 0;

private:
    int decodeCellCode(int code);
    int decodePieceCode(int code);
};
