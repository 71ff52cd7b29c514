// texpack: writes the game's texture files (engine/render/TexCodec.h) for the asset
// generator, which draws its pages with cairo and pipes the pixels here as they lie in
// cairo's memory, so they are stored exactly as drawn: premultiplied, with no round trip
// through straight alpha.
//
//   texpack --width W --height H --stride S --out FILE.tex  < pixels
//
// The input is H rows of S bytes, each row starting with W pixels in cairo's ARGB32 layout
// (32-bit words in the machine's byte order: alpha in the top byte, then red, green, blue,
// colour premultiplied). Exit status 0 when the file was written; 2 for bad arguments or
// input of the wrong length, 1 when the file cannot be written; one line on stderr says why.
#include "engine/render/TexCodec.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool readNumber(const char* text, long low, long high, long& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && errno == 0 && out >= low && out <= high;
}

int usage(const char* why) {
    std::fprintf(stderr, "texpack: %s\nusage: texpack --width W --height H --stride S --out FILE\n",
                 why);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    long width = 0;
    long height = 0;
    long stride = 0;
    std::string out;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        long* number = arg == "--width"    ? &width
                       : arg == "--height" ? &height
                       : arg == "--stride" ? &stride
                                           : nullptr;
        if (number) {
            if (!readNumber(argv[i + 1], 1, 1 << 20, *number)) {
                return usage((arg + " needs a positive number").c_str());
            }
        } else if (arg == "--out") {
            out = argv[i + 1];
        } else {
            return usage(("unknown argument " + arg).c_str());
        }
    }
    if (argc % 2 == 0 || width == 0 || height == 0 || out.empty()) {
        return usage("--width, --height and --out are needed");
    }
    if (stride == 0) {
        stride = width * 4;
    }
    if (stride < width * 4) {
        return usage("--stride is shorter than a row");
    }
    const size_t expected = static_cast<size_t>(stride) * static_cast<size_t>(height);
    std::vector<uint8_t> input(expected + 1);
    const size_t got = std::fread(input.data(), 1, input.size(), stdin);
    if (got != expected) {
        std::fprintf(stderr, "texpack: %zu%s bytes of pixels on the input, %zu expected\n", got,
                     got > expected ? " or more" : "", expected);
        return 2;
    }
    DecodedImage image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.premultiplied = true;
    image.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (long y = 0; y < height; ++y) {
        for (long x = 0; x < width; ++x) {
            uint32_t word = 0;
            std::memcpy(&word, &input[static_cast<size_t>(y * stride + x * 4)], 4);
            uint8_t* to = &image.rgba[static_cast<size_t>((y * width + x) * 4)];
            to[0] = static_cast<uint8_t>(word >> 16);
            to[1] = static_cast<uint8_t>(word >> 8);
            to[2] = static_cast<uint8_t>(word);
            to[3] = static_cast<uint8_t>(word >> 24);
        }
    }
    std::vector<uint8_t> bytes;
    std::string error;
    if (!TexCodec::encode(image, bytes, error)) {
        std::fprintf(stderr, "texpack: %s\n", error.c_str());
        return 2;
    }
    std::FILE* file = std::fopen(out.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "texpack: cannot create %s: %s\n", out.c_str(), std::strerror(errno));
        return 1;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "texpack: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
