// BorderCell: the outline art around one playable cell of the board.
//
// The board's outline is not one picture but one of these per playable cell, each drawn
// from the emptiness of the cell's eight neighbours: a centre piece, four edges (a plain
// stretch of border where the neighbour is playable, a rim where it is empty) and four
// corners (an outer curve, an inner corner, a straight run or a cross piece where the
// shape turns). Rebuilding the whole outline when the board's shape changes is then just
// making these again.
//
// Geometry: the node's own units are those of the outline art, a cell 40 units across
// between the edge pieces; the board scales the node to its cell size.
//
// Ownership: the node owns its sprites as children; their frames come from the loaded
// atlases (images/plist/tex_map/).
//
// Bad input: a flag other than 0 counts as empty; an offset that names no neighbour
// reads as 0. A missing frame leaves that sprite empty.
#pragma once

#include "engine/scene/Node.h"

#include <cstdint>

class BorderCell : public Node {
public:
    // The eight neighbours, in the order the flags are kept.
    enum Neighbor : int {
        TOP_LEFT = 0,
        TOP = 1,
        TOP_RIGHT = 2,
        RIGHT = 3,
        BOTTOM_RIGHT = 4,
        BOTTOM = 5,
        BOTTOM_LEFT = 6,
        LEFT = 7,
    };
    static constexpr int NEIGHBOR_COUNT = 8;

    // Flags: 1 where there is no playable cell (or the board ends), 0 where there is one.
    static BorderCell* create(int topLeft, int top, int topRight, int right, int bottomRight,
                              int bottom, int bottomLeft, int left);
    bool initWithBorderInfo(int topLeft, int top, int topRight, int right, int bottomRight,
                            int bottom, int bottomLeft, int left);

    // The flag of the neighbour at column offset dx and row offset dy, dy = +1 being the
    // row above; 0 for any pair that is not one of the eight neighbours.
    int getNeiborValue(int dx, int dy) const;

    BorderCell() = default;

protected:
    ~BorderCell() override = default;

private:
    void addEdges();
    void addCorners();

    int32_t mNeighbors[NEIGHBOR_COUNT] = {};
};
