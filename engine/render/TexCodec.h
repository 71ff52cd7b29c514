// TexCodec: the game's own texture file (".tex"), written by the asset pipeline so that a
// texture decodes in a few milliseconds, straight into the pixels the renderer uploads.
//
// Why a format of our own: PNG spends most of its decoding time in zlib and then needs a
// premultiplying pass, while our art is flat colour, soft gradients and wide transparent
// margins. A byte-oriented coding of each pixel against the previous one decodes in one
// pass with no library, on every platform the game builds for, and the pixels are stored
// premultiplied, as the renderer wants them. Large pages are cut into bands coded each on
// its own, so that their bands decode side by side on several threads.
//
// Layout (integers little-endian):
//   0  "TVTX"                      magic
//   4  u8   version                2
//   5  u8   flags                  bit 0: pixels are premultiplied by their alpha
//   6  u16  rows per band          at least 1; the image is cut into bands of that many
//                                  rows (the last one may be shorter): band count =
//                                  ceil(height / rows per band)
//   8  u32  width, u32 height      1 .. TextureImage::MAX_SIDE each
//   16 u32  payload size           bytes that follow the header
//   20 payload                     the band table (band count × u32: each band's length in
//                                  bytes), then the bands one after another
// A band is its rows' pixels, RGBA, top row first, as ops. Each op writes pixels from a
// running state that starts afresh in every band: the previous pixel (transparent black)
// and a table of 64 recently seen pixels (all transparent black), indexed by hash(p) =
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
// channels wraps modulo 256. Each band must produce exactly its rows' pixels and end
// there, and the band lengths must add up to the payload after the table.
//
// Bad input: a header that is short, of another version, zero-sized or larger than
// TextureImage::MAX_SIDE a side, a band table that does not match the payload, a band that
// ends early, overruns its rows or leaves bytes over, and reserved ops all give false with
// a one-line reason; nothing is read outside the buffer and nothing is allocated before
// the header and the table have been checked.
#pragma once

#include "engine/render/DecodedImage.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TexCodec {
public:
    static constexpr size_t HEADER_SIZE = 20;
    static constexpr uint8_t VERSION = 2;

    // Where a file's bands are, from readLayout.
    struct Band {
        size_t offset = 0; // in the file
        size_t size = 0;
        int firstRow = 0;
        int rows = 0;
    };
    struct Layout {
        int width = 0;
        int height = 0;
        bool premultiplied = false;
        std::vector<Band> bands;
    };

    // Whether the bytes start with the magic.
    static bool looksLikeTex(const uint8_t* data, size_t size);
    // Reads the header only (the first HEADER_SIZE bytes are enough).
    static bool readHeader(const uint8_t* data, size_t size, int& width, int& height,
                           bool& premultiplied, std::string& error);
    // Reads the header and the band table and checks that they agree with the file's size.
    static bool readLayout(const uint8_t* data, size_t size, Layout& layout, std::string& error);
    // Decodes one band of a file whose layout readLayout gave into `rgba`, the whole
    // image's pixels (width × height × 4 bytes): only that band's rows are written, so
    // bands may decode on different threads into one buffer.
    static bool decodeBand(const uint8_t* data, const Layout& layout, size_t band, uint8_t* rgba,
                           std::string& error);
    // Runs decodeBand(band, error) for every band 0 .. count - 1 (in any order, on any
    // threads) and returns false, with one failing band's error, when any fails.
    using BandRunner = std::function<bool(
        size_t count, const std::function<bool(size_t band, std::string& error)>& decodeBand,
        std::string& error)>;
    // Decodes the whole file: band after band, or through `runBands`.
    static bool decode(const uint8_t* data, size_t size, DecodedImage& out, std::string& error,
                       const BandRunner& runBands = nullptr);
    // Encodes `image` (its `premultiplied` flag is stored) in bands of `rowsPerBand` rows;
    // 0 picks them for the size (a band of at least 64 Ki pixels, at most 16 bands). False
    // when the buffer does not match the size or the size is out of range.
    static bool encode(const DecodedImage& image, std::vector<uint8_t>& out, std::string& error,
                       int rowsPerBand = 0);
    // The rows per band encode picks for an image of this size.
    static int defaultRowsPerBand(int width, int height);
};
