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
// A shelf is reused for a glyph at most this much shorter, to waste little height.
constexpr float kShelfSlack = 1.4f;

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

// Copies a rendered FreeType bitmap (8-bit grey or 1-bit) into the coverage page.
void blit(const FT_Bitmap& bitmap, std::vector<uint8_t>& page, int pageWidth, int x, int y) {
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const unsigned char* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        uint8_t* target = &page[static_cast<size_t>(y + static_cast<int>(row)) * pageWidth + x];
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
                               std::shared_ptr<const std::vector<uint8_t>> bytes, int pixelSize) {
    return createAutoreleased<GlyphAtlas>(fontName, std::move(bytes), pixelSize);
}

bool GlyphAtlas::init(const std::string& fontName,
                      std::shared_ptr<const std::vector<uint8_t>> bytes, int pixelSize) {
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

    mPageWidth = FIRST_PAGE_SIDE;
    mPageHeight = FIRST_PAGE_SIDE;
    mCoverage.assign(static_cast<size_t>(mPageWidth) * mPageHeight, 0);
    mDirty = true;
    commit();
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
        if (readable && glyph.width > 0 && glyph.height > 0 &&
            allocate(glyph.width + 2 * kPadding, glyph.height + 2 * kPadding, x, y)) {
            glyph.pageX = x + kPadding;
            glyph.pageY = y + kPadding;
            blit(bitmap, mCoverage, mPageWidth, glyph.pageX, glyph.pageY);
            glyph.drawn = true;
            mDirty = true;
        }
    }
    FT_Done_Glyph(shape);
    return glyph;
}

bool GlyphAtlas::allocate(int w, int h, int& x, int& y) {
    if (w > MAX_PAGE_SIDE || h > MAX_PAGE_SIDE) {
        if (!mWarnedFull) {
            LOG_WARNING(kTag,
                        "font \"%s\" at %d pixels: a glyph is larger than a page; it is not drawn",
                        mFontName.c_str(), mPixelSize);
            mWarnedFull = true;
        }
        return false;
    }
    for (;;) {
        for (Shelf& shelf : mShelves) {
            if (h <= shelf.height && static_cast<float>(shelf.height) <= h * kShelfSlack &&
                shelf.nextX + w <= mPageWidth) {
                x = shelf.nextX;
                y = shelf.y;
                shelf.nextX += w;
                return true;
            }
        }
        const int nextY = mShelves.empty() ? 0 : mShelves.back().y + mShelves.back().height;
        if (nextY + h <= mPageHeight && w <= mPageWidth) {
            mShelves.push_back({nextY, h, w});
            x = 0;
            y = nextY;
            return true;
        }
        if (!grow()) {
            if (!mWarnedFull) {
                LOG_WARNING(kTag,
                            "font \"%s\" at %d pixels: the glyph page is full (%d x %d); new "
                            "glyphs are not drawn",
                            mFontName.c_str(), mPixelSize, mPageWidth, mPageHeight);
                mWarnedFull = true;
            }
            return false;
        }
    }
}

bool GlyphAtlas::grow() {
    int width = mPageWidth;
    int height = mPageHeight;
    if (width <= height && width < MAX_PAGE_SIDE) {
        width *= 2;
    } else if (height < MAX_PAGE_SIDE) {
        height *= 2;
    } else {
        return false;
    }
    std::vector<uint8_t> coverage(static_cast<size_t>(width) * height, 0);
    for (int row = 0; row < mPageHeight; ++row) {
        std::copy_n(&mCoverage[static_cast<size_t>(row) * mPageWidth], mPageWidth,
                    &coverage[static_cast<size_t>(row) * width]);
    }
    mCoverage = std::move(coverage);
    mPageWidth = width;
    mPageHeight = height;
    mDirty = true;
    return true;
}

void GlyphAtlas::commit() {
    if (!mDirty) {
        return;
    }
    std::vector<uint8_t> rgba(mCoverage.size() * 4);
    for (size_t i = 0; i < mCoverage.size(); ++i) {
        const uint8_t c = mCoverage[i];
        rgba[i * 4 + 0] = c;
        rgba[i * 4 + 1] = c;
        rgba[i * 4 + 2] = c;
        rgba[i * 4 + 3] = c;
    }
    if (mTexture) {
        mTexture->updatePixels(mPageWidth, mPageHeight, std::move(rgba),
                               TextureImage::Alpha::Premultiplied);
    } else {
        mTexture = Texture::create(mPageWidth, mPageHeight, std::move(rgba),
                                   TextureImage::Alpha::Premultiplied);
    }
    mDirty = false;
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
