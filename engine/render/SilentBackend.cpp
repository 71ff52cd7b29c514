/*
 * Counts the batches of quads in a frame's list without drawing them.
 */
#include "engine/render/SilentBackend.h"

#include "engine/render/Renderer.h"

size_t SilentBackend::render(const std::vector<RenderCommand>& commands) {
    Renderer::splitIntoBatches(commands, mBatches);
    return Renderer::countDrawCalls(mBatches);
}
