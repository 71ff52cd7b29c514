/*
 * Packs RGBA images into a header, a table of band sizes and the bands themselves, and unpacks
 * them again. encode appends each band through encodeBand and patches its size into the table.
 * decode takes the bands' places from readLayout, which checks the header through readHeader, then
 * has decodeBand fill the rows. encodeBand and decodeBand must update their previous pixel and
 * 64-slot table in step, or later pixels come out wrong. Each band starts from a fresh state and
 * covers its own rows, so no band needs another's result.
 */
#include "engine/render/TexCodec.h"

#include "engine/render/TextureImage.h"

#include <algorithm>
#include <cstring>

namespace {

const uint8_t kMagic[4] = {'T', 'V', 'T', 'X'};
constexpr uint8_t kFlagPremultiplied = 1;

// The leading bits tell the ops apart, and decodeBand compares against these values in ascending
// order, so their order matters as well as their bits. Bytes 0xF0 to 0xFD belong to no op and are
// refused.
constexpr uint8_t kOpRun = 0x00;     // 00nnnnnn
constexpr uint8_t kOpIndex = 0x40;   // 01iiiiii
constexpr uint8_t kOpDiff = 0x80;    // 10rrggbb
constexpr uint8_t kOpLuma = 0xC0;    // 110ggggg rrrrbbbb
constexpr uint8_t kOpLongRun = 0xE0; // 11100nnn nnnnnnnn
constexpr uint8_t kOpAlpha = 0xE8;   // 11101aaa aagggggg rrrrbbbb
constexpr uint8_t kOpRgb = 0xFE;
constexpr uint8_t kOpRgba = 0xFF;
// A short run keeps its length minus one in six bits, giving 1 to 64. A long run begins where that
// ends: its eleven bits cover 65 to 2112.
constexpr int kShortRun = 64;
constexpr int kLongRun = 2048 + kShortRun;

// Assembled byte by byte, lowest first, so neither the host's byte order nor the alignment of `p`
// matters.
uint32_t readU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

unsigned readU16(const uint8_t* p) {
    return static_cast<unsigned>(p[0]) | (static_cast<unsigned>(p[1]) << 8);
}

// Overwrites four bytes that must already exist; it does not grow `out`.
void writeU32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
    }
}

struct Pixel {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Pixel& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Pixel& o) const { return !(*this == o); }
};

// Part of the file format: the decoder recomputes the slot rather than reading it, so changing a
// factor breaks existing files. Opaque black gives 255 * 11 = 2805, and 2805 & 63 is slot 53.
unsigned slotOf(const Pixel& p) {
    return (p.r * 3u + p.g * 5u + p.b * 7u + p.a * 11u) & 63u;
}

