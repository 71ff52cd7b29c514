/*
 * Composes one node from border sprites: a centre, four edges and four corners, with two extra
 * strips at an inner corner. The outcome depends on eight flags, 1 where the neighbour is empty
 * and 0 where it is not. initWithBorderInfo stores them in mNeighbors before addEdges and
 * addCorners read them, and that order has to stay. Edges and corners lie outside the centre and
 * meet it 20 units from the node's origin.
 */
#include "board/BorderCell.h"

#include "engine/scene/Sprite.h"

#include <string>

namespace {

const std::string FRAME_FOLDER = "images/plist/tex_map/";

// Where the edge and corner pieces meet the centre piece.
constexpr float HALF_CELL = 20.0f;
// A plain stretch of border squeezed to the depth of the rims.
constexpr float EDGE_DEPTH_X = 0.575f;
// Used for height, as EDGE_DEPTH_X is for width: a piece above or below is squeezed in y, one at
// the side in x.
constexpr float EDGE_DEPTH_Y = 0.75f;

const char* const szPlainBorderName = "borders_5.png";
// Rims where the neighbour is empty: top, right, bottom, left.
const char* const szRimNames[4] = {"borders_8.png", "borders_6.png", "borders_2.png",
                                   "borders_4.png"};
// Corners by k = 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left.
const char* const szCurveNames[4] = {"borders_7.png", "borders_9.png", "borders_3.png",
                                     "borders_1.png"};
const char* const szCrossCornerNames[2] = {"cross_border_1.png", "cross_border_2.png"};
// [k] inner corners, [k + 4] horizontal runs (top and bottom rims), [k + 8] vertical runs
// (left and right rims).
const char* const szCornerNames[12] = {
    "interior_borders_7.png", "interior_borders_9.png", "interior_borders_3.png",
    "interior_borders_1.png", "borders_8.png",          "borders_8.png",
    "borders_2.png",          "borders_2.png",          "borders_4.png",
    "borders_6.png",          "borders_6.png",          "borders_4.png",
};

struct CornerDirection {
    int dx;
    int dy;
};
// In the same order as the k of the name tables, with y pointing up; changing one order means
// changing the others.
constexpr CornerDirection CORNERS[4] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};

// A sprite of `frame` from the outline folder, or an empty one for "".
Sprite* makePiece(const char* frame) {
    if (!*frame) {
        return Sprite::create();
    }
    return Sprite::createFromFrameName(FRAME_FOLDER + frame);
}

} // namespace

