// ColorLayer: a layer filled with one colour (a backdrop, a dimming veil).
//
// The colour's alpha is the layer's opacity, so fading the layer and fading the colour are
// the same thing. The size defaults to the design size, like any layer's.
//
// Ownership: nothing beyond what a node holds.
#pragma once

#include "engine/render/RenderCommand.h"
#include "engine/scene/Layer.h"

class ColorLayer : public Layer {
public:
    // Transparent black.
    static ColorLayer* create();
    static ColorLayer* create(const Color4B& color);
    // Negative sizes count as 0.
    static ColorLayer* create(const Color4B& color, float width, float height);

    bool init() override;
    bool init(const Color4B& color);
    bool init(const Color4B& color, float width, float height);

    void setBlendMode(BlendMode blend) { mBlend = blend; }
    BlendMode getBlendMode() const { return mBlend; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    ColorLayer() = default;

protected:
    ~ColorLayer() override = default;

private:
    BlendMode mBlend = BlendMode::Alpha;
};
