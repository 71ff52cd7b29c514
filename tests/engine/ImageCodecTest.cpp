// The image files' door: formats told apart by content, sizes read from headers alone
// (what a headless run relies on), and decoding that always gives premultiplied pixels.
#include "engine/render/ImageCodec.h"

#include "JpegSample.h"
#include "engine/render/PngCodec.h"
#include "engine/render/TexCodec.h"
#include "engine/render/TextureImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds a uniform image with straight, unmultiplied alpha and encodes it in memory. Keeping the
// colour unmultiplied here is what lets the last test see the multiplication take place in
// `decode`.
std::vector<uint8_t> png(int width, int height, uint8_t alpha) {
    PngCodec::Image image;
    image.width = width;
    image.height = height;
    for (int i = 0; i < width * height; ++i) {
        image.rgba.insert(image.rgba.end(), {200, 100, 50, alpha});
    }
    std::vector<uint8_t> bytes;
    std::string error;
    // This has to be EXPECT: a fatal ASSERT returns without a value, which does not compile in a
    // function that returns bytes.
    EXPECT_TRUE(PngCodec::encode(image, bytes, error)) << error;
    return bytes;
}

// A grey JPEG whose frame header comes after `padding` bytes of an application segment.
std::vector<uint8_t> jpeg(int width, int height, size_t padding) {
    return encodeJpeg(width, height, 128, 128, 128, false, padding);
}

std::vector<uint8_t> tex(int width, int height) {
    DecodedImage image;
    image.width = width;
    image.height = height;
    // Zero pixels read the same premultiplied or not, so the flag agrees with the data below.
    image.premultiplied = true;
    image.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(TexCodec::encode(image, bytes, error)) << error;
    return bytes;
}

TEST(ImageCodecTest, SizesComeFromTheHeadOfTheFile) {
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        ImageFormat format;
        int width, height;
    } cases[] = {
        {"texture file", tex(300, 20), ImageFormat::Tex, 300, 20},
        {"PNG", png(17, 9, 255), ImageFormat::Png, 17, 9},
        {"JPEG", jpeg(40, 30, 0), ImageFormat::Jpeg, 40, 30},
    };
    for (const auto& c : cases) {
        // The third argument of `readInfo` tells it whether these bytes are the whole file, which
        // holds when the file is no longer than HEAD_SIZE.
        const size_t head = std::min(c.bytes.size(), ImageCodec::HEAD_SIZE);
        ImageInfo info;
        // Starts as the opposite of the expected answer, so the check below proves that `readInfo`
        // clears it.
        bool needMore = true;
        std::string error;
        ASSERT_TRUE(ImageCodec::readInfo(c.bytes.data(), head, head == c.bytes.size(), info,
                                         needMore, error))
            << c.what << ": " << error;
        EXPECT_EQ(info.format, c.format) << c.what;
        EXPECT_EQ(info.width, c.width) << c.what;
        EXPECT_EQ(info.height, c.height) << c.what;
        EXPECT_FALSE(needMore) << c.what;
    }
}

TEST(ImageCodecTest, AJpegWhoseSizeLiesFurtherInAsksForMore) {
    // The padding must reach past HEAD_SIZE, so that the first call sees no frame header. Raising
    // HEAD_SIZE above it would break this test.
    const std::vector<uint8_t> bytes = jpeg(24, 16, 20000);
    ImageInfo info;
    bool needMore = false;
    std::string error;
    EXPECT_FALSE(
        ImageCodec::readInfo(bytes.data(), ImageCodec::HEAD_SIZE, false, info, needMore, error));
    EXPECT_TRUE(needMore);
    ASSERT_TRUE(ImageCodec::readInfo(bytes.data(), bytes.size(), true, info, needMore, error))
        << error;
    EXPECT_EQ(info.width, 24);
    EXPECT_EQ(info.height, 16);
}

TEST(ImageCodecTest, HeadersThatLieOrAreForeignAreRefused) {
    std::vector<uint8_t> huge = png(4, 4, 255);
    // In a PNG the width follows the 8-byte signature, the chunk length and the chunk type, high
    // byte first. The 4 stored as 00 00 00 04 becomes 7F 00 00 04, which is 2130706436.
    huge[16] = 0x7F; // width 2 billion
    std::vector<uint8_t> cutJpeg = jpeg(8, 8, 0);
    // Forty bytes end inside the first quantization table, ahead of the frame header.
    cutJpeg.resize(40);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"a zip file", {'P', 'K', 3, 4, 0, 0, 0, 0}},
        {"a PNG wider than a texture may be", huge},
        {"a PNG signature alone", std::vector<uint8_t>(huge.begin(), huge.begin() + 8)},
        {"a JPEG cut before its frame header", cutJpeg},
    };
    for (const auto& c : cases) {
        ImageInfo info;
        bool needMore = false;
        std::string error;
        EXPECT_FALSE(
            ImageCodec::readInfo(c.bytes.data(), c.bytes.size(), true, info, needMore, error))
            << c.what;
        // The bytes were announced as complete, so asking for more would send a caller round in
        // circles.
        EXPECT_FALSE(needMore) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        DecodedImage image;
        EXPECT_FALSE(ImageCodec::decode(c.bytes, image, error)) << c.what;
    }
}

TEST(ImageCodecTest, DecodedPixelsArePremultiplied) {
    DecodedImage image;
    std::string error;
    ASSERT_TRUE(ImageCodec::decode(png(2, 2, 128), image, error)) << error;
    EXPECT_TRUE(image.premultiplied);
    // Adding 127 before dividing rounds to the nearest value: 25600 + 127 = 25727, and 25727 / 255
    // gives 100.
    EXPECT_EQ(image.rgba[0], (200 * 128 + 127) / 255);
    EXPECT_EQ(image.rgba[3], 128);
}

} // namespace
