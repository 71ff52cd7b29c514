// The game's texture files: every op survives a round trip exactly, in one band or many,
// bands decode alone and side by side into the same picture, and a damaged file is an error
// with a reason, never a crash or a read past the buffer.
#include "engine/render/TexCodec.h"

#include "TemporaryDirectory.h"
#include "engine/render/ImageLoader.h"
#include "engine/render/TextureImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Builds a picture by calling pixel once per position, left to right and top to bottom; the noise
// case depends on that order, since its callback carries state. Every picture is marked
// premultiplied, and the round trip expects to read that back from the header.
DecodedImage makeImage(int width, int height,
                       const std::function<std::array<uint8_t, 4>(int, int)>& pixel) {
    DecodedImage image;
    image.width = width;
    image.height = height;
    image.premultiplied = true;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::array<uint8_t, 4> p = pixel(x, y);
            image.rgba.insert(image.rgba.end(), p.begin(), p.end());
        }
    }
    return image;
}

// An encoding failure is recorded without stopping the test, as an ASSERT cannot be used in a
// function that returns a value.
std::vector<uint8_t> encode(const DecodedImage& image, int rowsPerBand = 0) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(TexCodec::encode(image, bytes, error, rowsPerBand)) << error;
    return bytes;
}

struct RoundTrip {
    const char* what;
    DecodedImage image;
};

// Other tests pick pictures from this list by position: 4 is the soft edge, 32 x 32, and 6 is the
// noise, 50 x 50. Inserting or reordering entries changes what those tests cover and can break
// their expected band counts.
std::vector<RoundTrip> roundTrips() {
    // A fixed seed gives the same noise on every run. The product wraps at 32 bits and the byte
    // comes from bits 16 to 23: the first step gives 3554416254, which yields 220.
    uint32_t noise = 12345;
    auto next = [&noise]() {
        noise = noise * 1103515245u + 12345u;
        return static_cast<uint8_t>(noise >> 16);
    };
    return {
        {"one transparent pixel",
         makeImage(1, 1, [](int, int) { return std::array<uint8_t, 4>{}; })},
        // Longer than a short run, a long run and several long runs back to back.
        {"runs of every length", makeImage(3000, 3,
                                           [](int x, int y) {
                                               // 5000 % 3000 is 2000, so in reading order there are
                                               // 5001 transparent pixels (row 0 and x up to 2000 of
                                               // row 1), 999 pixels of 200, then 3000 transparent
                                               // ones. The first run crosses a row end, where bands
                                               // of one row cut it in two.
                                               const uint8_t v =
                                                   y == 1 && x > 5000 % 3000 ? 200 : 0;
                                               return std::array<uint8_t, 4>{v, v, v, v};
                                           })},
        {"small steps (diffs)", makeImage(64, 8,
                                          [](int x, int y) {
                                              // Along a row each colour channel moves by one: red
                                              // and green up, blue down. At the start of the next
                                              // row red drops from 63 to 0.
                                              return std::array<uint8_t, 4>{
                                                  static_cast<uint8_t>(x),
                                                  static_cast<uint8_t>(x + y),
                                                  static_cast<uint8_t>(255 - x), 255};
                                          })},
        {"wider steps (luma)", makeImage(40, 4,
                                         [](int x, int) {
                                             // Steps of 13, 11 and 9 per pixel, so red and blue
                                             // stay within 2 of the green step. Red wraps at x =
                                             // 20, where 260 becomes 4, yet the step modulo 256 is
                                             // still 13.
                                             return std::array<uint8_t, 4>{
                                                 static_cast<uint8_t>(x * 13),
                                                 static_cast<uint8_t>(x * 11),
                                                 static_cast<uint8_t>(x * 9), 255};
                                         })},
        {"soft premultiplied edge (alpha steps)",
         makeImage(32, 32,
                   [](int x, int y) {
                       const uint8_t a = static_cast<uint8_t>(std::min(255, (x + y) * 4));
                       return std::array<uint8_t, 4>{static_cast<uint8_t>(a * 200 / 255),
                                                     static_cast<uint8_t>(a * 100 / 255), a, a};
                   })},
        {"colours seen before (index)",
         makeImage(30, 30,
                   [](int x, int y) {
                       // Only five colours occur, each held for three pixels, so a colour comes
                       // back after 15 pixels along a row.
                       const uint8_t c = static_cast<uint8_t>(((x / 3 + y) % 5) * 50);
                       return std::array<uint8_t, 4>{c, 255, static_cast<uint8_t>(255 - c), 255};
                   })},
        {"noise (literals, wrapping steps)",
         makeImage(50, 50,
                   [&next](int, int) {
                       return std::array<uint8_t, 4>{next(), next(), next(), next()};
                   })},
    };
}

