// Fuzz entry point for JPEG files through our codec and the texture made from them.
// Promises, besides no crash or sanitizer report:
// - a decoded image is within TextureImage's side limit, holds exactly width x height
//   RGBA pixels and is opaque; a refused one says why in one line;
// - only data that starts like a JPEG decodes;
// - a texture is made from the file exactly when the codec decodes it, and draws inside
//   itself.
#include "FuzzStage.h"
#include "engine/render/JpegCodec.h"
#include "engine/render/TextureImage.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzLog::install();
    FuzzStage::scene();
    const std::vector<uint8_t> file(data, data + size);
    DecodedImage image;
    std::string error;
    const bool decoded = JpegCodec::decode(file, image, error);
    if (decoded) {
        check(JpegCodec::looksLikeJpeg(file));
        check(image.width >= 1 && image.width <= TextureImage::MAX_SIDE);
        check(image.height >= 1 && image.height <= TextureImage::MAX_SIDE);
        check(image.rgba.size() == static_cast<size_t>(image.width) * image.height * 4);
        for (size_t alpha = 3; alpha < image.rgba.size(); alpha += 4) {
            check(image.rgba[alpha] == 255);
        }
    } else {
        check(!error.empty() && error.find('\n') == std::string::npos);
    }

    // The texture takes anything else for a PNG.
    if (JpegCodec::looksLikeJpeg(file)) {
        Texture* texture = Texture::createFromFileData(file, "fuzz.jpg");
        check((texture != nullptr) == decoded);
        if (texture) {
            check(texture->getWidth() == image.width && texture->getHeight() == image.height);
            FuzzStage::show(Sprite::createFromTexture(texture), 1);
        }
    }
    FuzzStage::endRun();
    return 0;
}
