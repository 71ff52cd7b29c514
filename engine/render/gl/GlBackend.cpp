/*
 * Draws a frame's command list through OpenGL or OpenGL ES with one shader program, one vertex
 * buffer and one fixed index buffer. init must succeed before render does anything; render then
 * splits the commands into batches, writes the vertices of the quads, uploads the textures and
 * walks the batches in order, with stencil markers changing the state between draws. Each image
 * records its own GL handle, and mUploaded lists those images so that shutdown can detach them.
 * The current program and texture are remembered to skip repeated GL calls, so code that binds a
 * texture during a frame must update mCurrentTexture too.
 */
#include "engine/render/gl/GlBackend.h"

#include "engine/core/Log.h"
#include "engine/core/StartupTrace.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureImage.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

const char* const kTag = "render";

// Attribute locations, bound before linking so both programs share one layout.
constexpr GLuint kPosition = 0;
constexpr GLuint kTexCoord = 1;
constexpr GLuint kColor = 2;

// A threshold no alpha can be at or under: the alpha test is off.
constexpr float kNoAlphaTest = -1.0f;

// Maps design units to clip space as x * 2 / width - 1: with a design width of 640, x = 0 gives
// -1, 320 gives 0 and 640 gives 1. y works the same way, so the origin is the bottom left corner.
const char* const kVertexBody = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform vec4 u_projection;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
    v_texCoord = a_texCoord;
    v_color = a_color;
}
)";

// A discarded fragment does not touch the stencil buffer either, which is what shapes a mask:
// while one is drawn with a threshold, only fragments above it set the mask's bit.
const char* const kTexturedBody = R"(
uniform sampler2D u_texture;
uniform float u_alphaThreshold;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    vec4 color = texture2D(u_texture, v_texCoord) * v_color;
    if (color.a <= u_alphaThreshold) {
        discard;
    }
    gl_FragColor = color;
}
)";

// ES fragment shaders need a default precision; texture coordinates into a 4096-pixel
// atlas need more than mediump where the GPU has it.
const char* const kEsVertexHeader = "#version 100\n";
const char* const kEsFragmentHeader = "#version 100\n"
                                      "#ifdef GL_FRAGMENT_PRECISION_HIGH\n"
                                      "precision highp float;\n"
                                      "#else\n"
                                      "precision mediump float;\n"
                                      "#endif\n";
// GLSL 1.20 still knows attribute, varying, texture2D and gl_FragColor, so the same bodies compile
// behind either header.
const char* const kDesktopHeader = "#version 120\n";

