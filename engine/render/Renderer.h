// Renderer: the list of draw commands one visit of the scene produces, and the rule that
// splits it into draw calls.
//
// What it does: nodes add commands during `visit` (textured quads, coloured quads, and the
// push / content / pop markers of a stencil clip); at the end of the frame the installed
// backend consumes the whole list. The scene tree never calls GL.
//
// Decisions a reader must know:
// - Batching: consecutive quads of the same kind (textured or coloured) with the same
//   texture and stencil depth form one batch, which the GL backend draws with one call,
//   whatever their blend modes (see below). Stencil markers end the batch before them and draw
//   nothing themselves (they change state and clear stencil bits). A batch longer than
//   MAX_QUADS_PER_BATCH is split, because vertices are indexed with 16 bits. The rule lives in
//   splitIntoBatches only: the GL backend draws exactly those batches and the silent backend counts
//   them, so the headless count of draw calls is the real one. Order is never changed to merge
//   batches: the scene's drawing order is what the player sees.
// - Premultiplied alpha: every texture holds premultiplied pixels (TextureImage converts on
//   the way in, PNGs are straight), commands carry straight colours, and the backend
//   premultiplies the vertex colour. Blending is then (1, 1 - source alpha) for both
//   modes: an Additive quad's colour is given alpha 0, which adds it to what is below, so
//   glows and the art around them share draw calls. Filtered edges have no dark fringe,
//   and opacity fades everything including additive art.
// - Clipping: pushStencil opens a mask (its quads write one stencil bit per level, with an
//   optional alpha test that discards faint pixels), beginStencilContent switches to the
//   clipped content, popStencil clears that level's bit. Clips nest up to
//   MAX_STENCIL_DEPTH (the 8 bits of the stencil buffer); a deeper push is refused and the
//   caller draws its content unclipped.
// - Coordinates: corners are in design points (y up); the backend maps the design space
//   onto the whole frame (exact fit).
//
// Ownership: the renderer does not own its backend; whoever installs one keeps it alive
// (the host, for the lifetime of the stage). Textures named by commands must live until
// endFrame (nodes hold theirs).
#pragma once

#include "engine/render/RenderBackend.h"
#include "engine/render/RenderCommand.h"
#include "engine/render/SilentBackend.h"
#include "engine/render/TextureImage.h"

#include <cstddef>
#include <vector>

class Renderer {
public:
    static constexpr int MAX_STENCIL_DEPTH = 8;
    static constexpr size_t MAX_QUADS_PER_BATCH = 16384;

    // Starts a frame: clears the list and the counters.
    void beginFrame();
    // Adds a quad command as given, stamped with the current stencil depth. Stencil
    // commands must go through the calls below and are ignored here.
    void addCommand(const RenderCommand& command);
    // `corners` and `uvs` in the order bottom-left, bottom-right, top-left, top-right. A
    // null texture is ignored.
    void addTexturedQuad(const TextureImage* texture, const Vec2 corners[4], const Vec2 uvs[4],
                         const Color4F& color, BlendMode blend = BlendMode::Alpha);
    void addColoredQuad(const Vec2 corners[4], const Color4F& color,
                        BlendMode blend = BlendMode::Alpha);

    // Opens a clip whose mask the next commands draw. Returns false, adding nothing, when
    // MAX_STENCIL_DEPTH clips are already open.
    bool pushStencil(float alphaThreshold = 1.0f, bool inverted = false);
    // Ends the mask of the innermost clip; ignored when no mask is being drawn.
    void beginStencilContent();
    // Ends the innermost clip (ending its mask first if needed); ignored when none is open.
    void popStencil();
    int getStencilDepth() const { return static_cast<int>(mOpenStencils.size()); }

    // Closes clips left open, then hands the list to the backend (a null backend draws
    // nothing) and records the draw calls.
    void endFrame();

    void setBackend(RenderBackend* backend) { mBackend = backend; }
    RenderBackend* getBackend() const { return mBackend; }

    const std::vector<RenderCommand>& getCommands() const { return mCommands; }
    // Nodes visited in the last frame (visible ones only).
    size_t getVisitCount() const { return mVisitCount; }
    void countVisit() { ++mVisitCount; }
    size_t getDrawCalls() const { return mDrawCalls; }

    // The batching rule (see the block above). `out` is cleared first.
    static void splitIntoBatches(const std::vector<RenderCommand>& commands,
                                 std::vector<RenderBatch>& out);
    // The draw calls `batches` cost: one per batch of quads.
    static size_t countDrawCalls(const std::vector<RenderBatch>& batches);
    // The draw calls `commands` cost.
    static size_t countBatches(const std::vector<RenderCommand>& commands);

private:
    void addMarker(RenderCommandType type, int depth);

    std::vector<RenderCommand> mCommands;
    RenderBackend* mBackend = nullptr;
    size_t mVisitCount = 0;
    size_t mDrawCalls = 0;
    // One entry per open clip: whether its mask is still being drawn.
    std::vector<bool> mOpenStencils;
};
