// What PngCodec and JpegCodec do alike on every platform, whichever library decodes: the
// desktop's (PngCodec.cpp, JpegCodec.cpp) or the browser's (stb/).
#include "engine/render/JpegCodec.h"
#include "engine/render/PngCodec.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

bool JpegCodec::looksLikeJpeg(const std::vector<uint8_t>& data) {
    return data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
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