// Whether the context has fences: ES 3.0 or later, desktop GL 3.2 or later, or the
// extension.
bool hasFences(bool es, const char* version, const char* extensions) {
    // An ES version string starts with "OpenGL ES", nine characters, so "OpenGL ES 3.2" is read
    // from " 3.2"; a desktop string starts with the number.
    const char* number = es ? version + 9 : version;
    while (*number == ' ') {
        ++number;
    }
    int major = 0;
    int minor = 0;
    if (std::sscanf(number, "%d.%d", &major, &minor) == 2 &&
        (es ? major >= 3 : major > 3 || (major == 3 && minor >= 2))) {
        return true;
    }
    if (!extensions) {
        return false;
    }
    const char* name = "GL_ARB_sync";
    const size_t length = std::strlen(name);
    for (const char* at = std::strstr(extensions, name); at; at = std::strstr(at + 1, name)) {
        // Only a whole word counts: a longer name that merely contains this one is passed over.
        // at[-1] is read only when the match is not at the start of the string.
        if ((at == extensions || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0')) {
            return true;
        }
    }
    return false;
}

// How long a frame waits for the one before it at most: a driver that never signals must
// not hang the game.
constexpr khronos_uint64_t kFenceTimeoutNs = 100'000'000;

uint8_t toByte(float value) {
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

} // namespace

GlBackend::~GlBackend() {
    shutdown();
}

// Needs a current context. mInitialized is set only at the very end, so after a failure on the way
// render and readPixels return at once; the leading shutdown makes a second init start from
// nothing.
bool GlBackend::init(GlProcLoader loader, std::string& error) {
    shutdown();
    std::string missing;
    if (!mGl.load(loader, missing)) {
        error = "OpenGL entry point " + missing + " is missing";
        return false;
    }
    const char* version = reinterpret_cast<const char*>(mGl.glGetString(GL_VERSION));
    const char* rendererName = reinterpret_cast<const char*>(mGl.glGetString(GL_RENDERER));
    if (!version) {
        error = "no current OpenGL context";
        return false;
    }
    mEs = std::strncmp(version, "OpenGL ES", 9) == 0;
    mDescription = std::string(version) + " (" + (rendererName ? rendererName : "?") + ")";
    mGl.glGetIntegerv(GL_STENCIL_BITS, &mStencilBits);
    mGl.glGetIntegerv(GL_MAX_TEXTURE_SIZE, &mMaxTextureSize);
    if (hasFences(mEs, version, reinterpret_cast<const char*>(mGl.glGetString(GL_EXTENSIONS)))) {
        mGl.loadFences(loader);
    }

    if (!buildProgram(mTextured, kTexturedBody, error)) {
        shutdown();
        return false;
    }
    mGl.glUseProgram(mTextured.id);
    // A uniform is set on the program in use, hence glUseProgram first. Unit 0 matches the
    // glActiveTexture(GL_TEXTURE0) in render.
    mGl.glUniform1i(mGl.glGetUniformLocation(mTextured.id, "u_texture"), 0);
    // Coloured quads sample one white texel: one program to build and to keep for both.
    const uint8_t white[4] = {255, 255, 255, 255};
    mGl.glGenTextures(1, &mWhiteTexture);
    mGl.glBindTexture(GL_TEXTURE_2D, mWhiteTexture);
    mGl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    mGl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    mGl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    mGl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    mGl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);

    // Two triangles per quad, corners in the order bottom-left, bottom-right, top-left,
    // top-right; the largest batch indexes 65536 vertices, the limit of 16-bit indices.
    std::vector<GLushort> indices(Renderer::MAX_QUADS_PER_BATCH * 6);
    for (size_t q = 0; q < Renderer::MAX_QUADS_PER_BATCH; ++q) {
        // Quad 1 has base 4 and gives 4, 5, 6 and 6, 5, 7. The same indices serve every batch,
        // since pointAttributesAt moves the vertices instead.
        const auto base = static_cast<GLushort>(q * 4);
        const GLushort quad[6] = {base,
                                  static_cast<GLushort>(base + 1),
                                  static_cast<GLushort>(base + 2),
                                  static_cast<GLushort>(base + 2),
                                  static_cast<GLushort>(base + 1),
                                  static_cast<GLushort>(base + 3)};
        std::copy(quad, quad + 6, indices.begin() + static_cast<std::ptrdiff_t>(q * 6));
    }
    mGl.glGenBuffers(1, &mIndexBuffer);
    mGl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIndexBuffer);
    mGl.glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
                     GL_STATIC_DRAW);
    mGl.glGenBuffers(1, &mVertexBuffer);

    mGl.glDisable(GL_DEPTH_TEST);
    mGl.glDisable(GL_CULL_FACE);
    mGl.glEnable(GL_BLEND);
    mGl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    mGl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (mGl.glGetError() != GL_NO_ERROR) {
        error = "OpenGL reported an error while setting up";
        shutdown();
        return false;
    }
    mInitialized = true;
    return true;
}

// Can run after an init that stopped half way: function pointers and handles are tested before
// use. Images are detached even when nothing can be deleted, or their destructors would call a
// backend that is gone.
void GlBackend::shutdown() {
    for (const TextureImage* image : mUploaded) {
        if (mInitialized) {
            const GLuint handle = image->getBackendHandle();
            mGl.glDeleteTextures(1, &handle);
        }
        // Not forgetTexture, which would erase from mUploaded while this loop walks it.
        image->detachBackend();
    }
    mUploaded.clear();
    if (mInitialized && mFrameFence) {
        mGl.glDeleteSync(mFrameFence);
    }
    mFrameFence = nullptr;
    if (mGl.glDeleteProgram && mTextured.id) {
        mGl.glDeleteProgram(mTextured.id);
    }
    mTextured = Program();
    if (mInitialized && mWhiteTexture) {
        mGl.glDeleteTextures(1, &mWhiteTexture);
    }
    mWhiteTexture = 0;
    if (mGl.glDeleteBuffers) {
        for (GLuint* buffer : {&mVertexBuffer, &mIndexBuffer}) {
            if (*buffer) {
                mGl.glDeleteBuffers(1, buffer);
                *buffer = 0;
            }
        }
    }
    mInitialized = false;
}

