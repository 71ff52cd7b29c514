#include "engine/scene/Texture.h"

#include "engine/core/Log.h"
#include "engine/render/PngCodec.h"

namespace {

Texture* autoreleased(Texture* texture, bool ok) {
    if (!ok) {
        texture->release();
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

} // namespace

Texture* Texture::create(int width, int height, std::vector<uint8_t> rgba,
                         TextureImage::Alpha alpha) {
    auto* texture = new Texture();
    return autoreleased(texture, texture->updatePixels(width, height, std::move(rgba), alpha));
}

Texture* Texture::createFromPng(const std::vector<uint8_t>& data, const std::string& name) {
    PngCodec::Image image;
    std::string error;
    if (!PngCodec::decode(data, image, error)) {
        LOG_WARNING("texture", "%s: cannot decode the PNG: %s", name.c_str(), error.c_str());
        return nullptr;
    }
    auto* texture = new Texture();
    texture->mName = name;
    return autoreleased(texture,
                        texture->updatePixels(image.width, image.height, std::move(image.rgba),
                                              TextureImage::Alpha::Straight));
}

bool Texture::updatePixels(int width, int height, std::vector<uint8_t> rgba,
                           TextureImage::Alpha alpha) {
    return mImage.setPixels(width, height, std::move(rgba), alpha);
}
