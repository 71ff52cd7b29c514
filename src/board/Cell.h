// Cell: one square of a board: what the level file says of it, and what the board puts on
// it during play.
//
// The Level owns every Cell (10 rows × 9 columns × 5 boards); the board only points at
// the cells of the board it shows, links them to their neighbours and binds pieces, covers
// and its spawn points to them. Those board-written fields (neighbours, pieces, covers,
// source, hit flag) are only meaningful while that board lives: the board clears them
// when it is built, and a Cell never dereferences them on its own except through the
// operations below, which the live board calls.
//
// The level file gives each square two decimal codes, decoded by initWithValue:
//   cell code  = Q × 10^8 + d, with kind = d % 10 (0, 6-9 square, 1 blank that falling
//                pieces pass, 2 blank wall, 3/5 square with a spawn point, 4 exit square),
//                conveyor tile = d / 1000 % 100, flow direction = d / 100000 % 100,
//                moving-cell kind = Q % 3, tutorial step = Q / 3 - 1 when Q / 3 >= 1;
//   piece code = bombTime × 10^6 + g × 1000 + kind, with cage layers g / 81, ice layers
//                g % 81 / 9 and a bubble when g % 9 > 2.
//
// Ownership: the cell owns its covers list (not the cover pieces, which belong to their
// layers); mSource belongs to the board; mCandy, mNextCandy and the neighbours are plain
// pointers.
//
// Bad input: a code outside what the game can show never reaches the board. A negative
// cell code decodes as a wall blank, a negative piece code as a generated piece; an
// unknown piece kind becomes a generated piece, and a conveyor tile, flow direction or
// layer count past its range is clamped (tile and direction to 0, layers to the most the
// art has), and a time bomb whose start value is 0 or above 99 counts 99 moves.
// initWithValue reports which code needed mending, so that the level loader can name it
// in a warning; a belt tile on a blank square is dropped and reported so too. Cover
// counters never go below 0, whatever hits the cell.
#pragma once

#include "board/List.h"
#include "level/CandyAndTargetID.h"
#include "level/ExplosionReason.h"

#include <cstdint>
#include <memory>

class CandySource;
class CandySprite;

constexpr int GRID_ROWS = 10;
constexpr int GRID_COLS = 9;

class Cell {
public:
    // What initWithValue had to mend, as bits.
    enum DecodeResult : int {
        DECODE_OK = 0,
        DECODE_BAD_CELL_CODE = 1,
        DECODE_BAD_PIECE_CODE = 2,
        // A blank square's code carries a belt tile, which a blank cannot have.
        DECODE_BLANK_TILE = 4,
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
    // A time bomb counts 1..99 moves.
    static constexpr int32_t MAX_BOMB_TIME = 99;
    static constexpr int32_t COVERS_CAPACITY = 2;

    // Every field zero, false or none, at position (-1, -1), no cover.
    void init();
    // Resets the cell, then decodes both codes of square (row, col). Returns the
    // DecodeResult bits of the codes that were out of range and got mended.
    int initWithValue(int row, int col, int cellCode, int pieceCode);

    CandyAndTargetID getCandyType() const { return mCandyType; }

    // Forgets what a board put here (neighbours, pieces, covers, source, hit flag) and
    // keeps what the level file said; the covers list exists from then on. A board calls
    // it before it binds the cell.
    void clearBoardState();

    // Whether `other` is one of the four cells next to this one (by position).
    bool isNeighbor(const Cell* other) const;
    // Before a drop step: the piece that will stand here is, so far, the one that does.
    void resetForMove() { mNextCandy = mCandy; }
    // A hit on the cell's top cover: ice, then wire cage, then bubble. Lowers that cover's
    // counter and explodes the cover piece, which is taken off the list once its last
    // layer is gone. False, and nothing happens, when the cell has no cover.
    bool onCandyExplosion(ExplosionReason reason);
    // A piece of kind `kind` (0 for none) exploded next door: the piece here may break
    // (once a turn), or, when it does not react to neighbours, the ice over it does.
    void onNeighborCandyExplosion(CandyAndTargetID kind);
    // Tells the four neighbours, up, left, down, right, that this cell's piece exploded.
    void propagateToNeighbors();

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
    Cell* mUp = nullptr; // neighbours on the board, null at its edge
    Cell* mLeft = nullptr;
    Cell* mRight = nullptr;
    Cell* mDown = nullptr;
    // The piece on the square (a two-by-two piece is referenced from all four of its cells).
    CandySprite* mCandy = nullptr;
    // During a drop: the piece that will stand here once the step is played.
    CandySprite* mNextCandy = nullptr;
    // Cover pieces over the square, bottom first: bubble, wire cage, ice. Made when a
    // board binds the cell (clearBoardState); null before.
    std::unique_ptr<List<CandySprite*>> mCovers;
    bool mHasSource = false;        // a spawn point feeds this square (kinds 3 and 5)
    CandySource* mSource = nullptr; // that spawn point, owned by the board
    // The piece placed at the start: PIECE_NONE for a generated piece, NO_CANDY for none.
    CandyAndTargetID mCandyType = PIECE_NONE;
    int32_t mMoveKind = 0;     // moving-cell kind 0..2
    int32_t mCoverCount = 0;   // cage plus ice layers
    bool mHitThisTurn = false; // the piece here was already hit by a neighbour this turn
    bool mInTutorial = false;
    int32_t mTutorialStep = 0;

private:
    int decodeCellCode(int code);
    int decodePieceCode(int code);
};
