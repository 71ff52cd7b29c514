/*
 * Tests text labels from UTF-8 decoding through line layout and glyph pages down to the quads and
 * batches they draw. The fixture points the resource root at a temporary directory with one real
 * font, and its label helper anchors text at the corner so that quad corners can be read as label
 * coordinates. Tests draw a node into the shared renderer, then count, measure or compare the
 * returned quads, or count batches in the command list that the last draw left behind. The
 * resource root and the font and frame caches are process-wide, so the fixture puts them in order
 * around each test.
 */
#include "engine/scene/TextLabel.h"

#include "LogCapture.h"
#include "TemporaryDirectory.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/ReleasePool.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Atlas.h"
#include "engine/scene/FontCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kFont = "fonts/DejaVuSans.ttf";

// A resource root holding the DejaVu font; warnings are captured.
class TextLabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kSystemFont)) {
            GTEST_SKIP() << kSystemFont << " is missing (package fonts-dejavu-core)";
        }
        mRoot = mDirectory.path();
        fs::create_directories(mRoot + "/fonts");
        fs::copy_file(kSystemFont, mRoot + "/" + kFont);
        mPreviousRoot = Files::getInstance().getResourceRoot();
        Files::getInstance().setResourceRoot(mRoot);
        FontCache::getInstance().clear();
    }

    void TearDown() override {
        // The skip in SetUp returns before mRoot is set, and TearDown still runs, so an empty
        // mRoot means that there is nothing to undo.
        if (mRoot.empty()) {
            return;
        }
        // Nodes waiting in the release pool go before the caches whose frames and glyphs they use,
        // and the old root comes back last.
        ReleasePool::getInstance().drain();
        SpriteFrameCache::getInstance().removeAll();
        FontCache::getInstance().clear();
        Files::getInstance().setResourceRoot(mPreviousRoot);
    }

    // The textured quads `node` draws, with the node at the origin of the world.
    std::vector<RenderCommand> draw(Node* node) {
        // Each call starts a new command list, so counts do not add up across draws. The result is
        // a copy that outlives the next call, while mRenderer.getCommands() shows the last draw.
        mRenderer.beginFrame();
        node->visit(mRenderer, AffineTransform::identity());
        std::vector<RenderCommand> quads;
        for (const RenderCommand& c : mRenderer.getCommands()) {
            if (c.type == RenderCommandType::TexturedQuad) {
                quads.push_back(c);
            }
        }
        return quads;
    }

    static TextLabel* label(const std::string& text, float size = 32.0f) {
        TextLabel* l = TextLabel::create(text, kFont, size);
        l->setAnchorPoint(Vec2());
        return l;
    }

    // Corner 0 is the left bottom one. With no quads the result stays at 1e9, so callers need at
    // least one.
    static float minX(const std::vector<RenderCommand>& quads) {
        float x = 1e9f;
        for (const RenderCommand& c : quads) {
            x = std::min(x, c.corners[0].x);
        }
        return x;
    }

    // Corner 3 is the right top one, so this is the top edge of the highest quad; y grows upwards.
    static float maxY(const std::vector<RenderCommand>& quads) {
        float y = -1e9f;
        for (const RenderCommand& c : quads) {
            y = std::max(y, c.corners[3].y);
        }
        return y;
    }

    std::string mRoot;
    std::string mPreviousRoot;
    TemporaryDirectory mDirectory{"text"};
    LogCapture mLog;
    Renderer mRenderer;
};

