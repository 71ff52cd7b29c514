// MovingCells: squares that grow the board. When a piece explodes on a moving cell, the
// blank square beyond it (above for kind 1, below for kind 2) becomes playable, and is a
// moving cell of the same kind itself, so the board can keep growing that way.
//
// Decisions a reader must know:
// - An opened square takes the flow of the cell that opened it: a blank's own flow digits
//   are never read, and a square that grows the board in the way its pieces flow is
//   filled by them at the next drop. It starts empty, with no cover, exit or spawn point,
//   whatever the level file's codes for the blank said.
// - A roll at the board's edge marks where it can grow: one on each moving cell whose
//   blank beyond can still open, drawn in the marker layer (under the tiles, so only what
//   sticks out of the board shows). A cell that has opened its blank loses its roll to
//   the new one.
// - The tile the new square gets also opens the clip of the pieces there (the tile layer
//   is their stencil), and the outline is rebuilt around the new shape.
//
// Ownership: points at the board that owns it; rolls and tiles are nodes of the board's
// layers, found again by their tags.
//
// Bad input: a moving kind on a cell at the edge it would grow past, or with no blank
// beyond it, opens nothing and gets no roll.
#pragma once

class Board;
class Cell;
class Sprite;

class MovingCells {
public:
    enum MoveKind : int {
        MOVE_NONE = 0,
        MOVE_UP = 1,   // grows the board upwards
        MOVE_DOWN = 2, // grows it downwards
    };

    static constexpr const char* ROLL_UP = "images/plist/img_candy/tile_roll_2.png";
    static constexpr const char* ROLL_DOWN = "images/plist/img_candy/tile_roll.png";
    // An upward roll sits this far above the cell's top edge, in points.
    static constexpr float ROLL_UP_RISE = 20.0f;
    // A downward roll sits this many cells below the cell's centre.
    static constexpr float ROLL_DOWN_DROP = 0.75f;
    // Roll sprites carry this tag plus row × 9 + column in the marker layer.
    static constexpr int ROLL_TAG = 1000;

    explicit MovingCells(Board& board) : mBoard(board) {}

    // Draws the rolls of the board's moving cells (the board's build does it once).
    void addRolls();
    // Draws a square that a moving cell has just opened: its tile and, when it can grow
    // the board further, its roll.
    void addMoveCell(Cell* cell);
    // A piece exploded on `cell`: when it is a moving cell with a blank beyond it, that
    // blank opens and the outline is rebuilt. Returns whether a square opened.
    bool onCellHit(Cell* cell);
    // The blank square `cell` would open, or null.
    Cell* getOpenable(const Cell* cell) const;
    // The roll drawn for `cell`, or null.
    Sprite* getRoll(const Cell* cell) const;

private:
    void addRoll(const Cell* cell);

    Board& mBoard;
};
