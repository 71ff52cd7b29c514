// StbImage: PNG and JPEG through stb_image, and PNG out through stb_image_write: what the
// browser build's PngCodec and JpegCodec are made of (the desktop's use libpng and libjpeg).
// Its own class so that the desktop's tests can read the same files with both and compare.
//
// Bad input: the size in the header is checked against TextureImage::MAX_SIDE before any
// pixel is allocated; a damaged or foreign file is an error with a one-line reason.
#pragma once

#include "engine/render/DecodedImage.h"

#include <cstdint>
#include <string>
#include <vector>

class StbImage {
public:
    // Decodes a PNG or JPEG (whichever `data` is; `kind` names it in the reason) into 8-bit
    // RGBA, straight alpha, top row first.
    static bool decode(const std::vector<uint8_t>& data, const char* kind, DecodedImage& out,
                       std::string& error);
    static bool encodePng(const DecodedImage& image, std::vector<uint8_t>& out, std::string& error);

    StbImage() = delete;
};