TEST(TextLayoutTest, DecodesUtf8AndReplacesEachBadByte) {
    struct Case {
        const char* bytes;
        std::u32string want;
    };
    // A bad lead byte is replaced alone and decoding resumes at the very next byte. In the last
    // case E2 wants two continuation bytes but meets '(', so E2 becomes U+FFFD, '(' is kept, and
    // A1 is then a stray byte of its own.
    const Case cases[] = {
        {"abc", U"abc"},
        {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", U"\u00e9\u20ac\U0001F600"},
        {"a\x80z", U"a\uFFFDz"},                           // stray continuation byte
        {"\xc0\xaf", U"\uFFFD\uFFFD"},                     // overlong '/'
        {"\xe0\x9f\xbf", U"\uFFFD\uFFFD\uFFFD"},           // overlong U+07FF
        {"\xf0\x8f\xbf\xbf", U"\uFFFD\uFFFD\uFFFD\uFFFD"}, // overlong U+FFFF
        {"\xf0\x90\x80\x80", U"\U00010000"},               // the smallest four-byte value
        {"\xed\xa0\x80", U"\uFFFD\uFFFD\uFFFD"},           // surrogate
        {"\xf4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"}, // past U+10FFFF
        {"x\xe2\x82", U"x\uFFFD\uFFFD"},                   // cut short at the end
        {"\xe2(\xa1", U"\uFFFD(\uFFFD"},                   // cut short by an ASCII byte
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextLayout::decodeUtf8(c.bytes), c.want) << c.bytes;
    }
}

