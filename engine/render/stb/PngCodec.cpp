// The browser build's PngCodec: stb_image and stb_image_write (the desktop's is libpng,
// engine/render/PngCodec.cpp). The header's promises hold the same: the size is checked
// against TextureImage::MAX_SIDE before any pixel is allocated, and a damaged file is an
// error with a reason.
#include "engine/render/PngCodec.h"

#include "engine/render/TextureImage.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

bool PngCodec::decode(const std::vector<uint8_t>& data, Image& out, std::string& error) {
    if (data.empty()) {
        error = "empty file";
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
        error = std::string("not a readable PNG: ") + stbi_failure_reason();
        return false;
    }
    if (width > TextureImage::MAX_SIDE || height > TextureImage::MAX_SIDE) {
        error = "image of " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels; at most " + std::to_string(TextureImage::MAX_SIDE) + " a side";
        return false;
    }
    stbi_uc* pixels = stbi_load_from_memory(data.data(), size, &width, &height, &channels, 4);
    if (!pixels) {
        error = std::string("not a readable PNG: ") + stbi_failure_reason();
        return false;
    }
    out.width = width;
    out.height = height;
    out.rgba.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
    out.premultiplied = false;
    stbi_image_free(pixels);
    return true;
}

bool PngCodec::encode(const Image& in, std::vector<uint8_t>& out, std::string& error) {
    if (in.width <= 0 || in.height <= 0 ||
        in.rgba.size() != static_cast<size_t>(in.width) * static_cast<size_t>(in.height) * 4) {
        error = "pixel buffer does not match the image size";
        return false;
    }
    out.clear();
    auto append = [](void* context, void* bytes, int length) {
        auto* target = static_cast<std::vector<uint8_t>*>(context);
        const auto* from = static_cast<const uint8_t*>(bytes);
        target->insert(target->end(), from, from + length);
    };
    if (!stbi_write_png_to_func(append, &out, in.width, in.height, 4, in.rgba.data(),
                                in.width * 4)) {
        error = "cannot encode the PNG";
        return false;
    }
    return true;
}

bool PngCodec::writeFile(const std::string& path, const Image& image, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!encode(image, bytes, error)) {
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
