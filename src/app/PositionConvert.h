// PositionConvert: node rectangles and sizes in the window's pixels, for views the Java
// side draws over the game (the native advert panel), which know nothing of the design
// space.
//
// The stage's design-to-window conversion already gives pixels with a top-left origin (it
// includes the exact-fit scale per axis), so convertToUI scales only the size by hand.
#pragma once

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/core/Vec2.h"

#include <cstdint>

class Node;

class PositionConvert {
public:
    // The world position of the top-left corner of `child`'s bounding box, `child` being
    // placed in `node` by its centre and scaled by `node`'s scale. A null argument gives
    // (0, 0).
    static Vec2 convertToParent(Node* node, Node* child);
    // The same rectangle in window pixels, origin at the top left.
    static Rect convertToUI(Node* node, Node* child);
    // 0xAARRGGBB: alpha in the top byte, then red, green, blue.
    static int32_t rgb2int(const Color4B& color);
    // `value` design points in window pixels by the smaller of the two scales, truncated.
    static int convertSize(float value);
};
