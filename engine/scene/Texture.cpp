#include "engine/scene/Texture.h"

#include "engine/core/Log.h"
#include "engine/render/JpegCodec.h"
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

Texture* Texture::createFromFileData(const std::vector<uint8_t>& data, const std::string& name) {
    DecodedImage image;
    std::string error;
    // The content decides, not the name: a background saved as JPEG under a .png name
    // still loads.
    const bool jpeg = JpegCodec::looksLikeJpeg(data);
    if (!(jpeg ? JpegCodec::decode(data, image, error) : PngCodec::decode(data, image, error))) {
        LOG_WARNING("texture", "%s: cannot decode the %s: %s", name.c_str(), jpeg ? "JPEG" : "PNG",
                    error.c_str());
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
