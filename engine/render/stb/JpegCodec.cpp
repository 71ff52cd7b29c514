// The browser build's JpegCodec: stb_image (the desktop's is libjpeg,
// engine/render/JpegCodec.cpp). As the header promises: the size is checked before any
// pixel is allocated, greyscale and colour come out as opaque RGBA, and a damaged file is
// an error with a reason.
#include "engine/render/JpegCodec.h"

#include "engine/render/TextureImage.h"

#include <stb_image.h>

bool JpegCodec::looksLikeJpeg(const std::vector<uint8_t>& data) {
    return data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool JpegCodec::decode(const std::vector<uint8_t>& data, DecodedImage& out, std::string& error) {
    if (!looksLikeJpeg(data)) {
        error = "not a JPEG file";
        return false;
    }
    if (data.size() > static_cast<size_t>(INT32_MAX)) {
        error = "the file is too large";
        return false;
    }
    const int size = static_cast<int>(data.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    if (!stbi_info_from_memory(data.data(), size, &width, &height, &channels) || width <= 0 ||
        height <= 0) {
        error = std::string("not a readable JPEG: ") + stbi_failure_reason();
        return false;
    }
    if (width > TextureImage::MAX_SIDE || height > TextureImage::MAX_SIDE) {
        error = "image of " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels; at most " + std::to_string(TextureImage::MAX_SIDE) + " a side";
        return false;
    }
    stbi_uc* pixels = stbi_load_from_memory(data.data(), size, &width, &height, &channels, 4);
    if (!pixels) {
        error = std::string("not a readable JPEG: ") + stbi_failure_reason();
        return false;
    }
    out.width = width;
    out.height = height;
    out.rgba.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
    out.premultiplied = true; // opaque
    stbi_image_free(pixels);
    return true;
}
