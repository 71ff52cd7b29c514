// TextureImage: the pixels of a texture as the renderer sees them, and the link to the
// copy a backend made of them.
//
// Pixels are 8-bit RGBA, rows from the top of the image down, and always premultiplied by
// their alpha (setPixels converts straight alpha on the way in), so every backend blends
// the same way and filtered edges never show a dark fringe.
//
// Two kinds of image:
// - Pixels in memory (setPixels): a label's glyph page, a texture made by code. The image
//   keeps them for its whole life.
// - The image of a file (setFile): only its size is known at first (from the file's header).
//   Its pixels are decoded when something needs them (a backend's upload; prefetch starts
//   that early on a worker thread) and dropped again once a backend has its own copy
//   (dropFilePixels), so a texture on the GPU costs no second copy here. A backend that
//   needs them again (a new GL context) reads the file once more. The silent backend never
//   asks, so a headless run decodes nothing.
//
// An overlay is a rectangle whose pixels the game draws at run time into space the asset
// pipeline left free in a page (a label's glyphs, so that text and the art around it share a
// texture and a draw call). The image keeps the overlay's pixels, lays them over its own at
// every full upload, and a change sends the rectangle alone.
//
// Ownership: the image owns its pixels. A backend that uploads them records its handle
// here; the image tells that backend when it dies (RenderBackend::forgetTexture), and a
// backend that dies first detaches itself from every image it uploaded. Changing the
// pixels bumps the generation, which makes a backend upload them again before the next
// draw (a label that re-renders its glyph page relies on this).
//
// Threading: main thread only; the decoding itself runs on ImageLoader's workers.
//
// Bad input: a size of 0, a negative size, a side larger than MAX_SIDE or a pixel buffer
// of the wrong length is refused (setPixels returns false and the image is left as it was).
// A file that turns out not to decode, or whose pixels do not match the size its header
// gave, gives empty pixels after one warning naming it (and the backend draws nothing for
// it); later requests stay empty without another warning.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class RenderBackend;

class TextureImage {
public:
    // The largest side accepted: what phones' GPUs all take, and a bound on what a broken
    // or hostile header can make us allocate.
    static constexpr int MAX_SIDE = 4096;

    enum class Alpha { Straight, Premultiplied };

    TextureImage() = default;
    ~TextureImage();
    TextureImage(const TextureImage&) = delete;
    TextureImage& operator=(const TextureImage&) = delete;

    // Takes `rgba` (width × height × 4 bytes, top row first). Straight alpha is
    // premultiplied here.
    bool setPixels(int width, int height, std::vector<uint8_t> rgba, Alpha alpha);
    // The image of the file at `path` (a full path), whose header said width × height;
    // `name` (its asset name) is what warnings and the startup trace call it.
    bool setFile(int width, int height, const std::string& path, const std::string& name);

    int getWidth() const { return mWidth; }
    int getHeight() const { return mHeight; }
    // The pixels: decoded now when they come from a file and are not in memory (waiting
    // for a background decode that already runs). Empty when the file does not decode.
    const std::vector<uint8_t>& getPixels() const;
    // Bumped by every setPixels and setFile.
    uint32_t getGeneration() const { return mGeneration; }

    bool isFromFile() const { return !mPath.empty(); }
    const std::string& getName() const { return mName; }
    // Whether the pixels are decoded and in memory now.
    bool hasPixelsInMemory() const { return !mPixels.empty(); }
    // A file's pixels: starts decoding them on a worker, unless they are in memory, on the
    // way or known not to decode.
    void prefetch() const;
    // A file's pixels leave memory (a backend made its copy); in-memory pixels stay.
    void dropFilePixels() const;

    // Sets the overlay: `rgba` (premultiplied, width × height × 4 bytes) at (x, y), pixels
    // from the top left, inside the image. False, changing nothing, when it does not fit.
    bool setOverlay(int x, int y, int width, int height, std::vector<uint8_t> rgba);
    bool hasOverlay() const { return !mOverlay.empty(); }
    int getOverlayX() const { return mOverlayX; }
    int getOverlayY() const { return mOverlayY; }
    int getOverlayWidth() const { return mOverlayWidth; }
    int getOverlayHeight() const { return mOverlayHeight; }
    const std::vector<uint8_t>& getOverlayPixels() const { return mOverlay; }
    // Bumped by every setOverlay.
    uint32_t getOverlayGeneration() const { return mOverlayGeneration; }

    // --- Backend side ------------------------------------------------------------------
    // The backend's handle, valid when getBackend() is that backend.
    RenderBackend* getBackend() const { return mBackend; }
    unsigned getBackendHandle() const { return mBackendHandle; }
    uint32_t getUploadedGeneration() const { return mUploadedGeneration; }
    uint32_t getUploadedOverlayGeneration() const { return mUploadedOverlayGeneration; }
    void attachBackend(RenderBackend* backend, unsigned handle, uint32_t generation,
                       uint32_t overlayGeneration) const;
    void detachBackend() const;

    // Multiplies each colour channel of an RGBA buffer by its alpha, rounding to nearest.
    static void premultiply(std::vector<uint8_t>& rgba);

private:
    class PendingDecode;

    // Lays the overlay over mPixels (when both are there).
    void applyOverlay() const;

    int mWidth = 0;
    int mHeight = 0;
    uint32_t mGeneration = 0;
    std::string mPath;
    std::string mName;

    // Decoded lazily from a const image: the pixels are a cache of the file.
    mutable std::vector<uint8_t> mPixels;
    mutable std::shared_ptr<PendingDecode> mPending;
    mutable bool mUndecodable = false;

    std::vector<uint8_t> mOverlay;
    int mOverlayX = 0;
    int mOverlayY = 0;
    int mOverlayWidth = 0;
    int mOverlayHeight = 0;
    uint32_t mOverlayGeneration = 0;

    // Backend bookkeeping changes while drawing, which sees images as const.
    mutable RenderBackend* mBackend = nullptr;
    mutable unsigned mBackendHandle = 0;
    mutable uint32_t mUploadedGeneration = 0;
    mutable uint32_t mUploadedOverlayGeneration = 0;
};
