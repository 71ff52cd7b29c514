// The browser build's PngCodec: stb_image and stb_image_write through StbImage (the
// desktop's is libpng, engine/render/PngCodec.cpp), with the header's promises.
#include "engine/render/PngCodec.h"

#include "engine/render/stb/StbImage.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

bool PngCodec::decode(const std::vector<uint8_t>& data, Image& out, std::string& error) {
    return StbImage::decode(data, "PNG", out, error);
}

bool PngCodec::encode(const Image& in, std::vector<uint8_t>& out, std::string& error) {
    return StbImage::encodePng(in, out, error);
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
