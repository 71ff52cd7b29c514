// TexCodec: the game's own texture file (".tex"), written by the asset pipeline so that a
// texture decodes in a few milliseconds, straight into the pixels the renderer uploads.
//
// Why a format of our own: PNG spends most of its decoding time in zlib and then needs a
// premultiplying pass, while our art is flat colour, soft gradients and wide transparent
// margins. A byte-oriented coding of each pixel against the previous one decodes in one
// pass with no library, on every platform the game builds for, and the pixels are stored
// premultiplied, as the renderer wants them.
//
// Layout (integers little-endian):
//   0  "TVTX"                      magic
//   4  u8   version                1
//   5  u8   flags                  bit 0: pixels are premultiplied by their alpha
//   6  u16  reserved               0
//   8  u32  width, u32 height      1 .. TextureImage::MAX_SIDE each
//   16 u32  payload size           bytes that follow the header
//   20 payload                     width × height RGBA pixels, top row first, as ops:
// Each op writes pixels from a running state: the previous pixel (starting as transparent
// black) and a table of 64 recently seen pixels, indexed by hash(p) =
// (r * 3 + g * 5 + b * 7 + a * 11) % 64, which every written pixel updates.
//   00nnnnnn                run: the previous pixel again, n + 1 times (1 .. 64)
//   01iiiiii                the pixel in table slot i
//   10rrggbb                the previous pixel with r, g, b changed by -2 .. 1 each
//                           (each field minus 2); alpha unchanged
//   110ggggg  rrrrbbbb      green changed by g - 16, red by (r - 8) plus green's change,
//                           blue by (b - 8) plus green's change; alpha unchanged
//   11100nnn  nnnnnnnn      long run: the previous pixel again, n + 65 times (65 .. 2112)
//   11101aaa  aagggggg  rrrrbbbb
//                           alpha changed by a - 16 (five bits, the top three first),
//                           green by g - 32, red and blue by (r - 8) and (b - 8) plus
//                           green's change: the soft edges of premultiplied art
//   11111110  r g b         these r, g, b; alpha unchanged
//   11111111  r g b a       this pixel
// Other op bytes (0xF0 .. 0xFD) are reserved and make the file invalid. Arithmetic on
// channels wraps modulo 256. The payload must produce exactly width × height pixels and
// end there.
//
// Bad input: a header that is short, of another version, zero-sized or larger than
// TextureImage::MAX_SIDE a side, a payload that ends early, overruns the image or leaves
// bytes over, and reserved ops all give false with a one-line reason; nothing is read
// outside the buffer and nothing is allocated before the header has been checked.
#pragma once

#include "engine/render/DecodedImage.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TexCodec {
public:
    static constexpr size_t HEADER_SIZE = 20;
    static constexpr uint8_t VERSION = 1;

    // Whether the bytes start with the magic.
    static bool looksLikeTex(const uint8_t* data, size_t size);
    // Reads the header only (the first HEADER_SIZE bytes are enough).
    static bool readHeader(const uint8_t* data, size_t size, int& width, int& height,
                           bool& premultiplied, std::string& error);
    static bool decode(const uint8_t* data, size_t size, DecodedImage& out, std::string& error);
    // Encodes `image` (its `premultiplied` flag is stored). False when the buffer does not
    // match the size or the size is out of range.
    static bool encode(const DecodedImage& image, std::vector<uint8_t>& out, std::string& error);
};
