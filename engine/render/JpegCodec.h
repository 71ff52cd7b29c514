// JpegCodec: JPEG files to RGBA pixels, through libjpeg.
//
// Photographic backgrounds are JPEGs (no alpha, a fraction of a PNG's size). Decoding
// takes outside input, so the header is checked before any pixel is allocated: images
// whose sides exceed TextureImage::MAX_SIDE are refused, and a truncated or corrupted file
// is an error with a one-line reason, never a crash (libjpeg's fatal errors are caught).
// Greyscale and colour JPEGs both come out as opaque RGBA, top row first.
#pragma once

#include "engine/render/DecodedImage.h"

#include <cstdint>
#include <string>
#include <vector>

class JpegCodec {
public:
    // Whether `data` starts like a JPEG file (the start-of-image marker).
    static bool looksLikeJpeg(const std::vector<uint8_t>& data);
    // Decodes `data`. On failure returns false and puts a one-line reason in `error`.
    static bool decode(const std::vector<uint8_t>& data, DecodedImage& out, std::string& error);
};
