// The browser build reads pictures with stb_image, the desktop with libpng and libjpeg: the
// same files must give the same pixels (a JPEG within the rounding of two decoders), and a
// damaged file must be an error in both.
#include "engine/render/stb/StbImage.h"

#include "engine/render/JpegCodec.h"
#include "engine/render/PngCodec.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A file that can't be opened comes back as an empty vector and not as an error, so the caller's
// own checks have to notice it.
std::vector<uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The largest difference of one channel, and the mean over all channels.
struct Difference {
    int largest = 0;
    double mean = 0.0;
};

// Walks b by a's length, so both images must hold equally many bytes. The picture test asserts
// equal width, height and buffer size before it calls this.
Difference compare(const DecodedImage& a, const DecodedImage& b) {
    Difference d;
    long total = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i) {
        const int delta = std::abs(static_cast<int>(a.rgba[i]) - static_cast<int>(b.rgba[i]));
        d.largest = std::max(d.largest, delta);
        total += delta;
    }
    // Two empty images count as equal; without this case the mean would divide by zero.
    d.mean = a.rgba.empty() ? 0.0 : static_cast<double>(total) / a.rgba.size();
    return d;
}

// A PNG of `format` (libpng's simplified formats) with a pattern touching every channel.
std::vector<uint8_t> pngOf(png_uint_32 format, int width, int height) {
    // libpng wants the structure zeroed and its version filled in before any call of the
    // simplified API.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    const size_t channels = PNG_IMAGE_SAMPLE_CHANNELS(format);
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * channels);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Neighbouring samples differ by 37 and each new pixel adds 11 more, so swapped channels
        // or shifted pixels show up. In RGBA, sample 5 (pixel 1, green) is 5 * 37 + 1 * 11 = 196;
        // sample 7 gives 270, which wraps to 14.
        pixels[i] = static_cast<uint8_t>((i * 37 + i / channels * 11) & 0xFF);
    }
    png_alloc_size_t size = 0;
    // The first call only measures, so the buffer can be allocated before the second one encodes
    // into it. This one is a macro that takes the address itself, hence no & here. A row stride of
    // 0 means rows packed without gaps.
    EXPECT_TRUE(png_image_write_get_memory_size(image, size, 0, pixels.data(), 0, nullptr));
    std::vector<uint8_t> bytes(size);
    EXPECT_TRUE(
        png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr));
    // The write call stores the length it really used in size; cutting the buffer to it leaves no
    // stray bytes after the PNG.
    bytes.resize(size);
    return bytes;
}

TEST(StbImageTest, TheGamesPicturesGiveTheDesktopsPixels) {
    int seen = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(TAVRONA_ASSET_DIR)) {
        const std::string extension = entry.path().extension().string();
        const bool jpeg = extension == ".jpg";
        if (!entry.is_regular_file() || (extension != ".png" && !jpeg)) {
            continue;
        }
        const std::vector<uint8_t> bytes = readFile(entry.path());
        // The size test comes first so that the three letters are not read past the end of a tiny
        // file.
        if (!jpeg && !(bytes.size() > 4 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G')) {
            continue; // a picture of the game's own texture format under a .png name
        }
        SCOPED_TRACE(entry.path().string());
        DecodedImage desktop;
        DecodedImage browser;
        std::string error;
        ASSERT_TRUE(jpeg ? JpegCodec::decode(bytes, desktop, error)
                         : PngCodec::decode(bytes, desktop, error))
            << error;
        ASSERT_TRUE(StbImage::decode(bytes, jpeg ? "JPEG" : "PNG", browser, error)) << error;
        // These must stop the test on a mismatch, since compare() relies on equal sizes.
        ASSERT_EQ(browser.width, desktop.width);
        ASSERT_EQ(browser.height, desktop.height);
        ASSERT_EQ(browser.rgba.size(), desktop.rgba.size());
        const Difference d = compare(browser, desktop);
        // JPEG decoders may round the inverse transform and the colour conversion differently, so
        // single channels may be off by up to 24 of 255 while the mean stays below 1. PNG is
        // lossless and gets no such allowance.
        if (jpeg) {
            EXPECT_LE(d.largest, 24);
            EXPECT_LT(d.mean, 1.0);
        } else {
            EXPECT_EQ(d.largest, 0);
        }
        ++seen;
    }
    // Without a picture the loop would check nothing and the test would pass.
    EXPECT_GT(seen, 0) << "no picture found under " << TAVRONA_ASSET_DIR;
}

