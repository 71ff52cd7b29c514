/*
 * Builds an autoreleased node sized to the stage's design size, centre-anchored yet positioned by
 * its bottom-left corner.
 */
#include "engine/scene/Layer.h"

#include "engine/core/Stage.h"

Layer* Layer::create() {
    return createAutoreleased<Layer>();
}

Layer::Layer() {
    mIgnoreAnchorForPosition = true;
    mAnchorPoint = Vec2(0.5f, 0.5f);
}

bool Layer::init() {
    setContentSize(Stage::getInstance().getDesignSize());
    return true;
}
