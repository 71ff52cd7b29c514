// The game's texture files: every op survives a round trip exactly, and a damaged file is
// an error with a reason, never a crash or a read past the buffer.
#include "engine/render/TexCodec.h"

#include "engine/render/TextureImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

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

std::vector<uint8_t> encode(const DecodedImage& image) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(TexCodec::encode(image, bytes, error)) << error;
    return bytes;
}

struct RoundTrip {
    const char* what;
    DecodedImage image;
};

std::vector<RoundTrip> roundTrips() {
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
                                               const uint8_t v =
                                                   y == 1 && x > 5000 % 3000 ? 200 : 0;
                                               return std::array<uint8_t, 4>{v, v, v, v};
                                           })},
        {"small steps (diffs)", makeImage(64, 8,
                                          [](int x, int y) {
                                              return std::array<uint8_t, 4>{
                                                  static_cast<uint8_t>(x),
                                                  static_cast<uint8_t>(x + y),
                                                  static_cast<uint8_t>(255 - x), 255};
                                          })},
        {"wider steps (luma)", makeImage(40, 4,
                                         [](int x, int) {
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
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> bytes = encode(c.image);
        int width = 0;
        int height = 0;
        bool premultiplied = false;
        std::string error;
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

TEST(TexCodecTest, DamagedFilesAreErrorsWithAReason) {
    const DecodedImage image = roundTrips()[4].image;
    const std::vector<uint8_t> good = encode(image);
    auto patched = [&good](size_t at, uint8_t value) {
        std::vector<uint8_t> bytes = good;
        bytes[at] = value;
        return bytes;
    };
    std::vector<uint8_t> tooWide = good;
    tooWide[8] = 0x01;
    tooWide[9] = 0x20; // 8193 pixels
    std::vector<uint8_t> reserved = good;
    reserved.insert(reserved.begin() + TexCodec::HEADER_SIZE, 0xF0);
    reserved[16] = static_cast<uint8_t>(reserved[16] + 1); // the payload size still agrees
    std::vector<uint8_t> trailing = good;
    trailing.push_back(0x00);
    trailing[16] = static_cast<uint8_t>(trailing[16] + 1);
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
    image.rgba.resize(4 * 4 * 4 - 1);
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(TexCodec::encode(image, bytes, error));
    image.rgba.resize(4 * 4 * 4);
    image.width = TextureImage::MAX_SIDE + 1;
    EXPECT_FALSE(TexCodec::encode(image, bytes, error));
}

} // namespace
