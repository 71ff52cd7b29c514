// GlBackend: draws the renderer's command list with OpenGL ES 2.0, or desktop GL 2.1 where
// ES is not offered.
//
// How a frame is drawn:
// - The frame's quads are written, in order, into one vertex array that is uploaded with a
//   single glBufferData; each batch of Renderer::splitIntoBatches is then one glDrawElements
//   over its range of that buffer, with a static index buffer of two triangles per quad.
//   So the draw calls are exactly the ones the silent backend counts.
// - One program for every quad: a coloured quad samples a white texel, so there is one
//   shader to compile at start and one to specialise on a software rasteriser. State
//   (texture) is only touched when a batch needs a different one, and the uniforms are set
//   only when their value changes, because a uniform change costs far more than a draw on a
//   software rasteriser.
// - Blending assumes premultiplied colour (see Renderer.h): vertex colours are
//   premultiplied here. One blend function serves both modes: (1, 1 - source alpha) adds
//   a source of alpha 0 to what is below, so an additive quad's vertices carry alpha 0.
// - Clipping uses one stencil bit per level: a mask is drawn with the stencil test set to
//   always fail and replace, so it writes its bit and no colour; the alpha threshold is a
//   uniform that makes the fragment shader discard faint mask pixels. Content is drawn
//   where every enclosing level's bit is as it should be (set, or clear for an inverted
//   clip). Popping clears the level's bit with a masked glClear.
// - The design space maps onto the whole viewport (exact fit); the host sets both sizes.
// - A frame ends with a fence, and waits for the fence of the frame before it (where the
//   context has fences): the GPU may work on one frame while the next is built, never more.
// - Textures are uploaded at their first draw and again when their pixels change; a file's
//   pixels are let go once uploaded (TextureImage reads them again for a new context).
//
// Ownership: all GL objects belong to the context that was current at init; every call,
// the destructor included, needs that context current. The backend does not own the
// TextureImages it uploads; it detaches from the ones still alive when it dies.
//
// Bad input: init fails with a reason when an entry point is missing or a shader does not
// build; a texture larger than the GPU accepts is drawn as nothing, with one warning.
#pragma once

#include "engine/core/Color.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/gl/GlFunctions.h"

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

class GlBackend : public RenderBackend {
public:
    GlBackend() = default;
    ~GlBackend() override;
    GlBackend(const GlBackend&) = delete;
    GlBackend& operator=(const GlBackend&) = delete;

    // Loads GL through `loader` and builds programs and buffers on the current context.
    bool init(GlProcLoader loader, std::string& error);
    // Deletes every GL object (textures included) while the context is still current.
    void shutdown();
    bool isInitialized() const { return mInitialized; }
    // True on an OpenGL ES context, false on desktop GL.
    bool isEs() const { return mEs; }
    // "OpenGL ES 3.2 Mesa 22.3.6 (llvmpipe ...)", for the log.
    const std::string& getDescription() const { return mDescription; }
    int getStencilBits() const { return mStencilBits; }

    // The frame in pixels and the design space stretched over it.
    void setViewport(int pixelWidth, int pixelHeight, float designWidth, float designHeight);
    void setClearColor(const Color4F& color) { mClearColor = color; }

    size_t render(const std::vector<RenderCommand>& commands) override;
    void forgetTexture(const TextureImage& texture) override;
    bool readsPixels() const override { return true; }

    // Reads the frame drawn last (before the swap) as RGBA, top row first.
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height);

private:
    struct Vertex {
        float x, y, u, v;
        uint8_t r, g, b, a;
    };
    struct Program {
        GLuint id = 0;
        GLint projection = -1;
        GLint alphaThreshold = -1;
        // Values last sent, so unchanged uniforms are not sent again.
        float sentProjection[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        float sentThreshold = -2.0f;
    };

    bool buildProgram(Program& program, const char* fragmentBody, std::string& error);
    GLuint compileShader(GLenum kind, const std::string& source, std::string& error);

    void writeVertices(const std::vector<RenderCommand>& commands);
    void useProgram(Program& program);
    GLuint textureFor(const TextureImage* image);
    void pointAttributesAt(size_t firstVertex);
    void applyContentTest(size_t levels);
    void handleStencil(const RenderCommand& marker);
    // Lets the GPU fall at most one frame behind: a renderer that queues frames without
    // bound (a software rasteriser on a busy machine queues dozens, each holding its
    // binned geometry) shows the player's touches late and grows by megabytes a frame.
    void waitForTheFrameBefore();

    GlFunctions mGl;
    bool mInitialized = false;
    bool mEs = false;
    std::string mDescription;
    int mStencilBits = 0;
    GLint mMaxTextureSize = 0;

    Program mTextured;
    GLuint mWhiteTexture = 0; // what coloured quads sample
    GLuint mVertexBuffer = 0;
    GLuint mIndexBuffer = 0;
    GlSync mFrameFence = nullptr; // the end of the frame drawn last

    int mPixelWidth = 1;
    int mPixelHeight = 1;
    float mDesignWidth = 1.0f;
    float mDesignHeight = 1.0f;
    Color4F mClearColor{0.0f, 0.0f, 0.0f, 1.0f};

    // Per-frame state.
    std::vector<RenderBatch> mBatches;
    std::vector<Vertex> mVertices;
    std::vector<size_t> mFirstVertex;   // per batch
    std::vector<GLuint> mBatchTextures; // per batch: what it samples, 0 for none
    std::vector<bool> mInvertedLevels;
    float mThreshold = -1.0f;
    Program* mCurrentProgram = nullptr;
    GLuint mCurrentTexture = 0;

    std::unordered_set<const TextureImage*> mUploaded;
    bool mWarnedTooLarge = false;
};
