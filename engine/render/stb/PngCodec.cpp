// The browser build's PngCodec: stb_image and stb_image_write through StbImage (the
// desktop's is libpng, engine/render/PngCodec.cpp), with the header's promises.
#include "engine/render/PngCodec.h"

#include "engine/render/stb/StbImage.h"

bool PngCodec::decode(const std::vector<uint8_t>& data, Image& out, std::string& error) {
    return StbImage::decode(data, "PNG", out, error);
}

bool PngCodec::encode(const Image& in, std::vector<uint8_t>& out, std::string& error) {
    return StbImage::encodePng(in, out, error);
}
