/*
 * Turns characters into bitmaps placed on shared pages, and caches the results. A character is
 * mapped to a glyph index, the index and outline form the cache key, and on a miss rasterise()
 * renders the bitmap, finds room on a page and copies it there. That changes only the page's
 * memory; commit() has to run before the texture shows the new glyphs. Kerning and advances come
 * from the same face, which init() must have opened first.
 */
#include "engine/scene/GlyphAtlas.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const kTag = "TextLabel";
// Empty pixels around each glyph, so that linear filtering never samples a neighbour.
constexpr int kPadding = 1;

// The outline takes the low 8 bits, enough for 0..MAX_OUTLINE (16): index 36 with outline 2 gives
// 36 * 256 + 2 = 9218.
uint64_t glyphKey(unsigned index, int outline) {
    return (static_cast<uint64_t>(index) << 8) | static_cast<uint64_t>(outline);
}

// Copies a glyph's coverage into the page at (x, y).
void blit(const FontFace::Bitmap& bitmap, GlyphPage& page, int x, int y) {
    // Pointer and stride are read after the place is allocated, because growing a page replaces
    // its buffer and can change its stride.
    uint8_t* const origin = page.coverageAt(x, y);
    const int stride = page.getCoverageStride();
    for (int row = 0; row < bitmap.height; ++row) {
        std::copy_n(&bitmap.coverage[static_cast<size_t>(row) * bitmap.width], bitmap.width,
                    origin + static_cast<ptrdiff_t>(row) * stride);
    }
}

} // namespace

GlyphAtlas* GlyphAtlas::create(const std::string& fontName,
                               std::shared_ptr<const std::vector<uint8_t>> bytes, int pixelSize,
                               std::vector<RefPtr<GlyphPage>> pages) {
    return createAutoreleased<GlyphAtlas>(fontName, std::move(bytes), pixelSize, std::move(pages));
}

bool GlyphAtlas::init(const std::string& fontName,
                      std::shared_ptr<const std::vector<uint8_t>> bytes, int pixelSize,
                      std::vector<RefPtr<GlyphPage>> pages) {
    mFontName = fontName;
    if (pixelSize < MIN_PIXEL_SIZE || pixelSize > MAX_PIXEL_SIZE) {
        LOG_WARNING(kTag, "font \"%s\": size %d is outside %d..%d; the label stays empty",
                    fontName.c_str(), pixelSize, MIN_PIXEL_SIZE, MAX_PIXEL_SIZE);
        return false;
    }
    std::string error;
    mFace = FontFace::open(std::move(bytes), pixelSize, error);
    if (!mFace) {
        LOG_WARNING(kTag, "font \"%s\": %s; the label stays empty", fontName.c_str(),
                    error.c_str());
        return false;
    }
    mPixelSize = pixelSize;
    mHasKerning = mFace->hasKerning();
    mAscent = mFace->getAscent();
    mLineHeight = mFace->getLineHeight();

    for (RefPtr<GlyphPage>& page : pages) {
        if (page) {
            mPages.push_back(std::move(page));
        }
    }
    // getTexture() and the page sizes read mPages.front(), so the list must hold a page.
    if (mPages.empty()) {
        mPages.emplace_back(GlyphPage::create());
    }
    return true;
}

GlyphAtlas::~GlyphAtlas() = default;

unsigned GlyphAtlas::glyphIndex(char32_t codepoint) {
    auto found = mIndices.find(codepoint);
    if (found != mIndices.end()) {
        return found->second;
    }
    const unsigned index = mFace->glyphIndex(codepoint);
    mIndices.emplace(codepoint, index);
    return index;
}

const GlyphAtlas::Glyph& GlyphAtlas::getGlyph(char32_t codepoint, int outline) {
    outline = std::min(std::max(outline, 0), MAX_OUTLINE);
    // The key uses the glyph index, not the character, so characters that the font maps to one
    // glyph share an entry; those it lacks share index 0.
    const unsigned index = glyphIndex(codepoint);
    const uint64_t key = glyphKey(index, outline);
    auto found = mGlyphs.find(key);
    if (found != mGlyphs.end()) {
        return found->second;
    }
    // The reference stays valid as more glyphs are added, since an unordered_map does not move its
    // elements when it rehashes.
    return mGlyphs.emplace(key, rasterise(index, outline)).first->second;
}

GlyphAtlas::Glyph GlyphAtlas::rasterise(unsigned index, int outline) {
    Glyph glyph;
    FontFace::Bitmap bitmap;
    if (!mFace->render(index, outline, bitmap)) {
        // Kept even without a bitmap, so that layout moves the pen by whatever the face reported.
        glyph.advance = bitmap.advance;
        return glyph;
    }
    glyph.advance = bitmap.advance;
    glyph.left = bitmap.left;
    glyph.top = bitmap.top;
    glyph.width = bitmap.width;
    glyph.height = bitmap.height;
    int x = 0;
    int y = 0;
    // Room is asked for with padding on both sides and the bitmap goes inside it: 12 x 15 pixels
    // take 14 x 17, and a place at (40, 0) puts the glyph at (41, 1).
    GlyphPage* page = glyph.width > 0 && glyph.height > 0
                          ? allocate(glyph.width + 2 * kPadding, glyph.height + 2 * kPadding, x, y)
                          : nullptr;
    if (page) {
        glyph.page = page;
        glyph.pageX = x + kPadding;
        glyph.pageY = y + kPadding;
        blit(bitmap, *page, glyph.pageX, glyph.pageY);
        glyph.drawn = true;
    }
    return glyph;
}

GlyphPage* GlyphAtlas::allocate(int w, int h, int& x, int& y) {
    for (const RefPtr<GlyphPage>& page : mPages) {
        if (page->allocate(w, h, x, y)) {
            return page.get();
        }
    }
    if (!mWarnedFull) {
        LOG_WARNING(kTag,
                    "font \"%s\" at %d pixels: no glyph page has room (%d x %d wanted); "
                    "new glyphs are not drawn",
                    mFontName.c_str(), mPixelSize, w, h);
        mWarnedFull = true;
    }
    return nullptr;
}

void GlyphAtlas::commit() {
    for (const RefPtr<GlyphPage>& page : mPages) {
        page->commit();
    }
}

void GlyphAtlas::preferPage(GlyphPage* page) {
    if (!page) {
        return;
    }
    auto found = std::find_if(mPages.begin(), mPages.end(),
                              [page](const RefPtr<GlyphPage>& p) { return p.get() == page; });
    // The old entry goes first so that the page is listed once. The caller must hold a reference
    // of its own, as this drops the atlas's one.
    if (found != mPages.end()) {
        mPages.erase(found);
    }
    mPages.insert(mPages.begin(), RefPtr<GlyphPage>(page));
}

float GlyphAtlas::getAdvance(char32_t codepoint) {
    return getGlyph(codepoint).advance;
}

float GlyphAtlas::getKerning(char32_t left, char32_t right) {
    if (!mHasKerning) {
        return 0.0f;
    }
    return mFace->getKerning(glyphIndex(left), glyphIndex(right));
}