TEST_F(TextLabelTest, DrawsOneQuadPerVisibleGlyph) {
    struct Case {
        const char* text;
        size_t quads;
        size_t lines;
    };
    // Spaces, tabs and line ends count for no quad, while a bad byte draws a replacement glyph. An
    // empty string has no lines, blanks alone have one, and the final newline of the fifth case
    // opens an empty third line.
    const Case cases[] = {
        {"", 0, 0},       {"Hello", 5, 1},        {"a b\tc", 3, 1}, {"   ", 0, 1},
        {"a\nb\n", 2, 3}, {"h\xc3\xa9llo", 5, 1}, {"\xff!", 2, 1},  {"a\r\nb", 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextLabel* l = label(c.text);
        EXPECT_EQ(draw(l).size(), c.quads);
        EXPECT_EQ(l->getLineCount(), c.lines);
        EXPECT_EQ(l->getString(), c.text);
    }
    TextLabel* l = label("abc");
    const Size before = l->getContentSize();
    l->setString("abcdef");
    EXPECT_EQ(draw(l).size(), 6u);
    EXPECT_GT(l->getContentSize().width, before.width);
    EXPECT_TRUE(mLog.warnings().empty());
}

TEST_F(TextLabelTest, HorizontalAlignmentShiftsShortLinesOnly) {
    // The short first line moves by the free width (right) or half of it (centre); the
    // widest line stays put.
    float shortLine[3];
    float wideLine[3];
    const TextHAlignment alignments[] = {TextHAlignment::Left, TextHAlignment::Center,
                                         TextHAlignment::Right};
    for (int i = 0; i < 3; ++i) {
        TextLabel* l = label("i\nWWWWWW");
        l->setHorizontalAlignment(alignments[i]);
        const std::vector<RenderCommand> quads = draw(l);
        ASSERT_EQ(quads.size(), 7u);
        shortLine[i] = quads[0].corners[0].x;
        wideLine[i] = minX(std::vector<RenderCommand>(quads.begin() + 1, quads.end()));
    }
    EXPECT_EQ(wideLine[0], wideLine[1]);
    EXPECT_EQ(wideLine[0], wideLine[2]);
    const float half = shortLine[1] - shortLine[0];
    const float full = shortLine[2] - shortLine[0];
    // Without a real shift the next check would pass as 0 = 2 x 0.
    EXPECT_GT(half, 50.0f);
    EXPECT_NEAR(full, 2.0f * half, 1.0f);
}

TEST_F(TextLabelTest, VerticalAlignmentPlacesTextInItsBox) {
    float tops[3];
    const TextVAlignment alignments[] = {TextVAlignment::Top, TextVAlignment::Center,
                                         TextVAlignment::Bottom};
    for (int i = 0; i < 3; ++i) {
        TextLabel* l = label("Hg");
        l->setDimensions(300.0f, 200.0f);
        l->setVerticalAlignment(alignments[i]);
        EXPECT_EQ(l->getContentSize(), Size(300.0f, 200.0f));
        tops[i] = maxY(draw(l));
    }
    // The anchor is at the bottom corner, so the top of the box is y = 200 and the text must reach
    // to within 30 of it.
    EXPECT_LE(tops[0], 200.0f);
    EXPECT_GT(tops[0], 170.0f);
    // Centred text lies halfway between the two ends, so both differences are equal; the check
    // after it rules out that both are zero.
    EXPECT_NEAR(tops[0] - tops[1], tops[1] - tops[2], 1.0f);
    EXPECT_GT(tops[1] - tops[2], 50.0f);
}

TEST_F(TextLabelTest, WrapsAtSpacesAndCutsLongWords) {
    TextLabel* probe = label("one two");
    const float width = probe->getContentSize().width;

    TextLabel* l = label("one two three four");
    // One unit of slack keeps rounding from pushing "two" to the next line.
    l->setMaxLineWidth(width + 1.0f);
    EXPECT_EQ(l->getLineCount(), 3u); // "one two" / "three" / "four"
    EXPECT_LE(l->getContentSize().width, width + 1.0f);
    EXPECT_EQ(draw(l).size(), 15u);

    // One word with no space to break at: it is cut between letters, and all 26 are still drawn.
    l->setString("abcdefghijklmnopqrstuvwxyz");
    EXPECT_GT(l->getLineCount(), 2u);
    EXPECT_LE(l->getContentSize().width, width + 1.0f);
    EXPECT_EQ(draw(l).size(), 26u);

    l->setMaxLineWidth(0.0f);
    EXPECT_EQ(l->getLineCount(), 1u);
}

TEST_F(TextLabelTest, LabelsOfEveryFontAndSizeShareOnePageAndOneDrawCall) {
    RefPtr<Node> parent = Node::create();
    TextLabel* a = label("Score");
    TextLabel* b = label("Moves");
    b->enableOutline(Color4B(0, 0, 0, 255), 2);
    b->enableShadow();
    parent->addChild(a);
    parent->addChild(b);
    EXPECT_EQ(a->getAtlas(), b->getAtlas());

    const std::vector<RenderCommand> quads = draw(parent.get());
    EXPECT_EQ(quads.size(), 5u + 3u * 5u); // b: shadow, outline, fill
    // One batch needs one texture for all 20 quads, so the outline and shadow glyphs must lie on
    // the same page as the plain ones.
    EXPECT_EQ(Renderer::countBatches(mRenderer.getCommands()), 1u);

    TextLabel* other = label("Level", 48.0f);
    EXPECT_NE(other->getAtlas(), a->getAtlas());
    EXPECT_EQ(other->getAtlas()->getTexture(), a->getAtlas()->getTexture());
    parent->addChild(other);
    draw(parent.get());
    EXPECT_EQ(Renderer::countBatches(mRenderer.getCommands()), 1u);
}

TEST_F(TextLabelTest, GlyphsGoToTheAtlasGlyphAreaThenOverflowToAPageOfTheirOwn) {
    // A 128 x 64 page: opaque art on the left half, the empty glyph area on the right.
    std::vector<uint8_t> rgba(128 * 64 * 4, 0);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            rgba[(static_cast<size_t>(y) * 128 + x) * 4 + 3] = 255;
        }
    }
    Texture* page = Texture::create(128, 64, rgba);
    const std::string plist =
        std::string("<plist><dict><key>frames</key><dict>"
                    "<key>art.png</key><dict><key>frame</key><string>{{0,0},{64,64}}</string>"
                    "</dict><key>") +
        FontCache::GLYPH_AREA_FRAME +
        "</key><dict><key>frame</key><string>{{64,0},{64,64}}</string></dict>"
        "</dict></dict></plist>";
    SpriteFrameCache::getInstance().addAtlas(Atlas::createFromData(plist, page, "page.plist"));

    RefPtr<Node> parent = Node::create();
    parent->addChild(Sprite::createFromFrameName("art.png"));
    TextLabel* text = label("Ab", 20.0f);
    parent->addChild(text);
    const std::vector<RenderCommand> quads = draw(parent.get());
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[1].texture, &page->getImage());
    EXPECT_EQ(Renderer::countBatches(mRenderer.getCommands()), 1u)
        << "the art and the text around it are one draw call";
    for (const RenderCommand& glyph : {quads[1], quads[2]}) {
        // The area starts at column 64 of 128, which is u = 0.5; uvs[2] is the glyph's left top
        // corner.
        EXPECT_GE(glyph.uvs[2].x, 0.5f) << "inside the glyph area";
    }
    // The glyphs are laid over the page's pixels, in the area only.
    const std::vector<uint8_t>& pixels = page->getImage().getPixels();
    size_t covered = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 64; x < 128; ++x) {
            covered += pixels[(static_cast<size_t>(y) * 128 + x) * 4 + 3] != 0;
        }
    }
    EXPECT_GT(covered, 0u);
    EXPECT_EQ(pixels[3], 255) << "the art is untouched";

    // More glyphs than the area holds: the rest go to a page of their own, none is lost.
    const std::string many = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    TextLabel* big = label(many, 40.0f);
    const std::vector<RenderCommand> bigQuads = draw(big);
    EXPECT_EQ(bigQuads.size(), many.size());
    EXPECT_TRUE(std::any_of(bigQuads.begin(), bigQuads.end(), [&](const RenderCommand& c) {
        return c.texture != &page->getImage();
    }));
    EXPECT_TRUE(mLog.warnings().empty());

    // Without the atlas, new text has the cache's page alone.
    SpriteFrameCache::getInstance().removeAll();
    // Both caches are emptied before the new label is made, so it finds neither the glyph area nor
    // glyphs already placed there.
    FontCache::getInstance().clear();
    EXPECT_NE(draw(label("Ab", 20.0f)).at(0).texture, &page->getImage());
}

