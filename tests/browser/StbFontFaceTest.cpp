// The browser build draws labels with stb_truetype, the desktop with FreeType: on the game's
// font both must lay text out alike (metrics, advances, where each glyph sits) and give
// glyphs of the same shape, so a label fits the same box on either. Hinting differs, so
// shapes agree to within a pixel, not to the byte.
#include "engine/scene/stb/StbFontFace.h"

#include "engine/scene/FontFace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

std::shared_ptr<const std::vector<uint8_t>> gameFont() {
    std::ifstream in(std::string(TAVRONA_ASSET_DIR) + "/Font/Comfortaa-Bold.ttf", std::ios::binary);
    return std::make_shared<const std::vector<uint8_t>>(std::istreambuf_iterator<char>(in),
                                                        std::istreambuf_iterator<char>());
}

long ink(const FontFace::Bitmap& bitmap) {
    long total = 0;
    for (uint8_t value : bitmap.coverage) {
        total += value;
    }
    return total;
}

struct Faces {
    std::unique_ptr<FontFace> desktop;
    std::unique_ptr<FontFace> browser;
};

Faces openBoth(int pixelSize) {
    const auto bytes = gameFont();
    EXPECT_GT(bytes->size(), 1000u) << "the game's font is missing from " << TAVRONA_ASSET_DIR;
    Faces faces;
    std::string error;
    faces.desktop = FontFace::open(bytes, pixelSize, error);
    EXPECT_TRUE(faces.desktop) << error;
    faces.browser = StbFontFace::create(bytes, pixelSize, error);
    EXPECT_TRUE(faces.browser) << error;
    return faces;
}

// The sizes labels use: small print, the bar's numbers, titles.
const int kSizes[] = {20, 36, 56};
const char32_t kText[] = U"Tavrona LEVEL 1234567890 moves, score: Play! gyjQ@%&";

TEST(StbFontFaceTest, LinesAndAdvancesMatchFreeType) {
    for (int size : kSizes) {
        SCOPED_TRACE("size " + std::to_string(size));
        Faces faces = openBoth(size);
        ASSERT_TRUE(faces.desktop && faces.browser);
        EXPECT_NEAR(faces.browser->getAscent(), faces.desktop->getAscent(), 1.0f);
        EXPECT_NEAR(faces.browser->getLineHeight(), faces.desktop->getLineHeight(), 1.0f);
        EXPECT_EQ(faces.browser->hasKerning(), faces.desktop->hasKerning());
        float desktopWidth = 0.0f;
        float browserWidth = 0.0f;
        for (const char32_t* c = kText; *c; ++c) {
            const unsigned index = faces.desktop->glyphIndex(*c);
            ASSERT_EQ(faces.browser->glyphIndex(*c), index) << static_cast<char>(*c);
            ASSERT_NE(index, 0u) << static_cast<char>(*c);
            FontFace::Bitmap desktop;
            FontFace::Bitmap browser;
            ASSERT_TRUE(faces.desktop->render(index, 0, desktop));
            ASSERT_TRUE(faces.browser->render(index, 0, browser));
            EXPECT_NEAR(browser.advance, desktop.advance, 1.0f) << static_cast<char>(*c);
            desktopWidth += desktop.advance;
            browserWidth += browser.advance;
        }
        // A whole line ends within a pixel or two of the desktop's: no advance is off by a
        // scale or a rounding that adds up.
        EXPECT_NEAR(browserWidth, desktopWidth, 3.0f);
    }
}

TEST(StbFontFaceTest, GlyphsSitAndWeighAsFreeTypesDo) {
    for (int size : kSizes) {
        for (int outline : {0, 3}) {
            SCOPED_TRACE("size " + std::to_string(size) + ", outline " + std::to_string(outline));
            Faces faces = openBoth(size);
            ASSERT_TRUE(faces.desktop && faces.browser);
            for (const char32_t* c = kText; *c; ++c) {
                if (*c == U' ') {
                    continue;
                }
                SCOPED_TRACE(std::string(1, static_cast<char>(*c)));
                const unsigned index = faces.desktop->glyphIndex(*c);
                FontFace::Bitmap desktop;
                FontFace::Bitmap browser;
                ASSERT_TRUE(faces.desktop->render(index, outline, desktop));
                ASSERT_TRUE(faces.browser->render(index, outline, browser));
                ASSERT_EQ(browser.coverage.size(),
                          static_cast<size_t>(browser.width) * browser.height);
                // The box: above the baseline as far, as wide and as tall, to a pixel or two.
                EXPECT_NEAR(browser.left, desktop.left, 1);
                EXPECT_NEAR(browser.top, desktop.top, 1);
                EXPECT_NEAR(browser.width, desktop.width, 2);
                EXPECT_NEAR(browser.height, desktop.height, 2);
                // As much ink, to a tenth.
                const double ratio = static_cast<double>(ink(browser)) / ink(desktop);
                EXPECT_NEAR(ratio, 1.0, 0.1);
            }
        }
    }
}

TEST(StbFontFaceTest, WhatIsNoFontIsRefusedWithAReason) {
    const struct {
        const char* what;
        std::shared_ptr<const std::vector<uint8_t>> bytes;
    } cases[] = {
        {"nothing", nullptr},
        {"no bytes", std::make_shared<const std::vector<uint8_t>>()},
        {"a PNG", std::make_shared<const std::vector<uint8_t>>(
                      std::vector<uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(StbFontFace::create(c.bytes, 24, error));
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
