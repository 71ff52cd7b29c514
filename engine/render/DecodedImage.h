// DecodedImage: the pixels an image codec gives: 8-bit RGBA with straight alpha, top row
// first, width × height × 4 bytes.
#pragma once

#include <cstdint>
#include <vector>

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};