TEST_F(TextLabelTest, ShadowAndOutlineSitBehindTheText) {
    TextLabel* l = label("T");
    l->setTextColor(Color4B(255, 255, 0, 255));
    l->enableOutline(Color4B(0, 0, 255, 255), 3);
    l->enableShadow(Color4B(0, 0, 0, 128), Vec2(4.0f, -5.0f));
    l->setOpacity(128);
    const std::vector<RenderCommand> quads = draw(l);
    ASSERT_EQ(quads.size(), 3u);
    const RenderCommand& shadow = quads[0];
    const RenderCommand& outline = quads[1];
    const RenderCommand& fill = quads[2];
    // The shadow is cast by the outlined shape, so its corner differs from the outline's by
    // exactly the offset.
    EXPECT_EQ(shadow.corners[0].x - outline.corners[0].x, 4.0f);
    EXPECT_EQ(shadow.corners[0].y - outline.corners[0].y, -5.0f);
    // The outline is the glyph grown by 3 pixels on each side (give or take a pixel of
    // antialiasing).
    EXPECT_NEAR(fill.corners[0].x - outline.corners[0].x, 3.0f, 1.0f);
    EXPECT_NEAR(outline.corners[3].y - fill.corners[3].y, 3.0f, 1.0f);
    EXPECT_FLOAT_EQ(fill.color.b, 0.0f);
    EXPECT_FLOAT_EQ(outline.color.b, 1.0f);
    EXPECT_NEAR(fill.color.a, 128.0f / 255.0f, 1e-6);
    // The shadow's own alpha and the label's opacity multiply: (128/255) x (128/255) =
    // 16384/65025, about 0.252. The opaque fill gets only the opacity, about 0.502.
    EXPECT_NEAR(shadow.color.a, 128.0f * 128.0f / 65025.0f, 1e-6);
}

