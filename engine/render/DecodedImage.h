// DecodedImage: the pixels an image codec gives: 8-bit RGBA, top row first,
// width × height × 4 bytes, with straight alpha unless `premultiplied` says otherwise (the
// game's own texture files store premultiplied pixels; PNG and JPEG are straight).
#pragma once

#include <cstdint>
#include <vector>

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    bool premultiplied = false;
};
