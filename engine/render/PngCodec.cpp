#include "engine/render/PngCodec.h"

#include "engine/render/TextureImage.h"

#include <png.h>

#include <cstdio>
#include <cstring>

namespace {

// Whether every chunk up to IEND lies inside the file. libpng allocates a chunk's buffer
// from the length the chunk claims before it reads the data, so without this a file of a
// hundred bytes can make it ask for gigabytes.
bool chunksFitTheFile(const std::vector<uint8_t>& data, std::string& error) {
    constexpr size_t kSignature = 8;
    constexpr size_t kHeader = 8; // length and type
    constexpr size_t kChecksum = 4;
    size_t at = kSignature;
    while (at + kHeader <= data.size()) {
        const uint32_t length = (uint32_t{data[at]} << 24) | (uint32_t{data[at + 1]} << 16) |
                                (uint32_t{data[at + 2]} << 8) | data[at + 3];
        const size_t left = data.size() - at - kHeader;
        if (length > left || left - length < kChecksum) {
            error = "truncated: a chunk claims " + std::to_string(length) + " bytes, " +
                    std::to_string(left) + " are left";
            return false;
        }
        if (std::memcmp(data.data() + at + 4, "IEND", 4) == 0) {
            return true;
        }
        at += kHeader + length + kChecksum;
    }
    // A file cut between chunks: libpng says what is missing.
    return true;
}

} // namespace

bool PngCodec::decode(const std::vector<uint8_t>& data, Image& out, std::string& error) {
    if (data.empty()) {
        error = "empty file";
        return false;
    }
    if (!chunksFitTheFile(data, error)) {
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) {
        error = image.message;
        png_image_free(&image);
        return false;
    }
    if (image.width == 0 || image.height == 0 ||
        image.width > static_cast<png_uint_32>(TextureImage::MAX_SIDE) ||
        image.height > static_cast<png_uint_32>(TextureImage::MAX_SIDE)) {
        error = "image of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                " pixels; at most " + std::to_string(TextureImage::MAX_SIDE) + " a side";
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        error = image.message;
        png_image_free(&image);
        return false;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba = std::move(pixels);
    return true;
}

bool PngCodec::encode(const Image& in, std::vector<uint8_t>& out, std::string& error) {
    if (in.width <= 0 || in.height <= 0 ||
        in.rgba.size() != static_cast<size_t>(in.width) * static_cast<size_t>(in.height) * 4) {
        error = "pixel buffer does not match the image size";
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(in.width);
    image.height = static_cast<png_uint_32>(in.height);
    image.format = PNG_FORMAT_RGBA;
    // Screenshots and generated art favour speed over a few percent of size.
    image.flags = PNG_IMAGE_FLAG_FAST;
    png_alloc_size_t size = 0;
    // The first call measures, the second writes.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, in.rgba.data(), 0, nullptr)) {
        error = image.message;
        png_image_free(&image);
        return false;
    }
    out.resize(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, in.rgba.data(), 0, nullptr)) {
        error = image.message;
        png_image_free(&image);
        out.clear();
        return false;
    }
    out.resize(size);
    return true;
}
