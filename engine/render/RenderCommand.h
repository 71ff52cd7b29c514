// RenderCommand: one entry of the list a visit of the scene produces.
//
// Quads are general on purpose: sprites, glyphs, particles and the slices of a radial
// progress are all textured quads (a triangle is a quad whose last two corners coincide),
// so that whatever shares an atlas and a state can share a draw call.
//
// Colours are straight (not premultiplied): `color` is the node's tint with its opacity in
// alpha. Textures hold premultiplied pixels; the backend premultiplies the colour when it
// builds the vertices (see Renderer.h).
#pragma once

#include "engine/core/Color.h"
#include "engine/core/Vec2.h"

#include <cstddef>

class TextureImage;

enum class RenderCommandType {
    TexturedQuad,
    ColoredQuad,
    // Starts a clip: the quads up to the matching StencilContent draw no colour and only
    // mark where the clipped content may appear.
    StencilPush,
    // Ends the mask of the innermost clip: the quads after it are clipped by it.
    StencilContent,
    // Ends the innermost clip.
    StencilPop,
};

enum class BlendMode {
    Alpha,    // the source covers what is below by its alpha
    Additive, // the source adds its light to what is below (glows, sparks)
};

struct RenderCommand {
    RenderCommandType type = RenderCommandType::ColoredQuad;
    // World-space (design points) corners: bottom-left, bottom-right, top-left, top-right.
    Vec2 corners[4];
    // Texture coordinates of the same corners, 0..1 with v = 0 at the top row of the image.
    Vec2 uvs[4];
    Color4F color;
    const TextureImage* texture = nullptr; // textured quads only; not owned
    BlendMode blend = BlendMode::Alpha;
    // Quads: how many clips enclose the command. Stencil commands: the level of the clip
    // they belong to (0 for the outermost).
    int stencilDepth = 0;
    // StencilPush only: a mask pixel counts when its alpha is greater than the threshold;
    // at 1 (or more) the test is off and every pixel of the mask's quads counts.
    float alphaThreshold = 1.0f;
    // StencilPush only: the content shows outside the mask instead of inside it.
    bool inverted = false;
};

// A run of commands drawn together: a batch of quads, or one stencil marker.
struct RenderBatch {
    size_t first = 0;
    size_t count = 0;
    RenderCommandType type = RenderCommandType::ColoredQuad;
};
