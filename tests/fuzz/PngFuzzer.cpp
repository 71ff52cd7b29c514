// Fuzz entry point for PNG files through our codec and the texture made from them.
// Promises, besides no crash or sanitizer report:
// - a decoded image is within TextureImage's side limit and holds exactly width x height
//   RGBA pixels; a refused one says why in one line;
// - a small decoded image encodes and decodes back to the same pixels;
// - a texture is made from the file exactly when the codec decodes it, and draws inside
//   itself.
// A PNG input runs twice: as it is, and with its chunks' checksums made to fit.
#include "FuzzStage.h"
#include "engine/render/JpegCodec.h"
#include "engine/render/PngCodec.h"
#include "engine/render/TexCodec.h"
#include "engine/render/TextureImage.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// CRC-32 (IEEE), PNG's chunk checksum.
uint32_t crc32(const uint8_t* data, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1u) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
        }
    }
    return crc ^ 0xFFFFFFFFu;
}

// The file with each whole chunk's checksum made to fit its type and data, so that a
// mutation reaches the chunk it changed instead of stopping at its checksum.
std::vector<uint8_t> withChunkChecksums(std::vector<uint8_t> file) {
    size_t at = 8;
    while (at + 12 <= file.size()) {
        const uint32_t length = (uint32_t{file[at]} << 24) | (uint32_t{file[at + 1]} << 16) |
                                (uint32_t{file[at + 2]} << 8) | file[at + 3];
        if (length > file.size() - at - 12) {
            break;
        }
        const uint32_t crc = crc32(file.data() + at + 4, length + 4);
        const size_t end = at + 8 + length;
        for (int i = 0; i < 4; ++i) {
            file[end + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (24 - 8 * i));
        }
        at = end + 4;
    }
    return file;
}

void decodeAndShow(const std::vector<uint8_t>& file) {
    DecodedImage image;
    std::string error;
    const bool decoded = PngCodec::decode(file, image, error);
    if (decoded) {
        check(image.width >= 1 && image.width <= TextureImage::MAX_SIDE);
        check(image.height >= 1 && image.height <= TextureImage::MAX_SIDE);
        check(image.rgba.size() == static_cast<size_t>(image.width) * image.height * 4);
        if (image.width * image.height <= 64 * 64) {
            std::vector<uint8_t> encoded;
            check(PngCodec::encode(image, encoded, error));
            DecodedImage again;
            check(PngCodec::decode(encoded, again, error));
            check(again.width == image.width && again.height == image.height);
            check(again.rgba == image.rgba);
        }
    } else {
        check(!error.empty() && error.find('\n') == std::string::npos);
    }

    // The texture takes data that starts like a JPEG or a texture file for one.
    if (!JpegCodec::looksLikeJpeg(file) && !TexCodec::looksLikeTex(file.data(), file.size())) {
        Texture* texture = Texture::createFromFileData(file, "fuzz.png");
        check((texture != nullptr) == decoded);
        if (texture) {
            check(texture->getWidth() == image.width && texture->getHeight() == image.height);
            FuzzStage::show(Sprite::createFromTexture(texture), 1);
        }
    }
    FuzzStage::endRun();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzLog::install();
    FuzzStage::scene();
    const std::vector<uint8_t> file(data, data + size);
    decodeAndShow(file);
    static const uint8_t szSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size > 8 && std::memcmp(data, szSignature, 8) == 0) {
        decodeAndShow(withChunkChecksums(file));
    }
    return 0;
}
