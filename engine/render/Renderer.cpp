#include "engine/render/Renderer.h"

size_t SilentBackend::render(const std::vector<RenderCommand>& commands) {
    return Renderer::countBatches(commands);
}

void Renderer::beginFrame() {
    mCommands.clear();
    mVisitCount = 0;
    mDrawCalls = 0;
    mStencilDepth = 0;
}

void Renderer::addCommand(const RenderCommand& command) {
    mCommands.push_back(command);
    mCommands.back().stencilDepth = mStencilDepth;
}

void Renderer::pushStencil() {
    RenderCommand command;
    command.type = RenderCommandType::StencilPush;
    command.stencilDepth = mStencilDepth++;
    mCommands.push_back(command);
}

void Renderer::popStencil() {
    if (mStencilDepth == 0) {
        return;
    }
    RenderCommand command;
    command.type = RenderCommandType::StencilPop;
    command.stencilDepth = --mStencilDepth;
    mCommands.push_back(command);
}

void Renderer::endFrame() {
    mDrawCalls = mBackend ? mBackend->render(mCommands) : 0;
}

size_t Renderer::countBatches(const std::vector<RenderCommand>& commands) {
    size_t batches = 0;
    const RenderCommand* previous = nullptr;
    for (const RenderCommand& c : commands) {
        const bool quad =
            c.type == RenderCommandType::TexturedQuad || c.type == RenderCommandType::ColoredQuad;
        if (!quad) {
            ++batches;
            previous = nullptr;
            continue;
        }
        if (!previous || previous->type != c.type || previous->texture != c.texture ||
            previous->blend != c.blend || previous->stencilDepth != c.stencilDepth) {
            ++batches;
        }
        previous = &c;
    }
    return batches;
}