TEST_F(TextLabelTest, GlyphsKeepTheirPixelsWhenThePageGrows) {
    TextLabel* first = label("A", 64.0f);
    const GlyphAtlas* atlas = first->getAtlas();
    const int widthBefore = atlas->getPageWidth();
    const RenderCommand before = draw(first).at(0);
    // UVs are fractions of the page, so they are turned into pixels with the page's size at this
    // moment. A glyph at pixel 64 has u = 0.25 on a page 256 wide but 0.125 on one of 512; only
    // the pixel position can be compared across a growth.
    const int px = static_cast<int>(before.uvs[2].x * atlas->getPageWidth());
    const int py = static_cast<int>(before.uvs[2].y * atlas->getPageHeight());
    const int pw =
        static_cast<int>((before.uvs[3].x - before.uvs[2].x) * atlas->getPageWidth() + 0.5f);
    const int ph =
        static_cast<int>((before.uvs[0].y - before.uvs[2].y) * atlas->getPageHeight() + 0.5f);
    // Copies the alpha of a rectangle. Texture and width are read anew on each call, so the same
    // rectangle can be compared before and after the page grows.
    auto coverage = [atlas](int x0, int y0, int w, int h) {
        const std::vector<uint8_t>& pixels = atlas->getTexture()->getImage().getPixels();
        std::vector<uint8_t> out;
        for (int y = y0; y < y0 + h; ++y) {
            for (int x = x0; x < x0 + w; ++x) {
                out.push_back(pixels[(static_cast<size_t>(y) * atlas->getPageWidth() + x) * 4 + 3]);
            }
        }
        return out;
    };
    const std::vector<uint8_t> glyphBefore = coverage(px, py, pw, ph);

    // Latin, Greek and Cyrillic letters at 64 px do not fit the first page.
    std::string many;
    // Both ranges lie below U+0800 and so take two UTF-8 bytes: 0x100 gives 0xC4 (0xC0 | 4) and
    // 0x80 (0x80 | 0). The loops add 128 and 56 characters.
    for (char32_t c = 0x100; c < 0x180; ++c) {
        many += static_cast<char>(0xC0 | (c >> 6));
        many += static_cast<char>(0x80 | (c & 0x3F));
    }
    for (char32_t c = 0x391; c < 0x3C9; ++c) {
        many += static_cast<char>(0xC0 | (c >> 6));
        many += static_cast<char>(0x80 | (c & 0x3F));
    }
    // This label is not drawn: making it is enough to place its glyphs, and that is what enlarges
    // the page.
    label(many, 64.0f);
    ASSERT_GT(atlas->getPageWidth(), widthBefore);

    const RenderCommand after = draw(first).at(0);
    EXPECT_EQ(static_cast<int>(after.uvs[2].x * atlas->getPageWidth() + 0.5f), px);
    EXPECT_EQ(static_cast<int>(after.uvs[2].y * atlas->getPageHeight() + 0.5f), py);
    EXPECT_EQ(coverage(px, py, pw, ph), glyphBefore);
    EXPECT_TRUE(mLog.warnings().empty());
}

TEST_F(TextLabelTest, MissingFontOrBadSizeDrawsNothingWithOneWarning) {
    struct Case {
        const char* font;
        float size;
    };
    // Each pair of font and size must warn on its own: the last two rows share a font, yet each
    // expects a warning.
    const Case cases[] = {
        {"fonts/Missing.ttf", 32.0f},
        {"fonts/Broken.ttf", 32.0f},
        {kFont, 0.0f},
        {kFont, 1e9f},
    };
    std::ofstream(mRoot + "/fonts/Broken.ttf") << "not a font at all";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.font) + " " + std::to_string(c.size));
        mLog.clear();
        TextLabel* a = TextLabel::create("Hello", c.font, c.size);
        // The second label asks for the same failing font and size and must stay silent: the total
        // is one warning for both.
        TextLabel* b = TextLabel::create("World", c.font, c.size);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->getAtlas(), nullptr);
        EXPECT_TRUE(draw(a).empty());
        EXPECT_TRUE(draw(b).empty());
        EXPECT_EQ(a->getContentSize(), Size());
        ASSERT_EQ(mLog.warnings().size(), 1u);
        EXPECT_NE(mLog.warnings()[0].find(c.font), std::string::npos) << mLog.warnings()[0];
    }
}

} // namespace
