#include "engine/render/TextureImage.h"

#include "engine/render/RenderBackend.h"

TextureImage::~TextureImage() {
    if (mBackend) {
        mBackend->forgetTexture(*this);
    }
}

bool TextureImage::setPixels(int width, int height, std::vector<uint8_t> rgba, Alpha alpha) {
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
    ++mGeneration;
    return true;
}

void TextureImage::attachBackend(RenderBackend* backend, unsigned handle,
                                 uint32_t generation) const {
    mBackend = backend;
    mBackendHandle = handle;
    mUploadedGeneration = generation;
}

void TextureImage::detachBackend() const {
    mBackend = nullptr;
    mBackendHandle = 0;
    mUploadedGeneration = 0;
}

void TextureImage::premultiply(std::vector<uint8_t>& rgba) {
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const unsigned a = rgba[i + 3];
        for (size_t c = 0; c < 3; ++c) {
            rgba[i + c] = static_cast<uint8_t>((rgba[i + c] * a + 127) / 255);
        }
    }
}
