/*
 * Fills the node's content rectangle with one colour: the create() overloads lead to the init()
 * overloads, which store colour, opacity and size on the node, and draw() turns those into one
 * quad in world space.
 */
#include "engine/scene/ColorLayer.h"

#include "engine/render/Renderer.h"

ColorLayer* ColorLayer::create() {
    return createAutoreleased<ColorLayer>();
}

ColorLayer* ColorLayer::create(const Color4B& color) {
    return createAutoreleased<ColorLayer>(color);
}

ColorLayer* ColorLayer::create(const Color4B& color, float width, float height) {
    return createAutoreleased<ColorLayer>(color, width, height);
}

bool ColorLayer::init() {
    return init(Color4B(0, 0, 0, 0));
}

bool ColorLayer::init(const Color4B& color) {
    if (!Layer::init()) {
        return false;
    }
    // The colour is split: RGB goes to the node's colour and alpha to its opacity, so (0, 0, 0,
    // 128) gives black at opacity 128.
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    return true;
}

bool ColorLayer::init(const Color4B& color, float width, float height) {
    if (!init(color)) {
        return false;
    }
    // Written so that NaN counts as 0 too.
    setContentSize(Size(width > 0.0f ? width : 0.0f, height > 0.0f ? height : 0.0f));
    return true;
}

void ColorLayer::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (mContentSize.width <= 0.0f || mContentSize.height <= 0.0f) {
        return;
    }
    // The corners go row by row, not round the edge: (0, 0), (w, 0), (0, h), (w, h).
    const Vec2 corners[4] = {nodeToWorld.apply(Vec2(0.0f, 0.0f)),
                             nodeToWorld.apply(Vec2(mContentSize.width, 0.0f)),
                             nodeToWorld.apply(Vec2(0.0f, mContentSize.height)),
                             nodeToWorld.apply(Vec2(mContentSize.width, mContentSize.height))};
    renderer.addColoredQuad(corners, Color4F(Color4B(mDisplayedColor, mDisplayedOpacity)), mBlend);
}
