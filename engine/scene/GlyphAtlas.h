// GlyphAtlas: the glyphs of one TrueType font at one pixel size, rasterised by the platform's
// FontFace (FreeType on the desktop) into glyph pages that every label draws from; FontCache gives
// all its atlases the same pages, so that the labels of every font and size cost one draw call
// together.
//
// Decisions a reader must know:
// - Glyphs are rasterised on first use into the first of the atlas's pages (GlyphPage)
//   that has room: the glyph area of the play screen's atlas page when it is loaded, then
//   a page of the cache's own that grows. Glyphs keep their pixel position, so a label
//   stores page pixels with each glyph's page and turns them into texture coordinates
//   when it draws, with the page's current size.
// - The page holds white with the glyph's coverage as alpha (premultiplied), so a
//   label's colour tints it. New glyphs reach the texture on commit(), which a label
//   calls when it draws: once per frame at most, rather than once per glyph or layout.
// - Outlined glyphs (a border of 1..MAX_OUTLINE pixels around the shape) are separate
//   entries of the same page, so an outlined label still draws from one texture.
// - A glyph that fits no page any more is not drawn (one warning per atlas); a character
//   the font lacks draws the font's missing-glyph box.
//
// Ownership: FontCache makes atlases and keeps one reference; each label that uses one
// retains it. The atlas owns its face (which holds a share of the font file's bytes) and
// retains its pages.
#pragma once

#include "engine/core/RefCounted.h"
#include "engine/scene/FontFace.h"
#include "engine/scene/GlyphPage.h"
#include "engine/scene/TextLayout.h"
#include "engine/scene/Texture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class GlyphAtlas : public RefCounted, public TextLayout::Font {
public:
    static constexpr int MIN_PIXEL_SIZE = 1;
    static constexpr int MAX_PIXEL_SIZE = 1024;
    static constexpr int MAX_OUTLINE = 16;

    struct Glyph {
        // The bitmap's top-left corner relative to the pen on the baseline, in pixels
        // (y up), and its size.
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        // The page holding the bitmap and its top-left pixel there; meaningful when `drawn`.
        GlyphPage* page = nullptr;
        int pageX = 0;
        int pageY = 0;
        float advance = 0.0f;
        // False for glyphs with nothing to draw (spaces) and glyphs that did not fit.
        bool drawn = false;
    };

    // Reads `bytes` (a whole TrueType or OpenType file, shared with the other sizes) at
    // `pixelSize` pixels per em, placing glyphs in `pages` in that order (none: a page of
    // its own). Null, with one warning naming `fontName`, when FreeType cannot read the
    // file or the size is outside MIN_PIXEL_SIZE..MAX_PIXEL_SIZE.
    static GlyphAtlas* create(const std::string& fontName,
                              std::shared_ptr<const std::vector<uint8_t>> bytes, int pixelSize,
                              std::vector<RefPtr<GlyphPage>> pages = {});

    // The glyph for `codepoint`, with an outline of `outline` pixels (0 for the plain
    // shape; clamped to MAX_OUTLINE). Rasterised into the page on first use. Never null.
    const Glyph& getGlyph(char32_t codepoint, int outline = 0);

    // Sends glyphs rasterised since the last commit to their pages' textures.
    void commit();

    // The page new glyphs go to first, as committed last.
    Texture* getTexture() const { return mPages.front()->getTexture(); }
    int getPageWidth() const { return mPages.front()->getTextureWidth(); }
    int getPageHeight() const { return mPages.front()->getTextureHeight(); }
    // Puts `page` first for glyphs rasterised from now on (glyphs placed keep their page).
    void preferPage(GlyphPage* page);
    int getPixelSize() const { return mPixelSize; }
    const std::string& getFontName() const { return mFontName; }

    // TextLayout::Font
    float getAdvance(char32_t codepoint) override;
    float getKerning(char32_t left, char32_t right) override;
    float getLineHeight() override { return mLineHeight; }
    float getAscent() override { return mAscent; }

    // Public for the create pattern; atlases die by release().
    GlyphAtlas() = default;
    bool init(const std::string& fontName, std::shared_ptr<const std::vector<uint8_t>> bytes,
              int pixelSize, std::vector<RefPtr<GlyphPage>> pages);

protected:
    ~GlyphAtlas() override;

private:
    unsigned glyphIndex(char32_t codepoint);
    Glyph rasterise(unsigned index, int outline);
    // Finds room for a w × h bitmap (padding included) in the first page that has it.
    GlyphPage* allocate(int w, int h, int& x, int& y);

    std::string mFontName;
    std::unique_ptr<FontFace> mFace;
    int mPixelSize = 0;
    float mLineHeight = 0.0f;
    float mAscent = 0.0f;
    bool mHasKerning = false;

    std::unordered_map<char32_t, unsigned> mIndices;
    std::unordered_map<uint64_t, Glyph> mGlyphs; // by glyph index and outline

    std::vector<RefPtr<GlyphPage>> mPages; // never empty once initialised
    bool mWarnedFull = false;
};
