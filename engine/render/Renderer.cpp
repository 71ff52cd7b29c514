/*
 * Records a frame as a flat list of commands and works out how that list divides into draw calls.
 * The quad calls append to mCommands, while the clip calls append markers and track open clips in
 * mOpenStencils, whose size is the depth stamped on new quads. beginFrame must come first, since
 * it empties both; endFrame closes leftover clips before the backend sees the list. The batching
 * functions are static and work from their arguments alone.
 */
#include "engine/render/Renderer.h"

namespace {

bool isQuad(RenderCommandType type) {
    return type == RenderCommandType::TexturedQuad || type == RenderCommandType::ColoredQuad;
}

// Whether `c` can be drawn in the same call as `previous`. The blend mode does not split:
// with premultiplied colour an additive quad is one whose alpha is 0 (see Renderer.h).
bool sameState(const RenderCommand& previous, const RenderCommand& c) {
    // The depth must match because quads at different depths are tested against different stencil
    // bits.
    return previous.type == c.type && previous.texture == c.texture &&
           previous.stencilDepth == c.stencilDepth;
}

} // namespace

void Renderer::beginFrame() {
    mCommands.clear();
    mVisitCount = 0;
    mDrawCalls = 0;
    mOpenStencils.clear();
}

void Renderer::addCommand(const RenderCommand& command) {
    if (!isQuad(command.type)) {
        return;
    }
    mCommands.push_back(command);
    // Overwrites whatever depth the caller's command carried, so a copied command follows the
    // clips open now.
    mCommands.back().stencilDepth = getStencilDepth();
}

void Renderer::addTexturedQuad(const TextureImage* texture, const Vec2 corners[4],
                               const Vec2 uvs[4], const Color4F& color, BlendMode blend) {
    if (!texture) {
        return;
    }
    RenderCommand& c = mCommands.emplace_back();
    c.type = RenderCommandType::TexturedQuad;
    for (int i = 0; i < 4; ++i) {
        c.corners[i] = corners[i];
        c.uvs[i] = uvs[i];
    }
    c.color = color;
    c.texture = texture;
    c.blend = blend;
    c.stencilDepth = getStencilDepth();
}

void Renderer::addColoredQuad(const Vec2 corners[4], const Color4F& color, BlendMode blend) {
    RenderCommand& c = mCommands.emplace_back();
    c.type = RenderCommandType::ColoredQuad;
    for (int i = 0; i < 4; ++i) {
        c.corners[i] = corners[i];
    }
    c.color = color;
    c.blend = blend;
    c.stencilDepth = getStencilDepth();
}

void Renderer::addMarker(RenderCommandType type, int depth) {
    RenderCommand& c = mCommands.emplace_back();
    c.type = type;
    c.stencilDepth = depth;
}

bool Renderer::pushStencil(float alphaThreshold, bool inverted) {
    if (getStencilDepth() >= MAX_STENCIL_DEPTH) {
        return false;
    }
    // Added before the clip is counted, so the marker carries its own level: 0 for an outermost
    // clip, while the quads of its mask get 1.
    addMarker(RenderCommandType::StencilPush, getStencilDepth());
    mCommands.back().alphaThreshold = alphaThreshold;
    mCommands.back().inverted = inverted;
    mOpenStencils.push_back(true);
    return true;
}

void Renderer::beginStencilContent() {
    if (mOpenStencils.empty() || !mOpenStencils.back()) {
        return;
    }
    // Clearing the flag makes a second call for the same clip do nothing, so a clip gets one
    // content marker. The clip still counts as open, hence the minus one to get its level.
    mOpenStencils.back() = false;
    addMarker(RenderCommandType::StencilContent, getStencilDepth() - 1);
}

void Renderer::popStencil() {
    if (mOpenStencils.empty()) {
        return;
    }
    // Adds the content marker if the mask was still open, so each push in the list is followed by
    // its content marker and then its pop.
    beginStencilContent();
    // Removed before the marker is added, so the depth is again the clip's own level, equal to
    // that of its push.
    mOpenStencils.pop_back();
    addMarker(RenderCommandType::StencilPop, getStencilDepth());
}

void Renderer::endFrame() {
    while (!mOpenStencils.empty()) {
        popStencil();
    }
    mDrawCalls = mBackend ? mBackend->render(mCommands) : 0;
}

void Renderer::splitIntoBatches(const std::vector<RenderCommand>& commands,
                                std::vector<RenderBatch>& out) {
    out.clear();
    for (size_t i = 0; i < commands.size(); ++i) {
        const RenderCommand& c = commands[i];
        if (isQuad(c.type) && !out.empty()) {
            RenderBatch& last = out.back();
            // Comparing with the batch's first command is enough, as the others joined by matching
            // it. With 20000 alike quads the first batch takes 16384 and a second the remaining
            // 3616.
            if (isQuad(last.type) && last.count < MAX_QUADS_PER_BATCH &&
                sameState(commands[last.first], c)) {
                ++last.count;
                continue;
            }
        }
        out.push_back({i, 1, c.type});
    }
}

size_t Renderer::countBatches(const std::vector<RenderCommand>& commands) {
    std::vector<RenderBatch> batches;
    splitIntoBatches(commands, batches);
    return countDrawCalls(batches);
}

size_t Renderer::countDrawCalls(const std::vector<RenderBatch>& batches) {
    size_t calls = 0;
    for (const RenderBatch& b : batches) {
        if (isQuad(b.type)) {
            ++calls;
        }
    }
    return calls;
}
