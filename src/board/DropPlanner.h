// DropPlanner: gravity and refill, one drop step at a time.
//
// A drop step builds a map of the board (movable piece, empty, pass-through blank,
// blocked), then plans which piece will flow into every empty cell: first straight
// upstream along the cells' flow directions (through pass-through blanks, and from spawn
// points, whose new pieces queue 0.13 s apart), then, where nothing comes straight,
// diagonally past blockers. Each planned piece's route is recorded in its CandyPath
// (backwards: the first step is the last movement). startDrop then moves the planned
// pieces into their cells and starts their animations. Cups (2 × 2 drop items) fall as
// a block on a frame of their own, when one is on the board.
//
// Ownership: the planner points at the board that owns it and keeps one scratch path;
// pieces own their recorded paths.
//
// Lanes can feed each other in a circle (two cells each other's diagonal source, lanes
// flowing up and down side by side; a ring of lanes): a piece is never planned back into
// a cell it has left (DropTrail), so the pieces of a circle with a hole stop and the
// board comes to rest; the hole stays until something else fills it.
//
// Bad input: lanes whose flow directions form a loop, or diagonal sources that lead back
// to where they started, would make the upstream walks go round for ever: every walk is
// bounded by the number of cells of the board and gives up (no piece) past it. A spawn
// point that cannot make a piece gives none, and the cell waits for the next step.
#pragma once

#include "board/CandyPath.h"
#include "board/IntVec2.h"

#include <memory>

class Board;
class CandySprite;

class DropPlanner {
public:
    // Planning map values.
    enum MapValue : int {
        MAP_PIECE = 1,   // a movable piece that may leave the cell
        MAP_EMPTY = 0,   // wants a piece
        MAP_PASS = -1,   // a blank that falling pieces pass through
        MAP_BLOCKED = -2 // wall blank, covered cell, fixed piece or a cup
    };

    explicit DropPlanner(Board& board);

    // One drop step; true when a piece moved into a new cell (always on a cup frame).
    bool dropCandies();
    // Moves every planned piece into its cell; true when any moved.
    bool startDrop();
    // Rebuilds the map and resets every cell's next piece to its current one.
    void buildMap();
    int simulateVerticalDrop();
    int simulateDiagonalDrop();
    int simulate2x2VerticalDrop();
    // The piece that will flow into empty (row, col), its route appended to `path`.
    CandySprite* queryVerticalDrop(int row, int col, CandyPath& path);
    CandySprite* queryDiagonalDrop(int row, int col, CandyPath& path);
    // A cup occupies column `col` in `row` or a row above it.
    bool isUnderKettle(int row, int col) const;

private:
    CandySprite* queryDiagonalDrop(int row, int col, CandyPath& path, int depth);
    // The diagonal source (sourceRow, sourceCol) of an empty cell, tried on a copy of
    // `path`; `needBothSides` asks for both side cells to be open, else one.
    CandySprite* tryDiagonal(int row, int col, int sourceRow, int sourceCol, int direction,
                             bool needBothSides, CandyPath& path, int depth);
    // Claims the movable piece planned on (row, col) for the cell being filled; none when
    // that cell is on the piece's trail.
    CandySprite* claim(int row, int col);
    // Asks `query` for the piece that fills empty (row, col), the route in the scratch path.
    CandySprite* queryFor(int row, int col,
                          CandySprite* (DropPlanner::*query)(int, int, CandyPath&));
    // Makes `piece` the next piece of empty (row, col), its route ending with the scratch
    // path just queried.
    void planArrival(int row, int col, CandySprite& piece);
    // Runs `pass` until it plans nothing more.
    void runPasses(int (DropPlanner::*pass)());
    // Whether (row, col) is blocked on the map; off the board counts as blocked.
    bool isBlocked(int row, int col) const;

    Board& mBoard;
    std::unique_ptr<CandyPath> mScratch;
    IntVec2 mFilling;     // the empty cell the running query fills
    IntVec2 mClaimedFrom; // where the piece it found was planned (none: a new piece)
};
