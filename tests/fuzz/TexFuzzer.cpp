// Fuzz entry point for the game's texture files through their codec, the header reader
// the texture cache relies on, and the texture made from them.
// Promises, besides no crash or sanitizer report:
// - a decoded image is within TextureImage's side limit and holds exactly width x height
//   RGBA pixels; a refused one says why in one line;
// - the header gives the size the decoder gives, so a headless run (which reads headers
//   only) sees the sizes a window would;
// - a small decoded image encodes and decodes back to the same pixels;
// - a texture is made from the file exactly when the codec decodes it, and draws inside
//   itself.
#include "FuzzStage.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/TexCodec.h"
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
    const bool decoded = TexCodec::decode(file.data(), file.size(), image, error);
    ImageInfo info;
    bool needMore = false;
    std::string headerError;
    const bool header =
        ImageCodec::readInfo(file.data(), file.size(), true, info, needMore, headerError);
    if (decoded) {
        check(header && info.format == ImageFormat::Tex);
        check(info.width == image.width && info.height == image.height);
        check(image.width >= 1 && image.width <= TextureImage::MAX_SIDE);
        check(image.height >= 1 && image.height <= TextureImage::MAX_SIDE);
        check(image.rgba.size() == static_cast<size_t>(image.width) * image.height * 4);
        if (image.width * image.height <= 64 * 64) {
            std::vector<uint8_t> encoded;
            check(TexCodec::encode(image, encoded, error));
            DecodedImage again;
            check(TexCodec::decode(encoded.data(), encoded.size(), again, error));
            check(again.rgba == image.rgba && again.premultiplied == image.premultiplied);
        }
    } else {
        check(!error.empty() && error.find('\n') == std::string::npos);
    }
    if (TexCodec::looksLikeTex(file.data(), file.size())) {
        Texture* texture = Texture::createFromFileData(file, "fuzz.tex");
        check((texture != nullptr) == decoded);
        if (texture) {
            check(texture->getWidth() == image.width && texture->getHeight() == image.height);
            FuzzStage::show(Sprite::createFromTexture(texture), 1);
        }
    }
    FuzzStage::endRun();
    return 0;
}
