/*
 * Checks how a bitmap font is parsed and how labels lay out its glyphs. Each test gets a small
 * font description and its page images in a temporary directory, with the Files singleton pointed
 * at it. Layout tests draw a label and examine the resulting quads, while parser tests pass text
 * straight to createWithText and look at the font or null that comes back. Warnings are captured
 * so that a refusal can be matched to its message. The caches, the release pool and the resource
 * root are shared by the whole process, so the fixture restores them after each test.
 */
#include "engine/scene/BitmapFont.h"

#include "LogCapture.h"
#include "TemporaryDirectory.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/ReleasePool.h"
#include "engine/render/PngCodec.h"
#include "engine/render/Renderer.h"
#include "engine/scene/BitmapLabel.h"
#include "engine/scene/TextureCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Two 64 × 64 pages. 'Z' lies partly outside page 0; 'B' is on page 1.
const char* const kFnt =
    "info face=\"Test Sans\" size=16 bold=0 italic=0 charset=\"\" unicode=1 padding=0,0,0,0\n"
    "common lineHeight=16 base=13 scaleW=64 scaleH=64 pages=2 packed=0\n"
    "page id=0 file=\"test_0.png\"\n"
    "page id=1 file=\"test_1.png\"\n"
    "chars count=5\n"
    "char id=32 x=0  y=0  width=0  height=0  xoffset=0 yoffset=0 xadvance=5  page=0 chnl=15\n"
    "char id=65 x=0  y=0  width=10 height=12 xoffset=1 yoffset=2 xadvance=11 page=0 chnl=15\n"
    "char id=86 x=10 y=0  width=10 height=12 xoffset=0 yoffset=2 xadvance=11 page=0 chnl=15\n"
    "char id=90 x=60 y=60 width=10 height=10 xoffset=0 yoffset=2 xadvance=9  page=0 chnl=15\n"
    "char id=66 x=0  y=20 width=8  height=12 xoffset=0 yoffset=2 xadvance=10 page=1 chnl=15\n"
    "kernings count=1\n"
    "kerning first=65 second=86 amount=-3\n";

class BitmapFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        mRoot = mDirectory.path();
        fs::create_directories(mRoot + "/fonts");
        writePage("fonts/test_0.png");
        writePage("fonts/test_1.png");
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before a test loads it.
        std::ofstream(mRoot + "/fonts/test.fnt", std::ios::binary) << kFnt;
        // The old root has to be read before it is replaced, as TearDown puts it back.
        mPreviousRoot = Files::getInstance().getResourceRoot();
        Files::getInstance().setResourceRoot(mRoot);
    }

    void TearDown() override {
        // Pooled objects go first, then the cached fonts, then the textures that serve as their
        // pages, and the old root returns last.
        ReleasePool::getInstance().drain();
        BitmapFont::clearCache();
        TextureCache::getInstance().removeAllTextures();
        Files::getInstance().setResourceRoot(mPreviousRoot);
    }

    // Writes an opaque white 64 × 64 page of 64 * 64 * 4 = 16384 bytes. ASSERT_TRUE returns from
    // the function it stands in, so this helper has to return void.
    void writePage(const std::string& name) {
        PngCodec::Image image;
        image.width = 64;
        image.height = 64;
        image.rgba.assign(64 * 64 * 4, 255);
        std::string error;
        ASSERT_TRUE(PngCodec::writeFile(mRoot + "/" + name, image, error)) << error;
    }

    // Returns a copy of the frame's commands, so quads from one draw stay valid after the label is
    // changed and drawn again.
    std::vector<RenderCommand> draw(Node* node) {
        mRenderer.beginFrame();
        node->visit(mRenderer, AffineTransform::identity());
        return mRenderer.getCommands();
    }

    // The zero anchor puts the label's lower left corner at the origin, so the expected corners
    // can be worked out from the font's numbers alone.
    static BitmapLabel* label(const std::string& text) {
        BitmapLabel* l = BitmapLabel::create(text, "fonts/test.fnt");
        l->setAnchorPoint(Vec2());
        return l;
    }

    std::string mRoot;
    std::string mPreviousRoot;
    TemporaryDirectory mDirectory{"fnt"};
    LogCapture mLog;
    Renderer mRenderer;
};

