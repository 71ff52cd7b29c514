// ImageCodec: the one door from an image file's bytes to the pixels the renderer draws.
//
// What it does: tells the three formats the game reads apart by their first bytes (the
// game's own texture files, PNG, JPEG: the content decides, not the name), reads an image's
// size from its header alone, and decodes a whole file into premultiplied RGBA.
//
// Decisions a reader must know:
// - Reading the size costs a header: a headless run, whose renderer never reads a pixel,
//   gets every texture's size this way and decodes nothing.
// - Texture files (TexCodec) are portable code of ours. PNG and JPEG go through PngCodec and
//   JpegCodec, whose decoders belong to the platform: Debian's libpng and libjpeg on the
//   desktop; another build links its own implementation of those two classes behind the
//   same headers, and nothing above this file changes.
// - Output is always premultiplied (straight formats are converted here), top row first.
// - Thread-safe: it keeps no state, so the background decoder (ImageLoader) calls it from
//   its workers.
//
// Bad input: an unknown format, a header that lies (zero or more than TextureImage::MAX_SIDE
// a side) or a damaged body gives false with a one-line reason; a caller that names the
// file warns with it.
#pragma once

#include "engine/render/DecodedImage.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class ImageFormat { Unknown, Tex, Png, Jpeg };

struct ImageInfo {
    int width = 0;
    int height = 0;
    ImageFormat format = ImageFormat::Unknown;
};

class ImageCodec {
public:
    // Bytes that always hold a texture file's or a PNG's size; a JPEG's size usually lies
    // within them too, but may come later (after large metadata).
    static constexpr size_t HEAD_SIZE = 4096;

    static ImageFormat sniff(const uint8_t* data, size_t size);
    // "texture", "PNG", "JPEG" or "image" (unknown), for messages.
    static const char* formatName(ImageFormat format);

    // Reads the format and size from the first `size` bytes of a file. When `complete` is
    // false (only the file's start was given) and a JPEG's size lies further in, returns
    // false with `needMore` set, so the caller may read the whole file and ask again.
    static bool readInfo(const uint8_t* data, size_t size, bool complete, ImageInfo& info,
                         bool& needMore, std::string& error);

    // Decodes a whole file into premultiplied RGBA.
    static bool decode(const std::vector<uint8_t>& data, DecodedImage& out, std::string& error);
};
