// TextureImage: the pixels of a texture as the renderer sees them, and the link to the
// copy a backend made of them.
//
// Pixels are 8-bit RGBA, rows from the top of the image down, and always premultiplied by
// their alpha (setPixels converts straight alpha on the way in), so every backend blends
// the same way and filtered edges never show a dark fringe.
//
// Ownership: the image owns its pixels. A backend that uploads them records its handle
// here; the image tells that backend when it dies (RenderBackend::forgetTexture), and a
// backend that dies first detaches itself from every image it uploaded. Changing the
// pixels bumps the generation, which makes a backend upload them again before the next
// draw (a label that re-renders its glyph page relies on this).
//
// Bad input: a size of 0, a negative size, a side larger than MAX_SIDE or a pixel buffer
// of the wrong length is refused (setPixels returns false and the image is left as it was).
#pragma once

#include <cstdint>
#include <vector>

class RenderBackend;

class TextureImage {
public:
    // The largest side accepted: what phones' GPUs all take, and a bound on what a broken
    // or hostile PNG header can make us allocate.
    static constexpr int MAX_SIDE = 4096;

    enum class Alpha { Straight, Premultiplied };

    TextureImage() = default;
    ~TextureImage();
    TextureImage(const TextureImage&) = delete;
    TextureImage& operator=(const TextureImage&) = delete;

    // Takes `rgba` (width × height × 4 bytes, top row first). Straight alpha is
    // premultiplied here.
    bool setPixels(int width, int height, std::vector<uint8_t> rgba, Alpha alpha);

    int getWidth() const { return mWidth; }
    int getHeight() const { return mHeight; }
    const std::vector<uint8_t>& getPixels() const { return mPixels; }
    // Bumped by every setPixels.
    uint32_t getGeneration() const { return mGeneration; }

    // --- Backend side ------------------------------------------------------------------
    // The backend's handle, valid when getBackend() is that backend.
    RenderBackend* getBackend() const { return mBackend; }
    unsigned getBackendHandle() const { return mBackendHandle; }
    uint32_t getUploadedGeneration() const { return mUploadedGeneration; }
    void attachBackend(RenderBackend* backend, unsigned handle, uint32_t generation) const;
    void detachBackend() const;

    // Multiplies each colour channel of an RGBA buffer by its alpha, rounding to nearest.
    static void premultiply(std::vector<uint8_t>& rgba);

private:
    int mWidth = 0;
    int mHeight = 0;
    std::vector<uint8_t> mPixels;
    uint32_t mGeneration = 0;

    // Backend bookkeeping changes while drawing, which sees images as const.
    mutable RenderBackend* mBackend = nullptr;
    mutable unsigned mBackendHandle = 0;
    mutable uint32_t mUploadedGeneration = 0;
};