TEST(TexCodecTest, EveryKindOfPixelRunRoundTripsExactly) {
    for (const RoundTrip& c : roundTrips()) {
        // One band, bands of one row (every state starts afresh at each row), and bands
        // whose last one is shorter.
        for (const int rowsPerBand : {0, 1, 3}) {
            SCOPED_TRACE(std::string(c.what) + ", rows per band " + std::to_string(rowsPerBand));
            const std::vector<uint8_t> bytes = encode(c.image, rowsPerBand);
            int width = 0;
            int height = 0;
            bool premultiplied = false;
            std::string error;
            // Only the header's length is passed, so the size must be readable without the table
            // or the bands.
            ASSERT_TRUE(TexCodec::readHeader(bytes.data(), TexCodec::HEADER_SIZE, width, height,
                                             premultiplied, error))
                << error;
            EXPECT_EQ(width, c.image.width);
            EXPECT_EQ(height, c.image.height);
            EXPECT_TRUE(premultiplied);
            DecodedImage decoded;
            ASSERT_TRUE(TexCodec::decode(bytes.data(), bytes.size(), decoded, error)) << error;
            EXPECT_EQ(decoded.width, c.image.width);
            EXPECT_EQ(decoded.height, c.image.height);
            EXPECT_TRUE(decoded.rgba == c.image.rgba);
        }
    }
}

TEST(TexCodecTest, BandsDecodeAloneAndSideBySideIntoTheSamePicture) {
    const DecodedImage image = roundTrips()[6].image; // noise, 50 x 50
    const std::vector<uint8_t> bytes = encode(image, 7);
    TexCodec::Layout layout;
    std::string error;
    ASSERT_TRUE(TexCodec::readLayout(bytes.data(), bytes.size(), layout, error)) << error;
    // 50 rows in bands of 7 make seven full bands and one of a single row, starting at 49.
    ASSERT_EQ(layout.bands.size(), 8u);
    EXPECT_EQ(layout.bands.back().firstRow, 49);
    EXPECT_EQ(layout.bands.back().rows, 1);
    // Last band first: each writes its own rows only.
    std::vector<uint8_t> rgba(image.rgba.size(), 0);
    // The comparison uses the value before the decrement, so the unsigned index runs from 7 down
    // to 0 and the loop ends without using a wrapped one.
    for (size_t band = layout.bands.size(); band-- > 0;) {
        ASSERT_TRUE(TexCodec::decodeBand(bytes.data(), layout, band, rgba.data(), error)) << error;
    }
    EXPECT_TRUE(rgba == image.rgba);

    // The loader's workers share the bands of one file.
    TemporaryDirectory directory("texcodec");
    const std::string path = directory.file("noise.tex");
    // The temporary stream closes at the end of this statement, so the file is written out before
    // the loader opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    ImageLoader loader(3);
    // The same loader serves every round, by a direct decode and by a submitted job in turn, so
    // state left over from one would show in the next.
    for (int i = 0; i < 3; ++i) {
        DecodedImage decoded;
        ASSERT_TRUE(loader.decode(path, decoded, error)) << error;
        EXPECT_TRUE(decoded.rgba == image.rgba);
        const std::shared_ptr<ImageLoader::Job> job = loader.submit(path, "noise");
        ASSERT_TRUE(loader.take(*job, decoded, error)) << error;
        EXPECT_TRUE(decoded.rgba == image.rgba);
    }
    // The default keeps small pictures in one band and cuts a page into several.
    EXPECT_EQ(TexCodec::defaultRowsPerBand(50, 50), 50);
    const int pageRows = TexCodec::defaultRowsPerBand(2048, 1456);
    // The division rounds up to count a shorter last band too: 256 rows, for instance, would give
    // 1711 / 256 = 6 bands.
    EXPECT_GT((1456 + pageRows - 1) / pageRows, 4);
    EXPECT_LE((1456 + pageRows - 1) / pageRows, 16);
}