TEST(StbImageTest, EveryPngColourTypeGivesTheDesktopsPixels) {
    const struct {
        const char* what;
        png_uint_32 format;
    } cases[] = {
        {"grey", PNG_FORMAT_GRAY},
        {"grey and alpha", PNG_FORMAT_GA},
        {"colour", PNG_FORMAT_RGB},
        {"colour and alpha", PNG_FORMAT_RGBA},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Unequal, odd sides reveal swapped dimensions and wrong row padding: an RGB row is 13 * 3
        // = 39 bytes, no multiple of four.
        const std::vector<uint8_t> bytes = pngOf(c.format, 13, 7);
        DecodedImage desktop;
        DecodedImage browser;
        std::string error;
        ASSERT_TRUE(PngCodec::decode(bytes, desktop, error)) << error;
        ASSERT_TRUE(StbImage::decode(bytes, "PNG", browser, error)) << error;
        ASSERT_EQ(browser.width, 13);
        ASSERT_EQ(browser.height, 7);
        EXPECT_EQ(browser.rgba, desktop.rgba);
        EXPECT_FALSE(browser.premultiplied);
    }
}

TEST(StbImageTest, WhatItWritesTheDesktopReads) {
    DecodedImage image;
    image.width = 5;
    image.height = 3;
    for (int i = 0; i < 5 * 3 * 4; ++i) {
        // Gives partly transparent pixels too: the first alpha is 3 * 17 = 51. From i = 16 on the
        // product wraps, 272 becoming 16.
        image.rgba.push_back(static_cast<uint8_t>(i * 17));
    }
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(StbImage::encodePng(image, bytes, error)) << error;
    DecodedImage back;
    ASSERT_TRUE(PngCodec::decode(bytes, back, error)) << error;
    EXPECT_EQ(back.rgba, image.rgba);

    // Leaves 59 bytes where 5 x 3 pixels need 60; the encoder has to refuse a buffer that doesn't
    // fit its stated size.
    image.rgba.pop_back();
    EXPECT_FALSE(StbImage::encodePng(image, bytes, error));
}

TEST(StbImageTest, DamagedOrForeignFilesAreErrorsWithAReason) {
    const std::vector<uint8_t> png = pngOf(PNG_FORMAT_RGBA, 16, 16);
    std::vector<uint8_t> huge = pngOf(PNG_FORMAT_RGBA, 4, 4);
    // The header's width (IHDR, bytes 16..19) says 100000 pixels.
    huge[16] = 0x00;
    // PNG stores numbers with the high byte first: 0x000186A0 = 65536 + 134 * 256 + 160 = 100000.
    huge[17] = 0x01;
    huge[18] = 0x86;
    huge[19] = 0xA0;
    // The cuts follow the PNG layout. The signature is 8 bytes; 20 bytes end right after the
    // width, before the height. Dropping the last 30 removes the 12-byte IEND chunk and 18 bytes
    // of the chunk before it, so pixel data is lost as well.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"nothing", {}},
        {"a ZIP file", {'P', 'K', 3, 4, 0, 0, 0, 0}},
        {"the signature alone", std::vector<uint8_t>(png.begin(), png.begin() + 8)},
        {"cut in the header", std::vector<uint8_t>(png.begin(), png.begin() + 20)},
        {"cut in the pixels", std::vector<uint8_t>(png.begin(), png.end() - 30)},
        {"a side beyond the largest texture", huge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Image and error are new for each case, so a reason left by the previous one can't
        // satisfy the check below.
        DecodedImage image;
        std::string error;
        EXPECT_FALSE(StbImage::decode(c.bytes, "PNG", image, error));
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
