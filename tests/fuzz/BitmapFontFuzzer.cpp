// Fuzz entry point for bitmap fonts (AngelCode text `.fnt`): the input is the font file,
// read from the scratch folder as the game reads its fonts, with pages that exist
// ("page_0.png", 64 x 64; "page_1.png", 128 x 32), then shown as a label of every
// character it names and a few it does not. Promises, besides no crash or sanitizer
// report:
// - a glyph the font draws lies inside its page, and no quad samples outside a page;
// - a refused font gives a label that draws nothing.
#include "FuzzStage.h"
#include "engine/core/Files.h"
#include "engine/core/Utf8.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/BitmapLabel.h"
#include "engine/scene/Texture.h"
#include "engine/scene/TextureCache.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void setUp() {
    static const bool _ready = [] {
        FuzzLog::install();
        Files::getInstance().setResourceRoot(ScratchFolder::path());
        FuzzStage::scene();
        return true;
    }();
    (void)_ready;
}

// The pages, added afresh each run: the cache forgets a texture once no font holds it.
void addPages() {
    TextureCache& cache = TextureCache::getInstance();
    cache.addTexture("fonts/page_0.png",
                     Texture::create(64, 64, std::vector<uint8_t>(64 * 64 * 4, 200)));
    cache.addTexture("fonts/page_1.png",
                     Texture::create(128, 32, std::vector<uint8_t>(128 * 32 * 4, 90)));
}

// UTF-8 for one code point (any value up to U+10FFFF; the font's ids are outside input).
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    setUp();
    addPages();
    ScratchFolder::write("fonts/fuzz.fnt", data, size);
    BitmapFont::clearCache();

    BitmapFont* font = BitmapFont::load("fonts/fuzz.fnt");
    std::string text = "0123456789 +-x\n\xE2\x82\xAC\xF0\x9F\x98\x80";
    if (font) {
        check(font->getPageCount() >= 1 && font->getPageCount() <= BitmapFont::MAX_PAGES);
        // Every character up to U+FFFF the font might name, and whether it draws it.
        for (char32_t code = 0; code < 0x10000; ++code) {
            const BitmapFont::Glyph* glyph = font->findGlyph(code);
            if (!glyph) {
                continue;
            }
            if (code > 0x20 && text.size() < 4096) {
                Utf8::append(text, code);
            }
            if (!glyph->drawn) {
                continue;
            }
            check(glyph->page >= 0 && glyph->page < font->getPageCount());
            const Texture* page = font->getPage(glyph->page);
            check(page != nullptr);
            check(glyph->x >= 0 && glyph->y >= 0 && glyph->width > 0 && glyph->height > 0);
            check(glyph->x + glyph->width <= page->getWidth());
            check(glyph->y + glyph->height <= page->getHeight());
        }
    }

    BitmapLabel* label = BitmapLabel::create(text, "fonts/fuzz.fnt");
    check(label != nullptr);
    label->setMaxLineWidth(300.0f);
    label->setPosition(Vec2(360.0f, 640.0f));
    if (!font) {
        check(label->getContentSize().width == 0.0f);
    }
    FuzzStage::show(label);
    BitmapFont::clearCache();
    TextureCache::getInstance().removeAllTextures();
    FuzzStage::endRun();
    return 0;
}