// Appends the ops of `count` pixels, from a fresh state, to `out`.
void encodeBand(const uint8_t* pixels, size_t count, std::vector<uint8_t>& out) {
    // Starts as transparent black, as in decodeBand, so a band that opens with such pixels begins
    // with a run.
    Pixel previous;
    Pixel table[64] = {};
    size_t run = 0;
    // Writes the pending repeats, longest pieces first. A run of 100 gives code 35, bytes 0xE0
    // 0x23; a run of 2200 becomes a long run of 2112 and another of 88.
    auto flushRun = [&]() {
        while (run > 0) {
            if (run > static_cast<size_t>(kShortRun)) {
                const size_t n = std::min(run, static_cast<size_t>(kLongRun));
                const size_t code = n - kShortRun - 1;
                out.push_back(static_cast<uint8_t>(kOpLongRun | (code >> 8)));
                out.push_back(static_cast<uint8_t>(code & 0xFF));
                run -= n;
            } else {
                out.push_back(static_cast<uint8_t>(kOpRun | (run - 1)));
                run = 0;
            }
        }
    };
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* s = pixels + i * 4;
        const Pixel p{s[0], s[1], s[2], s[3]};
        if (p == previous) {
            ++run;
            continue;
        }
        // The repeats refer to the old previous pixel, so they must be written before the op of
        // the new one.
        flushRun();
        const unsigned slot = slotOf(p);
        if (table[slot] == p) {
            out.push_back(static_cast<uint8_t>(kOpIndex | slot));
        } else {
            // Differences wrap modulo 256, so a step from 255 to 1 counts as +2. The decoder's
            // casts back to a byte wrap the same way.
            const int dr = static_cast<int8_t>(static_cast<uint8_t>(p.r - previous.r));
            const int dg = static_cast<int8_t>(static_cast<uint8_t>(p.g - previous.g));
            const int db = static_cast<int8_t>(static_cast<uint8_t>(p.b - previous.b));
            const int da = static_cast<int8_t>(static_cast<uint8_t>(p.a - previous.a));
            // Red and blue are stored relative to green's change, since channels often move
            // together and the remainders then fit in four bits each.
            const int drg = dr - dg;
            const int dbg = db - dg;
            const bool smallRb = drg >= -8 && drg <= 7 && dbg >= -8 && dbg <= 7;
            if (da != 0) {
                if (da >= -16 && da <= 15 && dg >= -32 && dg <= 31 && smallRb) {
                    // Alpha's five bits are split over two bytes. For da = -3, dg = 2 and red and
                    // blue changing like green, a is 13 and the bytes are 0xEB 0x62 0x88.
                    const int a = da + 16;
                    out.push_back(static_cast<uint8_t>(kOpAlpha | (a >> 2)));
                    out.push_back(static_cast<uint8_t>(((a & 3) << 6) | (dg + 32)));
                    out.push_back(static_cast<uint8_t>(((drg + 8) << 4) | (dbg + 8)));
                } else {
                    out.push_back(kOpRgba);
                    out.insert(out.end(), {p.r, p.g, p.b, p.a});
                }
            } else if (dr >= -2 && dr <= 1 && dg >= -2 && dg <= 1 && db >= -2 && db <= 1) {
                // Each change is shifted by 2 to fit two bits: +1, 0, -1 for red, green, blue
                // become 3, 2, 1 and the byte 0xB9.
                out.push_back(
                    static_cast<uint8_t>(kOpDiff | ((dr + 2) << 4) | ((dg + 2) << 2) | (db + 2)));
            } else if (dg >= -16 && dg <= 15 && smallRb) {
                // With changes 5, 6, 4 for red, green, blue, the green byte is 0xC0 + 22 = 0xD6,
                // and the remainders -1 and -2 are stored as 7 and 6, giving 0x76.
                out.push_back(static_cast<uint8_t>(kOpLuma | (dg + 16)));
                out.push_back(static_cast<uint8_t>(((drg + 8) << 4) | (dbg + 8)));
            } else {
                out.push_back(kOpRgb);
                out.insert(out.end(), {p.r, p.g, p.b});
            }
        }
        // Done after the lookup and for literal and difference ops alike; repeats skip it, just as
        // runs do in decodeBand.
        table[slot] = p;
        previous = p;
    }
    // A band may end in repeats, and without this its last pixels would be missing from the
    // payload.
    flushRun();
}

} // namespace

bool TexCodec::looksLikeTex(const uint8_t* data, size_t size) {
    // The size is tested first so that a short buffer is not read past its end.
    return size >= sizeof(kMagic) && std::memcmp(data, kMagic, sizeof(kMagic)) == 0;
}