TEST_F(BitmapFontTest, PlacesGlyphsByOffsetsAdvanceAndKerning) {
    BitmapLabel* l = label("AV A");
    const std::vector<RenderCommand> quads = draw(l);
    // The space has width and height 0 and yields no quad, so four characters give three.
    ASSERT_EQ(quads.size(), 3u);
    // One line of 16: the baseline sits 13 below the top, the glyph top 2 below the line's.
    const RenderCommand& a = quads[0];
    // Corner 0 is the lower left and corner 3 the upper right, with y growing upwards. The x range
    // is 1 to 1 + 10 = 11; the top is 16 - 2 = 14 and the bottom 14 - 12 = 2.
    EXPECT_EQ(a.corners[0], Vec2(1.0f, 2.0f));
    EXPECT_EQ(a.corners[3], Vec2(11.0f, 14.0f));
    // Texture coordinates grow downwards, so the upper left corner (2) has the glyph's x and y,
    // and the lower right (1) has x + width and y + height, each divided by the page size of 64.
    EXPECT_EQ(a.uvs[2], Vec2(0.0f, 0.0f));
    EXPECT_EQ(a.uvs[1], Vec2(10.0f / 64.0f, 12.0f / 64.0f));
    EXPECT_EQ(quads[1].corners[0].x, 11.0f - 3.0f); // kerned
    EXPECT_EQ(quads[2].corners[0].x, 8.0f + 11.0f + 5.0f + 1.0f);
    EXPECT_EQ(l->getContentSize(), Size(8.0f + 11.0f + 5.0f + 11.0f, 16.0f));
    // All three glyphs are on page 0, so they share a texture and form one batch.
    EXPECT_EQ(Renderer::countBatches(quads), 1u);

    // A glyph on the second page draws from it.
    l->setString("AB");
    const std::vector<RenderCommand> twoPages = draw(l);
    ASSERT_EQ(twoPages.size(), 2u);
    EXPECT_NE(twoPages[0].texture, twoPages[1].texture);
    EXPECT_EQ(twoPages[1].texture, &l->getFont()->getPage(1)->getImage());

    // Centre alignment over two lines moves the short one by half the difference.
    l->setString("A\nAVA");
    l->setHorizontalAlignment(TextHAlignment::Center);
    const std::vector<RenderCommand> centred = draw(l);
    ASSERT_EQ(centred.size(), 4u);
    // The second line is 11 + 8 + 11 = 30 wide: the pair A V is kerned, but V A has no entry
    // because kerning depends on order. Half the difference of 19 is 9.5, which rounds to 10, and
    // the xoffset makes 11.
    EXPECT_EQ(centred[0].corners[0].x, std::round((30.0f - 11.0f) / 2.0f) + 1.0f);
    EXPECT_EQ(l->getLineCount(), 2u);
    // The single warning is about 'Z', although no text here uses it, and the two later strings do
    // not repeat it.
    EXPECT_TRUE(mLog.warnings().size() == 1u &&
                mLog.warnings()[0].find("outside") != std::string::npos);
}

TEST_F(BitmapFontTest, GlyphOutsideItsPageKeepsItsAdvanceButIsNotDrawn) {
    BitmapLabel* l = label("AZA?");
    const std::vector<RenderCommand> quads = draw(l);
    ASSERT_EQ(quads.size(), 2u);
    // 'Z' would reach 60 + 10 = 70 on a page of 64, so it has no quad, yet its advance of 9 still
    // moves the next A to 21. The '?' has no entry in the font and adds neither a quad nor a
    // warning.
    EXPECT_EQ(quads[1].corners[0].x, 11.0f + 9.0f + 1.0f);
    ASSERT_EQ(mLog.warnings().size(), 1u);
    EXPECT_NE(mLog.warnings()[0].find("fonts/test.fnt"), std::string::npos);
    EXPECT_NE(mLog.warnings()[0].find("U+005A"), std::string::npos) << mLog.warnings()[0];
}

