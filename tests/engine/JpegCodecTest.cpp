/*
 * Checks JPEG decoding on pictures encoded in memory: colours and sizes, cut or foreign data, and
 * an oversized header. The last test writes such a picture to the asset folder and loads it
 * through the texture cache, which covers the path from file to texture. Two helpers serve them,
 * one that rewrites the size in a header and one that compares a pixel within a small tolerance.
 */
#include "engine/render/JpegCodec.h"

#include "ArtFixture.h"
#include "JpegSample.h"
#include "engine/scene/Texture.h"
#include "engine/scene/TextureCache.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <vector>

namespace {

// Overwrites the height and width of the first start-of-frame marker.
void patchFrameSize(std::vector<uint8_t>& jpeg, int width, int height) {
    // Starts after the two-byte start marker. FF C0 opens a baseline frame and FF C2 a progressive
    // one; the bound keeps the width's last byte at i + 8 inside the data.
    for (size_t i = 2; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            // The marker, a two-byte length and a precision byte come first, then height and
            // width, high byte first: 60000 is stored as EA 60.
            jpeg[i + 5] = static_cast<uint8_t>(height >> 8);
            jpeg[i + 6] = static_cast<uint8_t>(height & 0xFF);
            jpeg[i + 7] = static_cast<uint8_t>(width >> 8);
            jpeg[i + 8] = static_cast<uint8_t>(width & 0xFF);
            return;
        }
    }
    FAIL() << "no start-of-frame marker";
}

void expectColour(const DecodedImage& image, int x, int y, int r, int g, int b) {
    // Rows follow each other without gaps, four bytes per pixel: (23, 9) in a picture 24 wide
    // starts at byte 956, the last pixel of 24 x 10.
    const uint8_t* p = image.rgba.data() + (static_cast<size_t>(y) * image.width + x) * 4;
    // JPEG is lossy, so colours may be off by up to 4. Alpha is not stored in the file and must be
    // exactly opaque.
    EXPECT_NEAR(p[0], r, 4);
    EXPECT_NEAR(p[1], g, 4);
    EXPECT_NEAR(p[2], b, 4);
    EXPECT_EQ(p[3], 255);
}

TEST(JpegCodecTest, DecodesColourAndGreyToOpaqueRgba) {
    DecodedImage image;
    std::string error;
    ASSERT_TRUE(JpegCodec::decode(encodeJpeg(24, 10, 230, 70, 60), image, error)) << error;
    EXPECT_EQ(image.width, 24);
    EXPECT_EQ(image.height, 10);
    ASSERT_EQ(image.rgba.size(), 24u * 10u * 4u);
    expectColour(image, 0, 0, 230, 70, 60);
    expectColour(image, 23, 9, 230, 70, 60);

    // The same image object is reused, so this decode has to replace the earlier 24 x 10 result. A
    // grey sample takes its level from the red argument.
    ASSERT_TRUE(JpegCodec::decode(encodeJpeg(8, 8, 128, 0, 0, true), image, error)) << error;
    expectColour(image, 3, 3, 128, 128, 128);
}

TEST(JpegCodecTest, TruncatedOrForeignDataIsAnErrorNotACrash) {
    const std::vector<uint8_t> good = encodeJpeg(32, 32, 10, 200, 30);
    // Every cut through the header and a sample of cuts through the picture data.
    for (size_t length = 0; length < good.size(); length += (length < 700 ? 1 : 37)) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(length));
        DecodedImage image;
        std::string error;
        // libjpeg pads a picture cut short with grey, so a late cut may still decode; what
        // matters is that nothing crashes and a failure says why.
        if (!JpegCodec::decode(cut, image, error)) {
            EXPECT_FALSE(error.empty()) << "cut at " << length;
        } else {
            EXPECT_EQ(image.rgba.size(), 32u * 32u * 4u);
        }
    }
    DecodedImage image;
    std::string error;
    EXPECT_FALSE(JpegCodec::decode({'P', 'K', 3, 4, 0, 0}, image, error));
    EXPECT_FALSE(error.empty());
}

TEST(JpegCodecTest, HugeSizeInTheHeaderIsRefusedBeforeAllocating) {
    std::vector<uint8_t> jpeg = encodeJpeg(16, 16, 1, 2, 3);
    // At four bytes per pixel this would need 14.4 billion bytes, while the file itself stays
    // tiny.
    patchFrameSize(jpeg, 60000, 60000);
    DecodedImage image;
    std::string error;
    EXPECT_FALSE(JpegCodec::decode(jpeg, image, error));
    // Ties the test to the wording of the size limit message, which tells this refusal from other
    // decoding errors.
    EXPECT_NE(error.find("at most"), std::string::npos) << error;
    EXPECT_TRUE(image.rgba.empty());
}

using JpegTextureTest = ArtFixture;

TEST_F(JpegTextureTest, TextureCacheLoadsAJpegAssetByItsContent) {
    const std::vector<uint8_t> jpeg = encodeJpeg(20, 12, 40, 90, 200);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // cache reads it.
    std::ofstream(mRoot + "/GameBack.jpg", std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()),
               static_cast<std::streamsize>(jpeg.size()));
    Texture* texture = TextureCache::getInstance().getTexture("GameBack.jpg");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getWidth(), 20);
    EXPECT_EQ(texture->getHeight(), 12);
    EXPECT_TRUE(mWarnings.empty());
}

} // namespace
