// Renderer: the list of draw commands one visit of the scene produces, and the backend
// that turns it into pixels.
//
// The scene tree never calls GL: nodes add commands here during `visit`, and at the end of
// the frame the backend consumes the whole list. Consecutive quads that share texture,
// blend and stencil state form one batch, which a GPU backend draws with one call; the
// silent backend draws nothing but counts the same batches, so tests can check both the
// commands and the number of draw calls a screen costs.
//
// Ownership: the renderer does not own its backend; whoever installs one keeps it alive
// (the host, for the lifetime of the stage).
#pragma once

#include "engine/core/Color.h"
#include "engine/core/Vec2.h"

#include <cstddef>
#include <vector>

enum class RenderCommandType { TexturedQuad, ColoredQuad, StencilPush, StencilPop };

enum class BlendMode { Alpha, Premultiplied, Additive };

struct RenderCommand {
    RenderCommandType type = RenderCommandType::ColoredQuad;
    // World-space corners: bottom-left, bottom-right, top-left, top-right.
    Vec2 corners[4];
    // Texture coordinates of the same corners (textured quads only).
    Vec2 uvs[4];
    Color4F color;
    const void* texture = nullptr; // a Texture, opaque here; null for coloured quads
    BlendMode blend = BlendMode::Alpha;
    int stencilDepth = 0; // how many stencils enclose the command
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // Draws one frame's commands; returns the number of draw calls it used.
    virtual size_t render(const std::vector<RenderCommand>& commands) = 0;
};

// Draws nothing; reports the draw calls a batching backend would make.
class SilentBackend : public RenderBackend {
public:
    size_t render(const std::vector<RenderCommand>& commands) override;
};

class Renderer {
public:
    // Starts a frame: clears the list and the counters.
    void beginFrame();
    void addCommand(const RenderCommand& command);
    void pushStencil();
    void popStencil();
    // Hands the list to the backend (a null backend draws nothing) and records the calls.
    void endFrame();

    void setBackend(RenderBackend* backend) { mBackend = backend; }
    RenderBackend* getBackend() const { return mBackend; }

    const std::vector<RenderCommand>& getCommands() const { return mCommands; }
    // Nodes visited in the last frame (visible ones only).
    size_t getVisitCount() const { return mVisitCount; }
    void countVisit() { ++mVisitCount; }
    size_t getDrawCalls() const { return mDrawCalls; }

    // The batches `commands` fall into: a new one starts whenever the texture, blend or
    // stencil state changes, and every stencil push or pop is a call of its own.
    static size_t countBatches(const std::vector<RenderCommand>& commands);

private:
    std::vector<RenderCommand> mCommands;
    RenderBackend* mBackend = nullptr;
    size_t mVisitCount = 0;
    size_t mDrawCalls = 0;
    int mStencilDepth = 0;
};
