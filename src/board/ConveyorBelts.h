// ConveyorBelts: the belts drawn on a board's cells, which carry every piece on them one
// cell onward at the start of each turn.
//
// A belt tile (Cell::mConveyorKind 1..12) has the direction in which a piece enters it
// and the one in which it leaves. Two belt cells are linked when the first leaves towards
// the second and the second enters moving that way, so each cell has at most one
// successor and one predecessor, and the linked cells form chains: closed loops, or open
// lanes from a first cell to a last one. composeConveyorList builds the chains (the
// board's mConveyors) once per board; processWithConveyor runs one belt turn: each piece
// slides to the next cell of its chain in MOVE_SECONDS, and the piece on the last cell of
// an open lane goes back to the lane's first cell, where it fades in.
//
// Decisions a reader must know:
// - Every piece moves, fixed blockers too. Covers (ice, bubble) belong to the square, not
//   to the piece, and stay where they are; a wire cage anywhere on a chain holds the whole
//   chain still for the turn.
// - A two-by-two piece rides only when all four of its cells lie on chains that move this
//   turn and each of them hands it to its neighbour in one common direction, so the
//   block shifts by one cell as a whole. Otherwise every chain it stands on holds still
//   for the turn, and so do, in turn, chains that another such piece shares with those:
//   a block is never split or left half on a belt.
// - The grid changes at once: cells, the grid and the pieces' cells already name where
//   each piece is going while it slides, so the board's invariants hold at every frame;
//   only the pieces' moveState (MOVING) and the board's state (BUSY) tell that the belts
//   run. The board goes back to waiting for the player when the last piece arrives; a
//   turn in which no piece moves never makes the board busy at all, a board already busy
//   with something else (a time bomb going off) keeps its belts still, and should a piece's
//   slide be cut short (the piece taken off the board meanwhile), the board settles the
//   turn a moment after it should have ended, so it can never stay busy.
//
// Ownership: the belts point at the board that owns them; the chains are the board's
// (mConveyors, owned lists of cells the Level owns).
//
// Bad input: a lane whose last tile leads off the board is played as an open lane (its
// last piece goes back to its first cell), with one warning naming it. Tiles on blank
// squares never reach the board (the level loader drops them with a warning).
#pragma once

#include "board/Cell.h"
#include "engine/core/Vec2.h"

#include <cstddef>
#include <memory>
#include <vector>

class Board;
class CandySprite;

class ConveyorBelts {
public:
    // A piece's slide to the next cell, and the fade-in at the start of an open lane.
    static constexpr float MOVE_SECONDS = 0.13f;
    // Touches wait at least this long after the belts start.
    static constexpr float TURN_COOLDOWN = 0.23f;
    // After this much more than MOVE_SECONDS, a turn whose slides have not all ended is
    // settled by the board.
    static constexpr float SETTLE_MARGIN = 0.1f;

    explicit ConveyorBelts(Board& board) : mBoard(board) {}

    // The belt kind drawn on `cell`: 0 for a null or blank cell.
    static int getCellCType(const Cell* cell);
    // The cell a piece on `cell` moves to when it is linked (see the notes above), or null.
    Cell* getSuccessor(const Cell* cell) const;
    // The cell whose piece moves onto `cell` when linked, or null.
    Cell* getPredecessor(const Cell* cell) const;

    // Builds the board's chains from its cells, replacing any it had.
    void composeConveyorList();
    // One belt turn (see the notes above); returns the number of pieces set moving.
    int processWithConveyor();

private:
    struct Turn;

    // Whether any cell of chain `index` has a wire cage.
    bool isCaged(int index) const;
    // Which chains move this turn: not caged, and no two-by-two piece on them that cannot
    // ride (see the notes above).
    std::vector<bool> chooseMovingChains() const;
    // Whether two-by-two `piece` shifts as a whole on the moving chains; `chainOf` gives
    // each cell's chain (-1 for none).
    bool canCarryBlock(const CandySprite* piece, const std::vector<bool>& moving,
                       const int (*chainOf)[GRID_COLS]) const;
    // The cell after cell `i` of chain `index` (the first cell after the last).
    Cell* nextInChain(int index, int i) const;
    // Starts the slide of the piece of `turn`'s move `index` from `from` to its new cell.
    void startMove(const std::shared_ptr<Turn>& turn, size_t index, const Cell* from);
    // The piece of move `index` has arrived: its drawing order, its rest, and the board
    // back to the player once every piece has. `cutShort` also puts the piece where it
    // belongs, for a slide that never ended.
    void arrive(Turn& turn, size_t index, bool cutShort);
    // Where a resting piece stands: its cell's centre, or its block's.
    Vec2 getRestingPosition(const CandySprite* piece) const;
    // Sets or clears the cup marks of the block whose top-left cell is `home`.
    void markKettle(const Cell* home, bool marked);

    Board& mBoard;
};