GLuint GlBackend::compileShader(GLenum kind, const std::string& source, std::string& error) {
    const GLuint shader = mGl.glCreateShader(kind);
    const char* text = source.c_str();
    mGl.glShaderSource(shader, 1, &text, nullptr);
    mGl.glCompileShader(shader);
    GLint ok = GL_FALSE;
    mGl.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[1024] = {};
        mGl.glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                " shader does not compile: " + log;
        mGl.glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Compiles both shaders, then links them. When linking fails program.id stays set, and init's call
// to shutdown deletes the program.
bool GlBackend::buildProgram(Program& program, const char* fragmentBody, std::string& error) {
    const std::string vertexSource =
        std::string(mEs ? kEsVertexHeader : kDesktopHeader) + kVertexBody;
    const std::string fragmentSource =
        std::string(mEs ? kEsFragmentHeader : kDesktopHeader) + fragmentBody;
    const GLuint vertex = compileShader(GL_VERTEX_SHADER, vertexSource, error);
    if (!vertex) {
        return false;
    }
    const GLuint fragment = compileShader(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fragment) {
        mGl.glDeleteShader(vertex);
        return false;
    }
    program.id = mGl.glCreateProgram();
    mGl.glAttachShader(program.id, vertex);
    mGl.glAttachShader(program.id, fragment);
    mGl.glBindAttribLocation(program.id, kPosition, "a_position");
    mGl.glBindAttribLocation(program.id, kTexCoord, "a_texCoord");
    mGl.glBindAttribLocation(program.id, kColor, "a_color");
    mGl.glLinkProgram(program.id);
    // Flagged for deletion; they go with the program.
    mGl.glDeleteShader(vertex);
    mGl.glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    mGl.glGetProgramiv(program.id, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[1024] = {};
        mGl.glGetProgramInfoLog(program.id, sizeof(log), nullptr, log);
        error = std::string("shader program does not link: ") + log;
        return false;
    }
    program.projection = mGl.glGetUniformLocation(program.id, "u_projection");
    program.alphaThreshold = mGl.glGetUniformLocation(program.id, "u_alphaThreshold");
    return true;
}

// A pair with a value of 0 or less leaves the earlier pair in place; a design size of 0 would make
// useProgram divide by zero.
void GlBackend::setViewport(int pixelWidth, int pixelHeight, float designWidth,
                            float designHeight) {
    if (pixelWidth > 0 && pixelHeight > 0) {
        mPixelWidth = pixelWidth;
        mPixelHeight = pixelHeight;
    }
    if (designWidth > 0.0f && designHeight > 0.0f) {
        mDesignWidth = designWidth;
        mDesignHeight = designHeight;
    }
}

// Puts the quads of all batches into one array, four vertices each, and notes in mFirstVertex
// where each batch starts. Stencil batches add nothing: three quads, a marker and two quads give
// starts of 0, 12 and 12.
void GlBackend::writeVertices(const std::vector<RenderCommand>& commands) {
    mVertices.clear();
    mFirstVertex.assign(mBatches.size(), 0);
    for (size_t b = 0; b < mBatches.size(); ++b) {
        const RenderBatch& batch = mBatches[b];
        mFirstVertex[b] = mVertices.size();
        if (batch.type != RenderCommandType::TexturedQuad &&
            batch.type != RenderCommandType::ColoredQuad) {
            continue;
        }
        for (size_t i = batch.first; i < batch.first + batch.count; ++i) {
            const RenderCommand& c = commands[i];
            const float a = std::clamp(c.color.a, 0.0f, 1.0f);
            // The tint is premultiplied like the texels it multiplies: red 1 at alpha 0.5 is
            // stored as 128 with alpha 128, or with alpha 0 when additive.
            const uint8_t r = toByte(c.color.r * a);
            const uint8_t g = toByte(c.color.g * a);
            const uint8_t bl = toByte(c.color.b * a);
            // Premultiplied blending adds a source whose alpha is 0: an additive quad is
            // drawn in the same state (and so the same call) as its neighbours.
            const uint8_t al = c.blend == BlendMode::Additive ? 0 : toByte(a);
            for (int k = 0; k < 4; ++k) {
                mVertices.push_back(
                    {c.corners[k].x, c.corners[k].y, c.uvs[k].x, c.uvs[k].y, r, g, bl, al});
            }
        }
    }
}

// Uniforms stay with the program object between frames, so each is sent only when it differs from
// the value sent last. A threshold set by handleStencil reaches the shader here, at the next draw.
void GlBackend::useProgram(Program& program) {
    if (mCurrentProgram != &program) {
        mGl.glUseProgram(program.id);
        mCurrentProgram = &program;
    }
    const float projection[4] = {2.0f / mDesignWidth, 2.0f / mDesignHeight, -1.0f, -1.0f};
    if (std::memcmp(projection, program.sentProjection, sizeof(projection)) != 0) {
        mGl.glUniform4f(program.projection, projection[0], projection[1], projection[2],
                        projection[3]);
        std::memcpy(program.sentProjection, projection, sizeof(projection));
    }
    if (program.sentThreshold != mThreshold) {
        mGl.glUniform1f(program.alphaThreshold, mThreshold);
        program.sentThreshold = mThreshold;
    }
}

// Returns the GL texture for an image, uploading as little as needed: nothing when both
// generations match, the overlay's rectangle when only that changed, otherwise the whole image. 0
// means there is nothing to draw.
GLuint GlBackend::textureFor(const TextureImage* image) {
    if (!image || image->getWidth() <= 0) {
        return 0;
    }
    const bool ours = image->getBackend() == this;
    if (ours && image->getUploadedGeneration() == image->getGeneration()) {
        const GLuint uploaded = image->getBackendHandle();
        if (image->getUploadedOverlayGeneration() != image->getOverlayGeneration()) {
            // New glyphs in the page's free space: that rectangle alone goes up.
            mGl.glBindTexture(GL_TEXTURE_2D, uploaded);
            mCurrentTexture = uploaded;
            mGl.glTexSubImage2D(GL_TEXTURE_2D, 0, image->getOverlayX(), image->getOverlayY(),
                                image->getOverlayWidth(), image->getOverlayHeight(), GL_RGBA,
                                GL_UNSIGNED_BYTE, image->getOverlayPixels().data());
            image->attachBackend(this, uploaded, image->getGeneration(),
                                 image->getOverlayGeneration());
        }
        return uploaded;
    }
    // Tested before getPixels, so a file too large for the GPU is not decoded just to be refused.
    if (image->getWidth() > mMaxTextureSize || image->getHeight() > mMaxTextureSize) {
        if (!mWarnedTooLarge) {
            mWarnedTooLarge = true;
            LOG_WARNING(kTag, "a %d x %d texture is larger than this GPU takes (%d); not drawn",
                        image->getWidth(), image->getHeight(), mMaxTextureSize);
        }
        return 0;
    }
    // A file's pixels are decoded now if no worker has them ready; one that does not decode
    // (the image warned) is drawn as nothing.
    const double start = StartupTrace::now();
    const std::vector<uint8_t>& pixels = image->getPixels();
    if (pixels.empty()) {
        return 0;
    }
    // This has to precede attachBackend: GlBackend's forgetTexture acts only while the image still
    // names that backend, so the old copy would stay.
    if (!ours && image->getBackend()) {
        // Drawn by another backend before (a host that was replaced): that copy goes.
        image->getBackend()->forgetTexture(*image);
    }
    // A changed image keeps its handle: glTexImage2D replaces the whole storage, also at another
    // size.
    GLuint handle = ours ? image->getBackendHandle() : 0;
    if (!handle) {
        mGl.glGenTextures(1, &handle);
    }
    mGl.glBindTexture(GL_TEXTURE_2D, handle);
    mCurrentTexture = handle;
    mGl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    mGl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamped, so atlas frames at the edge do not bleed in the opposite edge; also what
    // ES 2.0 requires of textures whose sides are not powers of two.
    mGl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    mGl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    mGl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image->getWidth(), image->getHeight(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, pixels.data());
    // Records the generations just uploaded, which lets the next frame return early. The `pixels`
    // reference must not be read after dropFilePixels below, which empties a file's buffer.
    image->attachBackend(this, handle, image->getGeneration(), image->getOverlayGeneration());
    mUploaded.insert(image);
    // GL has its own copy now; a file's pixels can be read again should a new context
    // need them.
    image->dropFilePixels();
    if (StartupTrace::isEnabled() && image->isFromFile()) {
        StartupTrace::step("upload " + image->getName() + " (" + std::to_string(image->getWidth()) +
                               " x " + std::to_string(image->getHeight()) + ")",
                           start);
    }
    return handle;
}

// Called by a dying image or by a backend that takes the image over. The handle is read before
// detachBackend sets it to 0.
void GlBackend::forgetTexture(const TextureImage& texture) {
    if (texture.getBackend() != this) {
        return;
    }
    const GLuint handle = texture.getBackendHandle();
    if (mInitialized && handle) {
        mGl.glDeleteTextures(1, &handle);
        // GL unbinds a deleted texture and may hand its number out again, so a stale
        // mCurrentTexture could make render skip a bind it needs.
        if (mCurrentTexture == handle) {
            mCurrentTexture = 0;
        }
    }
    texture.detachBackend();
    mUploaded.erase(&texture);
}

// With mVertexBuffer bound, the pointer argument is a byte offset into it. Moving that offset to
// the batch's first vertex lets the 16-bit indices start at 0 each time, so a frame may hold more
// than 65536 vertices.
void GlBackend::pointAttributesAt(size_t firstVertex) {
    const auto* base = reinterpret_cast<const uint8_t*>(firstVertex * sizeof(Vertex));
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    mGl.glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, stride, base + offsetof(Vertex, x));
    mGl.glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, stride, base + offsetof(Vertex, u));
    mGl.glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              base + offsetof(Vertex, r));
}

