// SilentBackend: draws nothing; reports the draw calls the GL backend would make for the
// same list, because both split it with Renderer::splitIntoBatches.
#pragma once

#include "engine/render/RenderBackend.h"

#include <vector>

class SilentBackend : public RenderBackend {
public:
    size_t render(const std::vector<RenderCommand>& commands) override;

private:
    std::vector<RenderBatch> mBatches; // kept between frames to spare the allocation
};
