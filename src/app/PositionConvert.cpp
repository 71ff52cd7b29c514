/*
 * Turns the rectangle of a child placed in a node into window pixels. convertToParent finds the
 * top-left corner in world space, and convertToUI passes that corner through the stage and scales
 * the size to match. Nothing is kept between calls.
 */
#include "app/PositionConvert.h"

#include "engine/core/Stage.h"
#include "engine/scene/Node.h"

#include <algorithm>

Vec2 PositionConvert::convertToParent(Node* node, Node* child) {
    if (!node || !child) {
        return {};
    }
    const Size size = child->getBoundingBox().size;
    // World y grows upwards, so the corner lies half a width left and half a height up: a 100 × 40
    // box at node scale 2 is shifted by (-100, +40).
    return node->convertToWorldSpace(child->getPosition()) +
           Vec2(-size.width * node->getScaleX() * 0.5f, size.height * node->getScaleY() * 0.5f);
}

Rect PositionConvert::convertToUI(Node* node, Node* child) {
    if (!node || !child) {
        return {};
    }
    const Stage& stage = Stage::getInstance();
    const Vec2 origin = stage.convertToUI(convertToParent(node, child));
    const Size size = child->getBoundingBox().size;
    return {origin.x, origin.y, size.width * node->getScaleX() * stage.getScaleX(),
            size.height * node->getScaleY() * stage.getScaleY()};
}

int32_t PositionConvert::rgb2int(const Color4B& color) {
    const uint32_t packed = (static_cast<uint32_t>(color.a) << 24) |
                            (static_cast<uint32_t>(color.r) << 16) |
                            (static_cast<uint32_t>(color.g) << 8) | color.b;
    return static_cast<int32_t>(packed);
}

int PositionConvert::convertSize(float value) {
    const Stage& stage = Stage::getInstance();
    return static_cast<int>(value * std::min(stage.getScaleX(), stage.getScaleY()));
}
