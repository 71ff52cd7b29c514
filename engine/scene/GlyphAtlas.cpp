#include "engine/scene/GlyphAtlas.h"

#include "engine/core/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>

namespace {

const char* const kTag = "TextLabel";
// Empty pixels around each glyph, so that linear filtering never samples a neighbour.
constexpr int kPadding = 1;

// One FreeType library for the process, kept alive by every atlas holding a share, so that
// faces are always done before their library whatever the order of destruction.
std::shared_ptr<FT_LibraryRec_> sharedLibrary() {
    static std::weak_ptr<FT_LibraryRec_> _library;
    std::shared_ptr<FT_LibraryRec_> library = _library.lock();
    if (library) {
        return library;
    }
    FT_Library raw = nullptr;
    if (FT_Init_FreeType(&raw) != 0) {
        return nullptr;
    }
    library.reset(raw, [](FT_LibraryRec_* l) { FT_Done_FreeType(l); });
    _library = library;
    return library;
}

uint64_t glyphKey(unsigned index, int outline) {
    return (static_cast<uint64_t>(index) << 8) | static_cast<uint64_t>(outline);
}

// Copies a rendered FreeType bitmap (8-bit grey or 1-bit) into the page at (x, y).
void blit(const FT_Bitmap& bitmap, GlyphPage& page, int x, int y) {
    uint8_t* const origin = page.coverageAt(x, y);
    const int stride = page.getCoverageStride();
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const unsigned char* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        uint8_t* target = origin + static_cast<ptrdiff_t>(row) * stride;
        for (unsigned col = 0; col < bitmap.width; ++col) {
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                target[col] = (source[col >> 3] & (0x80 >> (col & 7))) ? 255 : 0;
            } else {
                target[col] = source[col];
            }
        }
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
    mLibrary = sharedLibrary();
    if (!mLibrary || !bytes || bytes->empty()) {
        LOG_WARNING(kTag, "font \"%s\": no FreeType or no data; the label stays empty",
                    fontName.c_str());
        return false;
    }
    mBytes = std::move(bytes);
    FT_Face face = nullptr;
    const FT_Error error = FT_New_Memory_Face(mLibrary.get(), mBytes->data(),
                                              static_cast<FT_Long>(mBytes->size()), 0, &face);
    if (error != 0) {
        LOG_WARNING(kTag, "font \"%s\": FreeType cannot read it (error %d); the label stays empty",
                    fontName.c_str(), error);
        return false;
    }
    mFace = face;
    if (!FT_IS_SCALABLE(face) ||
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
        LOG_WARNING(kTag, "font \"%s\": cannot be drawn at %d pixels; the label stays empty",
                    fontName.c_str(), pixelSize);
        return false;
    }
    mPixelSize = pixelSize;
    mHasKerning = FT_HAS_KERNING(face);
    mAscent = std::ceil(static_cast<float>(face->size->metrics.ascender) / 64.0f);
    mLineHeight = std::ceil(static_cast<float>(face->size->metrics.height) / 64.0f);

    for (RefPtr<GlyphPage>& page : pages) {
        if (page) {
            mPages.push_back(std::move(page));
        }
    }
    if (mPages.empty()) {
        mPages.emplace_back(GlyphPage::create());
    }
    return true;
}

GlyphAtlas::~GlyphAtlas() {
    if (mFace) {
        FT_Done_Face(mFace);
    }
}

unsigned GlyphAtlas::glyphIndex(char32_t codepoint) {
    auto found = mIndices.find(codepoint);
    if (found != mIndices.end()) {
        return found->second;
    }
    const unsigned index = FT_Get_Char_Index(mFace, codepoint);
    mIndices.emplace(codepoint, index);
    return index;
}

const GlyphAtlas::Glyph& GlyphAtlas::getGlyph(char32_t codepoint, int outline) {
    outline = std::min(std::max(outline, 0), MAX_OUTLINE);
    const unsigned index = glyphIndex(codepoint);
    const uint64_t key = glyphKey(index, outline);
    auto found = mGlyphs.find(key);
    if (found != mGlyphs.end()) {
        return found->second;
    }
    return mGlyphs.emplace(key, rasterise(index, outline)).first->second;
}

GlyphAtlas::Glyph GlyphAtlas::rasterise(unsigned index, int outline) {
    Glyph glyph;
    if (FT_Load_Glyph(mFace, index, FT_LOAD_TARGET_LIGHT) != 0) {
        return glyph;
    }
    FT_GlyphSlot slot = mFace->glyph;
    glyph.advance = static_cast<float>(slot->advance.x) / 64.0f;

    FT_Glyph shape = nullptr;
    if (FT_Get_Glyph(slot, &shape) != 0) {
        return glyph;
    }
    bool ok = true;
    if (outline > 0 && shape->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Stroker stroker = nullptr;
        ok = FT_Stroker_New(mLibrary.get(), &stroker) == 0;
        if (ok) {
            FT_Stroker_Set(stroker, outline * 64, FT_STROKER_LINECAP_ROUND,
                           FT_STROKER_LINEJOIN_ROUND, 0);
            // The outer border alone, filled: the shape grown by `outline` pixels, which
            // the plain glyph then covers.
            ok = FT_Glyph_StrokeBorder(&shape, stroker, 0, 1) == 0;
            FT_Stroker_Done(stroker);
        }
    }
    ok = ok && FT_Glyph_To_Bitmap(&shape, FT_RENDER_MODE_LIGHT, nullptr, 1) == 0;
    if (ok) {
        const FT_BitmapGlyph rendered = reinterpret_cast<FT_BitmapGlyph>(shape);
        const FT_Bitmap& bitmap = rendered->bitmap;
        const bool readable =
            bitmap.pixel_mode == FT_PIXEL_MODE_GRAY || bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
        glyph.left = rendered->left;
        glyph.top = rendered->top;
        glyph.width = static_cast<int>(bitmap.width);
        glyph.height = static_cast<int>(bitmap.rows);
        int x = 0;
        int y = 0;
        GlyphPage* page =
            readable && glyph.width > 0 && glyph.height > 0
                ? allocate(glyph.width + 2 * kPadding, glyph.height + 2 * kPadding, x, y)
                : nullptr;
        if (page) {
            glyph.page = page;
            glyph.pageX = x + kPadding;
            glyph.pageY = y + kPadding;
            blit(bitmap, *page, glyph.pageX, glyph.pageY);
            glyph.drawn = true;
        }
    }
    FT_Done_Glyph(shape);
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
    FT_Vector delta{};
    if (FT_Get_Kerning(mFace, glyphIndex(left), glyphIndex(right), FT_KERNING_DEFAULT, &delta) !=
        0) {
        return 0.0f;
    }
    return static_cast<float>(delta.x) / 64.0f;
}