// Sets the state for content under the first `levels` masks, with writing to the stencil off. A
// pixel passes when each normal level's bit is set and each inverted level's bit is clear.
void GlBackend::applyContentTest(size_t levels) {
    mGl.glStencilMask(0);
    mThreshold = kNoAlphaTest;
    if (levels == 0) {
        mGl.glDisable(GL_STENCIL_TEST);
        return;
    }
    // Two levels, the second inverted: reference is binary 01 and mask 11, so a pixel must be
    // inside the first mask and outside the second.
    GLuint reference = 0;
    for (size_t i = 0; i < levels; ++i) {
        if (!mInvertedLevels[i]) {
            reference |= 1u << i;
        }
    }
    const GLuint mask = (1u << levels) - 1;
    mGl.glEnable(GL_STENCIL_TEST);
    mGl.glStencilFunc(GL_EQUAL, static_cast<GLint>(reference), mask);
    mGl.glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

// Level n owns stencil bit n. A push opens the mask, the quads after it draw the mask's shape, the
// content marker turns to testing, and the pop clears the bit and returns to the levels outside.
void GlBackend::handleStencil(const RenderCommand& marker) {
    const auto level = static_cast<size_t>(std::max(marker.stencilDepth, 0));
    const GLuint bit = 1u << level;
    switch (marker.type) {
    case RenderCommandType::StencilPush:
        mInvertedLevels.resize(level + 1);
        mInvertedLevels[level] = marker.inverted;
        mGl.glEnable(GL_STENCIL_TEST);
        // glClear and the stencil operations honour this mask, so the bits of the outer levels
        // survive.
        mGl.glStencilMask(bit);
        mGl.glClear(GL_STENCIL_BUFFER_BIT);
        // Every mask fragment fails the test, and failing writes the level's bit: the mask
        // leaves no colour, whatever its opacity.
        mGl.glStencilFunc(GL_NEVER, static_cast<GLint>(bit), bit);
        mGl.glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
        // The shader discards alpha at or below the threshold, and alpha is at most 1, so a
        // threshold of 1 or more would leave an empty mask; it turns the test off instead.
        mThreshold = marker.alphaThreshold < 1.0f ? marker.alphaThreshold : kNoAlphaTest;
        break;
    case RenderCommandType::StencilContent:
        applyContentTest(level + 1);
        break;
    case RenderCommandType::StencilPop:
        mGl.glStencilMask(bit);
        mGl.glClear(GL_STENCIL_BUFFER_BIT);
        mInvertedLevels.resize(level);
        applyContentTest(level);
        break;
    default:
        break;
    }
}

size_t GlBackend::render(const std::vector<RenderCommand>& commands) {
    if (!mInitialized) {
        return 0;
    }
    mGl.glViewport(0, 0, mPixelWidth, mPixelHeight);
    // glClear obeys the scissor test and the colour and stencil masks. The last frame may have
    // left the stencil mask at 0, so all of these are reset before the clear.
    mGl.glDisable(GL_SCISSOR_TEST);
    mGl.glDisable(GL_STENCIL_TEST);
    mGl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    mGl.glStencilMask(0xff);
    mGl.glClearColor(mClearColor.r, mClearColor.g, mClearColor.b, mClearColor.a);
    mGl.glClearStencil(0);
    mGl.glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    mInvertedLevels.clear();
    mThreshold = kNoAlphaTest;
    // The caches start empty, so the first draw sets the program and texture whatever was bound
    // between frames.
    mCurrentProgram = nullptr;
    mCurrentTexture = 0;
    // Premultiplied colour throughout, see Renderer.h; additive quads carry alpha 0.
    mGl.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    Renderer::splitIntoBatches(commands, mBatches);
    writeVertices(commands);
    if (!mVertices.empty()) {
        mGl.glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
        // Gives the buffer a new store each frame, so the driver need not wait for draws that
        // still read the old one.
        mGl.glBufferData(GL_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(mVertices.size() * sizeof(Vertex)),
                         mVertices.data(), GL_STREAM_DRAW);
        mGl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIndexBuffer);
        mGl.glEnableVertexAttribArray(kPosition);
        mGl.glEnableVertexAttribArray(kTexCoord);
        mGl.glEnableVertexAttribArray(kColor);
    }
    // textureFor binds textures as it uploads, so unit 0 must be active before the loop below.
    mGl.glActiveTexture(GL_TEXTURE0);

    // Every texture the frame needs goes up before the first draw: a software rasteriser
    // compiles its drawing code at the first draw, and an upload after it would hold a
    // page's decoded copy, its GPU copy and that code in memory at once.
    mBatchTextures.assign(mBatches.size(), 0);
    for (size_t b = 0; b < mBatches.size(); ++b) {
        const RenderBatch& batch = mBatches[b];
        if (batch.type == RenderCommandType::TexturedQuad) {
            mBatchTextures[b] = textureFor(commands[batch.first].texture);
        } else if (batch.type == RenderCommandType::ColoredQuad) {
            mBatchTextures[b] = mWhiteTexture;
        }
    }

    size_t calls = 0;
    for (size_t b = 0; b < mBatches.size(); ++b) {
        const RenderBatch& batch = mBatches[b];
        const RenderCommand& first = commands[batch.first];
        if (batch.type != RenderCommandType::TexturedQuad &&
            batch.type != RenderCommandType::ColoredQuad) {
            handleStencil(first);
            continue;
        }
        const GLuint texture = mBatchTextures[b];
        if (!texture) {
            continue; // not uploadable (textureFor warned): drawn as nothing
        }
        if (texture != mCurrentTexture) {
            mGl.glBindTexture(GL_TEXTURE_2D, texture);
            mCurrentTexture = texture;
        }
        useProgram(mTextured);
        pointAttributesAt(mFirstVertex[b]);
        mGl.glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.count * 6), GL_UNSIGNED_SHORT,
                           nullptr);
        ++calls;
    }
    mGl.glDisable(GL_STENCIL_TEST);
    waitForTheFrameBefore();
    return calls;
}

