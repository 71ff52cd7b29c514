/*
 * Undoes the uneven stretch of the design space over the window, node by node. initValues computes
 * the shared scales once, and the placing methods call it first, so they also work before a layer
 * exists. addChildLayout puts the correction on a wrapper around the child, adjustNodeScale
 * multiplies it into a node's own scale, and addRootChild combines that with a shift that centres
 * a whole layout. With a ratio of exactly 1 no scale is corrected.
 */
#include "app/ScaledLayer.h"

#include "engine/core/Log.h"
#include "engine/core/RefCounted.h"
#include "engine/core/Stage.h"

#include <algorithm>

namespace pro {

Size ScaledLayer::_screenSize;
Size ScaledLayer::_designSize;
float ScaledLayer::_scaleX = 0.0f;
float ScaledLayer::_scaleY = 0.0f;
float ScaledLayer::_rateYX = 0.0f;

namespace {

// The wrapper's y (or x) that keeps a point of the design as many window pixels from the
// anchored edge as it is design points from it, times the content's on-screen scale s.
float anchoredY(VerticalAnchor anchor, float y, float s, float unanchored) {
    const Size& screen = ScaledLayer::_screenSize;
    const Size& design = ScaledLayer::_designSize;
    switch (anchor) {
    case V_ANCHOR_TOP:
        // With a window 2340 pixels high, s = 1.5 and y = 1200, the point is 80 design points
        // below the top: 2340 - 80 * 1.5 = 2220 pixels, and 2220 / 1.828125 gives about 1214.4
        // design points.
        return (screen.height - (design.height - y) * s) / ScaledLayer::_scaleY;
    case V_ANCHOR_BOTTOM:
        return s * y / ScaledLayer::_scaleY;
    default:
        return unanchored;
    }
}

float anchoredX(HorizontalAnchor anchor, float x, float s, float unanchored) {
    const Size& screen = ScaledLayer::_screenSize;
    const Size& design = ScaledLayer::_designSize;
    switch (anchor) {
    case H_ANCHOR_RIGHT:
        return (screen.width - (design.width - x) * s) / ScaledLayer::_scaleX;
    case H_ANCHOR_LEFT:
        return s * x / ScaledLayer::_scaleX;
    default:
        return unanchored;
    }
}

} // namespace

ScaledLayer* ScaledLayer::create() {
    return createAutoreleased<ScaledLayer>();
}

bool ScaledLayer::init() {
    if (!Layer::init()) {
        return false;
    }
    initValues();
    return true;
}

void ScaledLayer::initValues() {
    if (_rateYX != 0.0f) {
        return;
    }
    // The stage refuses sizes that are not positive, so both divisions are safe.
    const Stage& stage = Stage::getInstance();
    _screenSize = stage.getFrameSize();
    _designSize = stage.getDesignSize();
    _scaleX = _screenSize.width / _designSize.width;
    _scaleY = _screenSize.height / _designSize.height;
    _rateYX = _scaleY / _scaleX;
}

void ScaledLayer::addChildLayout(Node* child, ScaleMode mode, const Vec2& position,
                                 VerticalAnchor verticalAnchor, HorizontalAnchor horizontalAnchor,
                                 int zOrder) {
    if (!child) {
        return;
    }
    if (child->getParent()) {
        LOG_WARNING("app", "layout child \"%s\" already has a parent; not placed",
                    child->getName().c_str());
        return;
    }
    initValues();
    Node* wrapper = Node::create();
    Vec2 p = position;
    if (_rateYX != 1.0f) {
        if (mode == SCALE_FIT) {
            const float s = std::min(_scaleX, _scaleY);
            if (_rateYX > 1.0f) {
                // The y stretch is the larger one here, so dividing it by the ratio brings it down
                // to _scaleX, and only the y position needs its anchor worked out.
                wrapper->setScale(1.0f, 1.0f / _rateYX);
                p.y = anchoredY(verticalAnchor, position.y, s, p.y);
            } else {
                wrapper->setScale(_rateYX, 1.0f);
                p.x = anchoredX(horizontalAnchor, position.x, s, p.x);
            }
        } else if (mode == SCALE_FILL) {
            const float s = std::max(_scaleX, _scaleY);
            if (_rateYX > 1.0f) {
                // Filling raises the smaller stretch to the larger: x becomes 1.5 * 1.21875 =
                // 1.828125 pixels per point, the same as y.
                wrapper->setScale(_rateYX, 1.0f);
                p.x = anchoredX(horizontalAnchor, position.x, s, p.x);
            } else {
                wrapper->setScale(1.0f, 1.0f / _rateYX);
                p.y = anchoredY(verticalAnchor, position.y, s, p.y);
            }
        }
    }
    child->setPosition(0.0f, 0.0f);
    wrapper->setPosition(p);
    wrapper->addChild(child);
    addChild(wrapper, zOrder);
}

void ScaledLayer::adjustNodeScale(Node* node, ScaleMode mode) {
    if (!node) {
        return;
    }
    initValues();
    if (_rateYX == 1.0f) {
        return;
    }
    // The correction multiplies the scale the node has now, so a second call on the same node
    // would correct it twice.
    const float sx = node->getScaleX();
    const float sy = node->getScaleY();
    if (mode == SCALE_FIT) {
        if (_rateYX > 1.0f) {
            node->setScale(sx, sy / _rateYX);
        } else {
            node->setScale(sx * _rateYX, sy);
        }
    } else if (mode == SCALE_FILL) {
        if (_rateYX > 1.0f) {
            node->setScale(sx * _rateYX, sy);
        } else {
            node->setScale(sx, sy / _rateYX);
        }
    }
}

void ScaledLayer::addRootChild(Node* parent, Node* root) {
    if (!parent || !root) {
        return;
    }
    initValues();
    if (_rateYX > 1.0f) {
        // At a ratio of 1.21875 the fitted layout is 1280 / 1.21875, about 1050.3 points high;
        // half of the 229.7 left over, about 114.9, goes below it.
        root->setPositionY((1.0f - 1.0f / _rateYX) * _designSize.height * 0.5f);
    } else if (_rateYX < 1.0f) {
        root->setPositionX((1.0f - _rateYX) * _designSize.width * 0.5f);
    }
    adjustNodeScale(root, SCALE_FIT);
    parent->addChild(root);
}

} // namespace pro
