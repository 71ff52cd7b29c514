/*
 * Keeps an image's pixels ready for a backend: handed over directly, or decoded from a file at the
 * first request and dropped after the upload. getPixels is the centre: it takes the decode that
 * prefetch started or runs one itself, checks the size, then lays the overlay on top. setPixels
 * and setFile replace the whole content and bump the generation, while setOverlay bumps a counter
 * of its own, so a backend can tell a full upload from a small one.
 */
#include "engine/render/TextureImage.h"

#include "engine/core/Log.h"
#include "engine/core/StartupTrace.h"
#include "engine/render/ImageLoader.h"
#include "engine/render/RenderBackend.h"

#include <algorithm>

namespace {

const char* const kTag = "texture";

} // namespace

// A decode started by prefetch, shared with the loader until it is taken.
class TextureImage::PendingDecode {
public:
    std::shared_ptr<ImageLoader::Job> mJob;
};

TextureImage::~TextureImage() {
    if (mBackend) {
        mBackend->forgetTexture(*this);
    }
}

bool TextureImage::setPixels(int width, int height, std::vector<uint8_t> rgba, Alpha alpha) {
    // The side limit is tested before the product, which is then at most 4096 * 4096 * 4 =
    // 67108864 and fits even a 32-bit size_t.
    if (width <= 0 || height <= 0 || width > MAX_SIDE || height > MAX_SIDE ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        return false;
    }
    if (alpha == Alpha::Straight) {
        premultiply(rgba);
    }
    mWidth = width;
    mHeight = height;
    mPixels = std::move(rgba);
    mPath.clear();
    mName.clear();
    // A decode still under way belongs to the file set before, so its result must not reach the
    // new content.
    mPending.reset();
    mUndecodable = false;
    mOverlay.clear();
    ++mGeneration;
    return true;
}

bool TextureImage::setFile(int width, int height, const std::string& path,
                           const std::string& name) {
    if (width <= 0 || height <= 0 || width > MAX_SIDE || height > MAX_SIDE || path.empty()) {
        return false;
    }
    mWidth = width;
    mHeight = height;
    mPixels.clear();
    mPixels.shrink_to_fit();
    mPath = path;
    mName = name;
    mPending.reset();
    mUndecodable = false;
    mOverlay.clear();
    ++mGeneration;
    return true;
}

void TextureImage::prefetch() const {
    if (mPath.empty() || !mPixels.empty() || mPending || mUndecodable) {
        return;
    }
    mPending = std::make_shared<PendingDecode>();
    mPending->mJob = ImageLoader::getInstance().submit(mPath, mName);
}

const std::vector<uint8_t>& TextureImage::getPixels() const {
    if (mPath.empty() || !mPixels.empty() || mUndecodable) {
        return mPixels;
    }
    // Moving it out empties mPending, so a job is taken once; after dropFilePixels a later call
    // decodes anew unless prefetch ran again.
    const std::shared_ptr<PendingDecode> pending = std::move(mPending);
    const double start = StartupTrace::now();
    DecodedImage image;
    std::string error;
    // Nothing prefetched it: decode here rather than start a worker to wait for.
    bool ok = pending ? ImageLoader::getInstance().take(*pending->mJob, image, error)
                      : ImageLoader::getInstance().decode(mPath, image, error);
    if (ok && (image.width != mWidth || image.height != mHeight)) {
        ok = false;
        error = "its pixels are " + std::to_string(image.width) + " x " +
                std::to_string(image.height) + ", its header said " + std::to_string(mWidth) +
                " x " + std::to_string(mHeight);
    }
    if (!ok) {
        // Stays set until setPixels or setFile, so neither this method nor prefetch tries the file
        // again.
        mUndecodable = true;
        LOG_WARNING(kTag, "%s: cannot decode it (%s); drawn as nothing", mName.c_str(),
                    error.c_str());
        return mPixels;
    }
    mPixels = std::move(image.rgba);
    applyOverlay();
    if (StartupTrace::isEnabled()) {
        StartupTrace::step("pixels of " + mName + " ready on the main thread", start);
    }
    return mPixels;
}

void TextureImage::dropFilePixels() const {
    if (mPath.empty()) {
        return;
    }
    mPixels.clear();
    mPixels.shrink_to_fit();
}

bool TextureImage::setOverlay(int x, int y, int width, int height, std::vector<uint8_t> rgba) {
    // Written as x > mWidth - width because x + width could overflow an int; an image with no size
    // yet refuses every overlay.
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x > mWidth - width || y > mHeight - height ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        return false;
    }
    mOverlay = std::move(rgba);
    mOverlayX = x;
    mOverlayY = y;
    mOverlayWidth = width;
    mOverlayHeight = height;
    ++mOverlayGeneration;
    applyOverlay();
    return true;
}

// Copies row by row, as the page may be wider than the overlay: on a page 100 pixels wide, row 2
// of an overlay at (10, 5) starts at byte (7 * 100 + 10) * 4 = 2840. Without pixels in memory it
// does nothing, and getPixels calls it after the decode.
void TextureImage::applyOverlay() const {
    if (mOverlay.empty() || mPixels.empty()) {
        return;
    }
    const size_t row = static_cast<size_t>(mOverlayWidth) * 4;
    for (int y = 0; y < mOverlayHeight; ++y) {
        std::copy_n(&mOverlay[static_cast<size_t>(y) * row], row,
                    &mPixels[(static_cast<size_t>(mOverlayY + y) * mWidth + mOverlayX) * 4]);
    }
}

void TextureImage::attachBackend(RenderBackend* backend, unsigned handle, uint32_t generation,
                                 uint32_t overlayGeneration) const {
    mBackend = backend;
    mBackendHandle = handle;
    mUploadedGeneration = generation;
    mUploadedOverlayGeneration = overlayGeneration;
}

void TextureImage::detachBackend() const {
    mBackend = nullptr;
    mBackendHandle = 0;
    mUploadedGeneration = 0;
    mUploadedOverlayGeneration = 0;
}

void TextureImage::premultiply(std::vector<uint8_t>& rgba) {
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const unsigned a = rgba[i + 3];
        if (a == 255) {
            continue;
        }
        for (size_t c = 0; c < 3; ++c) {
            // Adding 127 before the division rounds: 3 at alpha 128 gives (384 + 127) / 255 = 2,
            // where plain division gives 1.
            rgba[i + c] = static_cast<uint8_t>((rgba[i + c] * a + 127) / 255);
        }
    }
}
