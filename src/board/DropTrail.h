// DropTrail: the cells the drop planner has taken a piece out of since anything else
// last moved it.
//
// Where lanes feed each other in a circle (two cells that are each other's diagonal
// source, or a ring of lanes), a hole in the circle can only be filled by a piece that
// left it, and the planner would carry the pieces round for ever: the board would never
// come to rest. A piece is never planned back into a cell on its trail. On boards whose
// lanes never lead back (every board that flows one way) no piece meets its own trail.
// A piece moved by anything but the planner (a belt, a shuffle) starts a new trail, so
// only the planner's own circles are cut.
//
// Plain data, kept by each piece, read and written only by the planner.
#pragma once

#include "board/Cell.h"
#include "board/IntVec2.h"

#include <bitset>

struct DropTrail {
    IntVec2 at; // where the planner last put the piece (none: never yet)
    std::bitset<GRID_ROWS * GRID_COLS> left;

    static int indexOf(IntVec2 square) { return square.row * GRID_COLS + square.col; }
    static bool isOnGrid(IntVec2 square) {
        return square.row >= 0 && square.row < GRID_ROWS && square.col >= 0 &&
               square.col < GRID_COLS;
    }

    // Whether the piece, planned on `from`, may not be planned into `to`.
    bool forbids(IntVec2 from, IntVec2 to) const {
        return !at.isNone() && from == at && isOnGrid(to) && left.test(indexOf(to));
    }

    // The planner moves the piece from `from` (none: a new piece) to `to`.
    void record(IntVec2 from, IntVec2 to) {
        if (from.isNone() || from != at) {
            left.reset();
        }
        if (isOnGrid(from)) {
            left.set(indexOf(from));
        }
        at = to;
    }
};
