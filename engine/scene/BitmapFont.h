// BitmapFont: a font drawn from pictures, read from an AngelCode text `.fnt` file and its
// PNG pages.
//
// What is read: `common` (lineHeight, base, pages), one `page` per page (id, file), every
// `char` (id, x, y, width, height, xoffset, yoffset, xadvance, page) and every `kerning`
// (first, second, amount). Other lines (`info`, `chars`/`kernings` apart from their
// counts) and other keys are skipped, so files from any generator load. Glyphs are taken
// as drawn in colour in the page (the `chnl`/packed channel options are not supported).
// Page files are named relative to the `.fnt` file's folder and loaded through
// TextureCache.
//
// Bad input (the file is outside input, and may be cut short): the font is refused with
// one warning naming the file, the line and the fault when a line is malformed (a missing
// required key, a number that does not parse or is out of range), when `common`, every
// `char` or a page is missing, when a page does not load, or when fewer `char` or
// `kerning` lines arrive than their `count` announced (a truncated file). A glyph whose rectangle
// does not lie inside its page is kept for its advance but not drawn, with one warning for the
// font, so no quad ever samples outside a page.
//
// Ownership: fonts are shared; `load` caches them by name until clearCache, and each label
// retains the font it shows. A font retains its page textures.
#pragma once

#include "engine/core/RefCounted.h"
#include "engine/scene/TextLayout.h"
#include "engine/scene/Texture.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class BitmapFont : public RefCounted, public TextLayout::Font {
public:
    static constexpr int MAX_PAGES = 16;

    struct Glyph {
        int x = 0; // top-left pixel in the page
        int y = 0;
        int width = 0;
        int height = 0;
        int xOffset = 0; // from the pen to the glyph's left edge
        int yOffset = 0; // from the top of the line down to the glyph's top edge
        int xAdvance = 0;
        int page = 0;
        bool drawn = false; // inside its page and not empty
    };

    // The font of `.fnt` asset `name`, read and cached on first use; null when refused.
    static BitmapFont* load(const std::string& name);
    static void clearCache();

    // Parses `text` as the content of `.fnt` asset `name` (whose folder page files are
    // relative to); not cached. Null when refused.
    static BitmapFont* createWithText(const std::string& text, const std::string& name);

    const std::string& getName() const { return mName; }
    // Null for a character the font lacks.
    const Glyph* findGlyph(char32_t codepoint) const;
    Texture* getPage(int page) const;
    int getPageCount() const { return static_cast<int>(mPages.size()); }
    int getBase() const { return mBase; }

    // TextLayout::Font. A character the font lacks takes no room.
    float getAdvance(char32_t codepoint) override;
    float getKerning(char32_t left, char32_t right) override;
    float getLineHeight() override { return static_cast<float>(mLineHeight); }
    float getAscent() override { return static_cast<float>(mBase); }

    // Public for the create pattern; fonts die by release().
    BitmapFont() = default;
    bool init(const std::string& text, const std::string& name);

protected:
    ~BitmapFont() override = default;

private:
    // Says why the font is refused; always false.
    bool refuse(size_t line, const std::string& why) const;
    bool loadPages(const std::vector<std::string>& files);
    void checkGlyphs();

    std::string mName;
    int mLineHeight = 0;
    int mBase = 0;
    std::vector<RefPtr<Texture>> mPages;
    std::unordered_map<char32_t, Glyph> mGlyphs;
    std::unordered_map<uint64_t, int> mKerning; // by first << 32 | second
};