// A failed init releases the new object and gives null. On success the node is autoreleased, so
// the caller has to add it to a parent or retain it to keep it.
BorderCell* BorderCell::create(int topLeft, int top, int topRight, int right, int bottomRight,
                               int bottom, int bottomLeft, int left) {
    BorderCell* cell = new BorderCell();
    if (!cell->initWithBorderInfo(topLeft, top, topRight, right, bottomRight, bottom, bottomLeft,
                                  left)) {
        cell->release();
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool BorderCell::initWithBorderInfo(int topLeft, int top, int topRight, int right, int bottomRight,
                                    int bottom, int bottomLeft, int left) {
    if (!Node::init()) {
        return false;
    }
    const int flags[NEIGHBOR_COUNT] = {topLeft,     top,    topRight,   right,
                                       bottomRight, bottom, bottomLeft, left};
    for (int i = 0; i < NEIGHBOR_COUNT; ++i) {
        // Any nonzero flag becomes 1, so later code can treat the values as plain yes or no.
        mNeighbors[i] = flags[i] != 0 ? 1 : 0;
    }
    addChild(makePiece(szPlainBorderName));
    addEdges();
    addCorners();
    return true;
}

// Takes an offset with y up, so (1, -1) is the bottom right neighbour. The cell itself (0, 0) and
// offsets further out give 0, the same as a neighbour that is not empty.
int BorderCell::getNeiborValue(int dx, int dy) const {
    if (dx == -1 && dy == 1) {
        return mNeighbors[TOP_LEFT];
    }
    if (dx == 0 && dy == 1) {
        return mNeighbors[TOP];
    }
    if (dx == 1 && dy == 1) {
        return mNeighbors[TOP_RIGHT];
    }
    if (dx == 1 && dy == 0) {
        return mNeighbors[RIGHT];
    }
    if (dx == 1 && dy == -1) {
        return mNeighbors[BOTTOM_RIGHT];
    }
    if (dx == 0 && dy == -1) {
        return mNeighbors[BOTTOM];
    }
    if (dx == -1 && dy == -1) {
        return mNeighbors[BOTTOM_LEFT];
    }
    if (dx == -1 && dy == 0) {
        return mNeighbors[LEFT];
    }
    return 0;
}

void BorderCell::addEdges() {
    struct Edge {
        Neighbor neighbor;
        Vec2 anchor;
        Vec2 position;
        bool horizontal; // runs along the top or bottom
    };
    // The order must match szRimNames, which is read with the same index. Each anchor is the
    // sprite corner that touches the centre: the top piece is held by its lower left corner at
    // (-20, 20) and so extends up and to the right.
    const Edge edges[4] = {
        {TOP, Vec2(0, 0), Vec2(-HALF_CELL, HALF_CELL), true},
        {RIGHT, Vec2(0, 1), Vec2(HALF_CELL, HALF_CELL), false},
        {BOTTOM, Vec2(1, 1), Vec2(HALF_CELL, -HALF_CELL), true},
        {LEFT, Vec2(1, 0), Vec2(-HALF_CELL, -HALF_CELL), false},
    };
    for (int i = 0; i < 4; ++i) {
        const Edge& edge = edges[i];
        const bool empty = mNeighbors[edge.neighbor] != 0;
        Sprite* sprite = makePiece(empty ? szRimNames[i] : szPlainBorderName);
        sprite->setAnchorPoint(edge.anchor);
        sprite->setPosition(edge.position);
        // Only the plain piece is squeezed; a rim image is drawn at its own size.
        if (!empty) {
            if (edge.horizontal) {
                sprite->setScaleY(EDGE_DEPTH_Y);
            } else {
                sprite->setScaleX(EDGE_DEPTH_X);
            }
        }
        addChild(sprite);
    }
}

void BorderCell::addCorners() {
    for (int k = 0; k < 4; ++k) {
        const int dx = CORNERS[k].dx;
        const int dy = CORNERS[k].dy;
        const int diagonal = getNeiborValue(dx, dy);
        const int horizontal = getNeiborValue(dx, 0);
        const int vertical = getNeiborValue(0, dy);
        // Picks the sprite corner facing the centre. For top left, dx = -1 and dy = 1 give anchor
        // (1, 0) at (-20, 20), so the piece lies wholly up and to the left of that point.
        const Vec2 anchor((1.0f - dx) / 2.0f, (1.0f - dy) / 2.0f);
        const Vec2 position(HALF_CELL * dx, HALF_CELL * dy);

        const char* frame = "";
        Vec2 scale(1.0f, 1.0f);
        if (!diagonal) {
            if (!horizontal && !vertical) {
                frame = szPlainBorderName;
                // With all three neighbours filled the corner is plain border, squeezed both ways
                // to match the edges on either side.
                scale = Vec2(EDGE_DEPTH_X, EDGE_DEPTH_Y);
            } else if (horizontal && vertical && k < 2) {
                frame = szCrossCornerNames[k];
            }
        } else if (horizontal && vertical) {
            frame = szCurveNames[k];
        } else if (horizontal) {
            // The side is empty but the cell above or below is not, so the side rim runs on past
            // the corner: for k = 1 that is borders_6.png, the right rim. The case below does the
            // same for a top or bottom rim.
            frame = szCornerNames[k + 8];
            scale.y = EDGE_DEPTH_Y;
        } else if (vertical) {
            frame = szCornerNames[k + 4];
            scale.x = EDGE_DEPTH_X;
        } else {
            frame = szCornerNames[k];
        }

        // When no case applied, frame is still "" and an empty sprite is added: for example, a
        // filled diagonal with just one empty side.
        Sprite* corner = makePiece(frame);
        corner->setAnchorPoint(anchor);
        corner->setPosition(position);
        corner->setScale(scale.x, scale.y);
        addChild(corner);

        if (diagonal && !horizontal && !vertical) {
            // An inner corner also closes the two rims that meet at it.
            Sprite* along = makePiece(szCornerNames[k + 8]);
            // The odd anchor pushes the strip outwards. For dy = 1 it is (1 - 5) / 2 = -2, and at
            // scale 0.5 the strip starts 2 × 0.5 = 1 full image height above the corner point.
            // Anchor and scale must change together.
            along->setAnchorPoint(Vec2((1.0f - dx) / 2.0f, (1.0f - 5.0f * dy) / 2.0f));
            along->setPosition(position);
            along->setScaleY(0.5f);
            addChild(along);
            Sprite* across = makePiece(szCornerNames[k + 4]);
            // The same trick sideways: for dx = 1 the anchor is about -6.67, and 6.67 × 0.15 puts
            // the strip one full image width away from the corner point.
            across->setAnchorPoint(Vec2((1.0f - 43.0f * dx / 3.0f) / 2.0f, (1.0f - dy) / 2.0f));
            across->setPosition(position);
            across->setScaleX(0.15f);
            addChild(across);
        }
    }
}
