// PngCodec: PNG files to RGBA pixels and back, through libpng's simplified API.
//
// Decoding takes outside input (the asset tree), so it never trusts the header: images
// whose sides exceed TextureImage::MAX_SIDE are refused before any pixel is allocated, and
// a truncated or corrupted file is an error, not a crash. Every colour type and bit depth
// PNG allows comes out as 8-bit RGBA with straight alpha, top row first.
#pragma once

#include "engine/render/DecodedImage.h"

#include <cstdint>
#include <string>
#include <vector>

class PngCodec {
public:
    using Image = DecodedImage;

    // Decodes `data`. On failure returns false and puts a one-line reason in `error`.
    static bool decode(const std::vector<uint8_t>& data, Image& out, std::string& error);
    // Encodes 8-bit RGBA (straight alpha, top row first) as a PNG in memory.
    static bool encode(const Image& image, std::vector<uint8_t>& out, std::string& error);
    // Encodes and writes to `path` (a plain file path, not an asset name).
    static bool writeFile(const std::string& path, const Image& image, std::string& error);
};