TEST_F(BitmapFontTest, TruncatedFileNeverCrashesNorDrawsOutsideAPage) {
    // Cut before its last character line, the file is refused (a section is short of its
    // count). Cut later, a line may lose its end (a number loses digits, the kerning goes)
    // and the font still loads, but never with a glyph outside its page.
    const std::string text = kFnt;
    // Any prefix shorter than this holds at most four of the five characters that the chars line
    // announces.
    const size_t lastChar = text.find("char id=66");
    for (size_t length = 0; length < text.size(); ++length) {
        SCOPED_TRACE(length);
        // Without this, a warning left from a shorter prefix would satisfy the check for this one.
        mLog.clear();
        BitmapFont* font = BitmapFont::createWithText(text.substr(0, length), "fonts/test.fnt");
        if (length < lastChar) {
            EXPECT_EQ(font, nullptr);
            EXPECT_FALSE(mLog.warnings().empty());
        }
        if (!font) {
            continue;
        }
        for (char32_t c : {U'A', U'V', U'Z', U'B', U' '}) {
            const BitmapFont::Glyph* glyph = font->findGlyph(c);
            // A glyph that does not fit its page stays in the font with drawn unset, so only drawn
            // ones have to lie within the page.
            if (glyph && glyph->drawn) {
                const Texture* page = font->getPage(glyph->page);
                ASSERT_NE(page, nullptr);
                EXPECT_LE(glyph->x + glyph->width, page->getWidth());
                EXPECT_LE(glyph->y + glyph->height, page->getHeight());
            }
        }
    }
}

TEST_F(BitmapFontTest, BrokenFilesAreRefusedWithAWarningNamingTheFault) {
    // A valid header and page, so that a line appended to it is the only fault in the text.
    const std::string common =
        "common lineHeight=16 base=13 pages=1\npage id=0 file=\"test_0.png\"\n";
    const std::string oneChar = "char id=65 x=0 y=0 width=1 height=1 xadvance=1\n";
    struct Case {
        std::string text;
        const char* fault;
    };
    // Each text is paired with a fragment its warning must contain. For example, pages=2 with only
    // page 0 described must name page 1, and a count of 3 followed by one character must report 1
    // of the 3. The twenty-digit width is beyond even a 64-bit integer.
    const Case cases[] = {
        {"", "common"},
        {"this is not a font\n", "common"},
        {"common lineHeight=0 base=13 pages=1\n", "lineHeight"},
        {"common lineHeight=16 base=13 pages=99\n", "pages"},
        {common + "char id=65 x=abc y=0 width=1 height=1 xadvance=1\n", "\"x\""},
        {common + "char id=65 x=0 y=0 width=1 height=1\n", "xadvance"},
        {common + "char id=65 x=0 y=0 width=99999999999999999999 height=1 xadvance=1\n", "width"},
        {common + "char id=-1 x=0 y=0 width=1 height=1 xadvance=1\n", "\"id\""},
        {common + "kerning first=65 second=86 amount=\n", "amount"},
        {"common lineHeight=16 base=13 pages=2\npage id=0 file=\"test_0.png\"\n" + oneChar,
         "page 1"},
        {"common lineHeight=16 base=13 pages=1\npage id=0 file=\"missing.png\"\n" + oneChar,
         "missing.png"},
        {"common lineHeight=16 base=13 pages=1\npage id=0 file=\"../test_0.png\"\n" + oneChar,
         "page 0"},
        {common, "\"char\""},
        {"common lineHeight=16 base=13 pages=1\npage id=0 file=\"test_0.png\n", "quoted"},
        {common + "chars count=3\nchar id=65 x=0 y=0 width=1 height=1 xadvance=1\n", "1 of the 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        mLog.clear();
        EXPECT_EQ(BitmapFont::createWithText(c.text, "fonts/broken.fnt"), nullptr);
        ASSERT_FALSE(mLog.warnings().empty());
        // Only the last warning has to name both the font and the fault, so others may come before
        // it.
        const std::string& warning = mLog.warnings().back();
        EXPECT_NE(warning.find("fonts/broken.fnt"), std::string::npos) << warning;
        EXPECT_NE(warning.find(c.fault), std::string::npos) << warning;
    }
}

TEST_F(BitmapFontTest, LabelInAMissingFontDrawsNothingAndWarnsOnce) {
    BitmapLabel* a = BitmapLabel::create("12", "fonts/none.fnt");
    BitmapLabel* b = BitmapLabel::create("34", "fonts/none.fnt");
    EXPECT_EQ(a->getFont(), nullptr);
    EXPECT_TRUE(draw(a).empty());
    EXPECT_TRUE(draw(b).empty());
    EXPECT_EQ(a->getContentSize(), Size());
    // Two labels ask for the same missing font and both are drawn, yet there is one warning, so
    // the failure is not reported again for the same name.
    ASSERT_EQ(mLog.warnings().size(), 1u);
    EXPECT_NE(mLog.warnings()[0].find("fonts/none.fnt"), std::string::npos);

    // The cache hands the same font to every label.
    EXPECT_EQ(label("A")->getFont(), label("V")->getFont());
}

} // namespace