// Keeps the CPU about one frame ahead of the GPU at most: it places a fence behind this frame,
// then waits for the last frame's. The first frame has none to wait for.
void GlBackend::waitForTheFrameBefore() {
    if (!mGl.glFenceSync) {
        return;
    }
    const GlSync drawn = mGl.glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE_VALUE, 0);
    if (mFrameFence) {
        // The flush bit sends pending commands on, or the wait might not end before its time is
        // up. The result is not looked at: after 100 ms the game goes on.
        mGl.glClientWaitSync(mFrameFence, GL_SYNC_FLUSH_COMMANDS_BIT_VALUE, kFenceTimeoutNs);
        mGl.glDeleteSync(mFrameFence);
    }
    mFrameFence = drawn;
}

// Reads the framebuffer at the viewport size set last. A failed read leaves rgba as it was, though
// width and height are already set.
bool GlBackend::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!mInitialized) {
        return false;
    }
    width = mPixelWidth;
    height = mPixelHeight;
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> bottomUp(row * static_cast<size_t>(height));
    mGl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    if (mGl.glGetError() != GL_NO_ERROR) {
        return false;
    }
    rgba.resize(bottomUp.size());
    // GL returns the bottom row first and images here start at the top: at height 3, row 0 is
    // copied from row 2.
    for (int y = 0; y < height; ++y) {
        std::memcpy(rgba.data() + static_cast<size_t>(y) * row,
                    bottomUp.data() + static_cast<size_t>(height - 1 - y) * row, row);
    }
    return true;
}