TEST(TexCodecTest, DamagedFilesAreErrorsWithAReason) {
    const DecodedImage image = roundTrips()[4].image;
    const std::vector<uint8_t> good = encode(image);
    auto patched = [&good](size_t at, uint8_t value) {
        std::vector<uint8_t> bytes = good;
        bytes[at] = value;
        return bytes;
    };
    std::vector<uint8_t> tooWide = good;
    // The width is stored low byte first: 0x01 and 0x20 make 0x2001.
    tooWide[8] = 0x01;
    tooWide[9] = 0x20; // 8193 pixels
    // Bytes added to the one band, its length and the payload size still agreeing.
    auto grown = [&good](size_t at, uint8_t value) {
        std::vector<uint8_t> bytes = good;
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), value);
        // Both counts sit before the insertion point, so they keep their offsets after the insert.
        // Each is a 32-bit number, low byte first.
        for (const size_t length : {size_t{16}, TexCodec::HEADER_SIZE}) {
            uint32_t v = bytes[length] | (bytes[length + 1] << 8) | (bytes[length + 2] << 16) |
                         (static_cast<uint32_t>(bytes[length + 3]) << 24);
            ++v;
            for (int i = 0; i < 4; ++i) {
                bytes[length + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
            }
        }
        return bytes;
    };
    // The band's data starts after the header and one 4-byte length, so this byte is the first one
    // read as an op.
    const std::vector<uint8_t> reserved = grown(TexCodec::HEADER_SIZE + 4, 0xF0);
    const std::vector<uint8_t> trailing = grown(good.size(), 0x00);
    std::vector<uint8_t> untabled = good;
    untabled.push_back(0x00);
    // The payload size grows with the file but the band's length does not, so the extra byte
    // belongs to no band.
    untabled[16] = static_cast<uint8_t>(untabled[16] + 1);
    const std::vector<uint8_t> banded = encode(image, 5);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"another magic", patched(0, 'X')},
        {"another version", patched(4, 9)},
        {"zero width",
         [&] {
             std::vector<uint8_t> b = good;
             b[8] = b[9] = b[10] = b[11] = 0;
             return b;
         }()},
        {"larger than a texture may be", tooWide},
        {"a reserved op", reserved},
        {"bytes after the image", trailing},
        {"bytes after the last band", untabled},
        {"bands of no rows", patched(6, 0)},
        {"a band longer than the file",
         [&banded] {
             std::vector<uint8_t> b = banded;
             // This is the top byte of the first band's length, which now claims at least a
             // gigabyte.
             b[TexCodec::HEADER_SIZE + 3] = 0x40;
             return b;
         }()},
        {"bands of more rows than the table has bands",
         [&banded] {
             std::vector<uint8_t> b = banded;
             b[6] = 1; // 32 bands now, whose table would overlap the bands of 5 rows
             return b;
         }()},
        {"a payload size that lies", patched(16, static_cast<uint8_t>(good[16] + 7))},
        {"a smaller image than the payload draws", patched(12, 31)},
    };
    for (const auto& c : cases) {
        DecodedImage decoded;
        std::string error;
        EXPECT_FALSE(TexCodec::decode(c.bytes.data(), c.bytes.size(), decoded, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    // Every cut of the file: an error, never a read past the end (ASan watches).
    for (size_t length = 0; length < good.size(); ++length) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
        // Spare capacity could hide an overrun from ASan, so the copy is trimmed to its size. At
        // length 0 the data pointer may be null.
        cut.shrink_to_fit();
        DecodedImage decoded;
        std::string error;
        EXPECT_FALSE(TexCodec::decode(cut.data(), cut.size(), decoded, error)) << length;
    }
}

TEST(TexCodecTest, EncodingRefusesABufferThatDoesNotMatchTheSize) {
    DecodedImage image;
    image.width = 4;
    image.height = 4;
    // One byte short of the 64 that 4 x 4 pixels of four bytes need.
    image.rgba.resize(4 * 4 * 4 - 1);
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(TexCodec::encode(image, bytes, error));
    image.rgba.resize(4 * 4 * 4);
    image.width = TextureImage::MAX_SIDE + 1;
    EXPECT_FALSE(TexCodec::encode(image, bytes, error));
}

} // namespace
