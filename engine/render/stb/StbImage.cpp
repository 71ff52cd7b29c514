/*
 * Turns PNG or JPEG bytes in memory into RGBA pixels, and RGBA pixels into PNG bytes, through stb.
 * Decoding goes in two passes: the header gives the size to check, and only then are the pixels
 * unpacked. Both methods return false with a reason in error, and neither keeps any state.
 */
#include "engine/render/stb/StbImage.h"

#include "engine/render/TextureImage.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdint>

bool StbImage::decode(const std::vector<uint8_t>& data, const char* kind, DecodedImage& out,
                      std::string& error) {
    if (data.empty()) {
        error = "empty file";
        return false;
    }
    // stb takes the length as an int, so a larger size would not survive the cast below.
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
        error = std::string("not a readable ") + kind + ": " + stbi_failure_reason();
        return false;
    }
    if (width > TextureImage::MAX_SIDE || height > TextureImage::MAX_SIDE) {
        error = "image of " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels; at most " + std::to_string(TextureImage::MAX_SIDE) + " a side";
        return false;
    }
    // The 4 makes stb expand the file to RGBA, while channels still reports the file's own count.
    // So the copy below takes 4 bytes a pixel: 2 x 3 pixels give 24.
    stbi_uc* pixels = stbi_load_from_memory(data.data(), size, &width, &height, &channels, 4);
    if (!pixels) {
        error = std::string("not a readable ") + kind + ": " + stbi_failure_reason();
        return false;
    }
    out.width = width;
    out.height = height;
    out.rgba.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
    out.premultiplied = false;
    stbi_image_free(pixels);
    return true;
}

bool StbImage::encodePng(const DecodedImage& image, std::vector<uint8_t>& out, std::string& error) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() !=
            static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
        error = "pixel buffer does not match the image size";
        return false;
    }
    // The callback appends, so bytes left from an earlier call would end up before the PNG.
    out.clear();
    auto append = [](void* context, void* bytes, int length) {
        auto* target = static_cast<std::vector<uint8_t>*>(context);
        const auto* from = static_cast<const uint8_t*>(bytes);
        target->insert(target->end(), from, from + length);
    };
    if (!stbi_write_png_to_func(append, &out, image.width, image.height, 4, image.rgba.data(),
                                image.width * 4)) {
        error = "cannot encode the PNG";
        return false;
    }
    return true;
}
