// RenderBackend: what turns one frame's command list into pixels (or into nothing).
//
// Ownership: the renderer does not own its backend; the host that installs one keeps it
// alive for as long as it is installed.
#pragma once

#include "engine/render/RenderCommand.h"

#include <cstddef>
#include <vector>

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // Draws one frame's commands; returns the number of draw calls it used.
    virtual size_t render(const std::vector<RenderCommand>& commands) = 0;
    // A texture this backend drew is going away: free what the backend made of it.
    virtual void forgetTexture(const TextureImage& texture) { (void)texture; }
    // Whether the backend reads the pixels of the textures it draws. One that does not (the
    // silent backend) lets every image file stay undecoded.
    virtual bool readsPixels() const { return false; }
};