bool TexCodec::readHeader(const uint8_t* data, size_t size, int& width, int& height,
                          bool& premultiplied, std::string& error) {
    if (size < HEADER_SIZE || !looksLikeTex(data, size)) {
        error = size < HEADER_SIZE ? "shorter than a texture header" : "not a texture file";
        return false;
    }
    if (data[4] != VERSION) {
        error = "texture file of version " + std::to_string(data[4]) + ", this game reads " +
                std::to_string(VERSION);
        return false;
    }
    // The sides are checked as unsigned values before they become int, so a huge stored number
    // cannot turn negative and slip under the limit.
    const uint32_t w = readU32(data + 8);
    const uint32_t h = readU32(data + 12);
    const auto maxSide = static_cast<uint32_t>(TextureImage::MAX_SIDE);
    if (w == 0 || h == 0 || w > maxSide || h > maxSide) {
        error = "image of " + std::to_string(w) + " x " + std::to_string(h) + " pixels; at most " +
                std::to_string(TextureImage::MAX_SIDE) + " a side";
        return false;
    }
    // readLayout divides by this number, so zero has to be refused here.
    if (readU16(data + 6) == 0) {
        error = "a band of no rows";
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    premultiplied = (data[5] & kFlagPremultiplied) != 0;
    return true;
}

bool TexCodec::readLayout(const uint8_t* data, size_t size, Layout& layout, std::string& error) {
    int width = 0;
    int height = 0;
    bool premultiplied = false;
    if (!readHeader(data, size, width, height, premultiplied, error)) {
        return false;
    }
    const uint32_t payload = readU32(data + 16);
    // readHeader has already ensured that size is at least HEADER_SIZE, so the subtraction cannot
    // wrap. The payload counts the band table as well as the bands.
    if (payload != size - HEADER_SIZE) {
        error = "the payload is " + std::to_string(size - HEADER_SIZE) +
                " bytes, the header says " + std::to_string(payload) + " (truncated?)";
        return false;
    }
    const int rowsPerBand = readU16(data + 6);
    // Rounds up so that a partial last band counts: 100 rows in bands of 64 make 2 bands.
    const size_t count = static_cast<size_t>((height + rowsPerBand - 1) / rowsPerBand);
    // Ensures the whole size table lies in the file before it is read, and before memory is taken
    // for the bands.
    if (payload / 4 < count) {
        error = "the payload ends inside the band table";
        return false;
    }
    std::vector<Band> bands(count);
    size_t offset = HEADER_SIZE + count * 4;
    for (size_t i = 0; i < count; ++i) {
        Band& band = bands[i];
        band.size = readU32(data + HEADER_SIZE + i * 4);
        // Compared with what is left rather than by adding to offset, so the sum cannot overflow.
        // As offset stays at or below size, the subtraction is sound too.
        if (band.size > size - offset) {
            error = "band " + std::to_string(i) + " goes past the end of the file";
            return false;
        }
        band.offset = offset;
        band.firstRow = static_cast<int>(i) * rowsPerBand;
        // The last band takes what remains: with 100 rows in bands of 64, the second starts at row
        // 64 and has 36.
        band.rows = std::min(rowsPerBand, height - band.firstRow);
        offset += band.size;
    }
    if (offset != size) {
        error = "bytes left over after the last band";
        return false;
    }
    // Filled in after all checks have passed, so a failed call leaves the caller's layout as it
    // was.
    layout.width = width;
    layout.height = height;
    layout.premultiplied = premultiplied;
    layout.bands = std::move(bands);
    return true;
}

int TexCodec::defaultRowsPerBand(int width, int height) {
    constexpr int kMinBandPixels = 64 * 1024;
    constexpr int kMaxBands = 16;
    // Takes the larger of two row counts: enough for 65536 pixels a band, and enough to stay
    // within 16 bands. A 2048 x 2048 image needs 32 rows for the first and 128 for the second, so
    // it gets 16 bands of 128 rows. A 256 x 256 image fits in one band.
    const int forPixels = (kMinBandPixels + std::max(width, 1) - 1) / std::max(width, 1);
    const int forCount = (height + kMaxBands - 1) / kMaxBands;
    return std::clamp(std::max(forPixels, forCount), 1, std::max(height, 1));
}

// Expects a layout that readLayout made from the same `data`, because the band's offset and size
// are used unchecked. `rgba` is the start of the whole image, not of the band. On failure the
// band's rows may be partly written.
bool TexCodec::decodeBand(const uint8_t* data, const Layout& layout, size_t bandIndex,
                          uint8_t* rgba, std::string& error) {
    const Band& band = layout.bands.at(bandIndex);
    const size_t rowBytes = static_cast<size_t>(layout.width) * 4;
    uint8_t* to = rgba + static_cast<size_t>(band.firstRow) * rowBytes;
    uint8_t* const end = to + static_cast<size_t>(band.rows) * rowBytes;
    const uint8_t* in = data + band.offset;
    const uint8_t* const inEnd = in + band.size;
    const std::string where =
        layout.bands.size() > 1 ? " (band " + std::to_string(bandIndex) + ")" : "";
    Pixel previous;
    Pixel table[64] = {};
    while (to < end) {
        if (in == inEnd) {
            error = "the payload ends before the image does" + where;
            return false;
        }
        const uint8_t op = *in++;
        size_t repeat = 0;
        // This test and the next turn both kinds of run into a repeat count of at least 1, so zero
        // is left to mean that the op describes a single pixel.
        if (op < kOpIndex) {
            repeat = static_cast<size_t>(op - kOpRun) + 1;
        } else if ((op & 0xF8) == kOpLongRun) {
            if (in == inEnd) {
                error = "the payload ends inside a run" + where;
                return false;
            }
            repeat = ((static_cast<size_t>(op & 0x07) << 8) | *in++) + kShortRun + 1;
        }
        if (repeat) {
            // Checked before writing, so a damaged length cannot reach into the next band's rows
            // or past the buffer.
            if (repeat > static_cast<size_t>(end - to) / 4) {
                error = "a run goes past the end of the image" + where;
                return false;
            }
            for (size_t i = 0; i < repeat; ++i, to += 4) {
                to[0] = previous.r;
                to[1] = previous.g;
                to[2] = previous.b;
                to[3] = previous.a;
            }
            continue;
        }
        // Starting from the previous pixel lets an op change just the channels it carries: the
        // difference ops without alpha and kOpRgb keep the old alpha.
        Pixel p = previous;
        if (op < kOpDiff) {
            p = table[op & 63];
        } else if (op < kOpLuma) {
            p.r = static_cast<uint8_t>(p.r + ((op >> 4) & 3) - 2);
            p.g = static_cast<uint8_t>(p.g + ((op >> 2) & 3) - 2);
            p.b = static_cast<uint8_t>(p.b + (op & 3) - 2);
        } else if (op < kOpLongRun) {
            if (in == inEnd) {
                error = "the payload ends inside a pixel" + where;
                return false;
            }
            const int dg = (op & 31) - 16;
            const uint8_t rb = *in++;
            // Undoes the encoder's offsets. From 0xD6 0x76, dg is 6, red changes by 6 + 7 - 8 = 5
            // and blue by 6 + 6 - 8 = 4.
            p.r = static_cast<uint8_t>(p.r + dg + (rb >> 4) - 8);
            p.g = static_cast<uint8_t>(p.g + dg);
            p.b = static_cast<uint8_t>(p.b + dg + (rb & 15) - 8);
        } else if ((op & 0xF8) == kOpAlpha) {
            if (inEnd - in < 2) {
                error = "the payload ends inside a pixel" + where;
                return false;
            }
            // Joins the three high bits in the op with the two at the top of the next byte: 0xEB
            // 0x62 gives 13 - 16 = -3.
            const int da = (((op & 7) << 2) | (in[0] >> 6)) - 16;
            const int dg = (in[0] & 63) - 32;
            const uint8_t rb = in[1];
            in += 2;
            p.r = static_cast<uint8_t>(p.r + dg + (rb >> 4) - 8);
            p.g = static_cast<uint8_t>(p.g + dg);
            p.b = static_cast<uint8_t>(p.b + dg + (rb & 15) - 8);
            p.a = static_cast<uint8_t>(p.a + da);
        } else if (op == kOpRgb || op == kOpRgba) {
            const size_t need = op == kOpRgb ? 3 : 4;
            if (static_cast<size_t>(inEnd - in) < need) {
                error = "the payload ends inside a pixel" + where;
                return false;
            }
            p.r = in[0];
            p.g = in[1];
            p.b = in[2];
            if (op == kOpRgba) {
                p.a = in[3];
            }
            in += need;
        } else {
            error = "a reserved op byte " + std::to_string(op) + " in the payload" + where;
            return false;
        }
        // Mirrors the end of the encoder's loop. The table has to be updated for each single
        // pixel, or later index ops would fetch the wrong colour.
        table[slotOf(p)] = p;
        previous = p;
        to[0] = p.r;
        to[1] = p.g;
        to[2] = p.b;
        to[3] = p.a;
        to += 4;
    }
    // The rows are full, so leftover bytes mean that the band's size and its ops disagree.
    if (in != inEnd) {
        error = "bytes left over after the image" + where;
        return false;
    }
    return true;
}

bool TexCodec::decode(const uint8_t* data, size_t size, DecodedImage& out, std::string& error,
                      const BandRunner& runBands) {
    Layout layout;
    if (!readLayout(data, size, layout, error)) {
        return false;
    }
    // Decoded into a local buffer, so `out` keeps its old contents when a band fails.
    std::vector<uint8_t> rgba(static_cast<size_t>(layout.width) *
                              static_cast<size_t>(layout.height) * 4);
    // Captures locals by reference, so a runner must finish its calls before it returns. Bands
    // write to separate rows and share just read-only input, which lets them run at the same time
    // if each call has its own error string.
    const auto one = [&](size_t band, std::string& bandError) {
        return decodeBand(data, layout, band, rgba.data(), bandError);
    };
    if (runBands) {
        if (!runBands(layout.bands.size(), one, error)) {
            return false;
        }
    } else {
        for (size_t band = 0; band < layout.bands.size(); ++band) {
            if (!one(band, error)) {
                return false;
            }
        }
    }
    out.width = layout.width;
    out.height = layout.height;
    out.rgba = std::move(rgba);
    out.premultiplied = layout.premultiplied;
    return true;
}

bool TexCodec::encode(const DecodedImage& image, std::vector<uint8_t>& out, std::string& error,
                      int rowsPerBand) {
    if (image.width <= 0 || image.height <= 0 || image.width > TextureImage::MAX_SIDE ||
        image.height > TextureImage::MAX_SIDE ||
        image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        error = "pixel buffer does not match the image size";
        return false;
    }
    if (rowsPerBand <= 0) {
        rowsPerBand = defaultRowsPerBand(image.width, image.height);
    }
    // Keeps the stored row count within the image, so a request larger than the height yields one
    // band.
    rowsPerBand = std::min(rowsPerBand, image.height);
    const size_t bands = static_cast<size_t>((image.height + rowsPerBand - 1) / rowsPerBand);
    // Reserves the header and size table as zeros; the bands are appended behind them and the
    // sizes filled in once known.
    out.assign(HEADER_SIZE + bands * 4, 0);
    std::memcpy(out.data(), kMagic, sizeof(kMagic));
    out[4] = VERSION;
    out[5] = image.premultiplied ? kFlagPremultiplied : 0;
    out[6] = static_cast<uint8_t>(rowsPerBand & 0xFF);
    out[7] = static_cast<uint8_t>(rowsPerBand >> 8);
    writeU32(out, 8, static_cast<uint32_t>(image.width));
    writeU32(out, 12, static_cast<uint32_t>(image.height));
    const size_t rowPixels = static_cast<size_t>(image.width);
    for (size_t band = 0; band < bands; ++band) {
        const size_t firstRow = band * static_cast<size_t>(rowsPerBand);
        const size_t rows = std::min(static_cast<size_t>(rowsPerBand),
                                     static_cast<size_t>(image.height) - firstRow);
        // The band's size is how far `out` grows while it is encoded.
        const size_t before = out.size();
        encodeBand(image.rgba.data() + firstRow * rowPixels * 4, rows * rowPixels, out);
        writeU32(out, HEADER_SIZE + band * 4, static_cast<uint32_t>(out.size() - before));
    }
    // Written last because it covers the table and all the bands, which is the total readLayout
    // compares with the file's length.
    writeU32(out, 16, static_cast<uint32_t>(out.size() - HEADER_SIZE));
    return true;
}
