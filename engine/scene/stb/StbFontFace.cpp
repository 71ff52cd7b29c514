// The browser build's FontFace: stb_truetype (the desktop's is FreeType,
// engine/scene/freetype/FreeTypeFace.cpp). Glyphs are rendered unhinted; an outline is the
// glyph's coverage grown by a disc of the outline's radius, which draws the same border a
// stroker would around these shapes to within a pixel's antialiasing.
#include "engine/scene/FontFace.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>

namespace {

class StbFontFace : public FontFace {
public:
    StbFontFace(std::shared_ptr<const std::vector<uint8_t>> bytes, const stbtt_fontinfo& info,
                float scale)
        : mBytes(std::move(bytes)), mInfo(info), mScale(scale) {
        int ascent = 0;
        int descent = 0;
        int gap = 0;
        stbtt_GetFontVMetrics(&mInfo, &ascent, &descent, &gap);
        mAscent = std::ceil(ascent * mScale);
        mLineHeight = std::ceil((ascent - descent + gap) * mScale);
        mHasKerning = stbtt_GetKerningTableLength(&mInfo) > 0;
    }

    float getAscent() const override { return mAscent; }
    float getLineHeight() const override { return mLineHeight; }
    bool hasKerning() const override { return mHasKerning; }
    unsigned glyphIndex(char32_t codepoint) override {
        return static_cast<unsigned>(stbtt_FindGlyphIndex(&mInfo, static_cast<int>(codepoint)));
    }
    float getKerning(unsigned left, unsigned right) override {
        return std::round(
            stbtt_GetGlyphKernAdvance(&mInfo, static_cast<int>(left), static_cast<int>(right)) *
            mScale);
    }
    bool render(unsigned index, int outline, Bitmap& out) override;

private:
    std::shared_ptr<const std::vector<uint8_t>> mBytes; // stb_truetype reads from these
    stbtt_fontinfo mInfo;
    float mScale;
    float mAscent = 0.0f;
    float mLineHeight = 0.0f;
    bool mHasKerning = false;
};

bool StbFontFace::render(unsigned index, int outline, Bitmap& out) {
    out = Bitmap();
    const int glyph = static_cast<int>(index);
    int advance = 0;
    int bearing = 0;
    stbtt_GetGlyphHMetrics(&mInfo, glyph, &advance, &bearing);
    out.advance = std::round(advance * mScale);
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    stbtt_GetGlyphBitmapBox(&mInfo, glyph, mScale, mScale, &x0, &y0, &x1, &y1);
    const int width = x1 - x0;
    const int height = y1 - y0;
    if (width <= 0 || height <= 0) {
        return true; // a space: an advance and nothing to draw
    }
    std::vector<uint8_t> shape(static_cast<size_t>(width) * height);
    stbtt_MakeGlyphBitmap(&mInfo, shape.data(), width, height, width, mScale, mScale, glyph);
    if (outline <= 0) {
        out.left = x0;
        out.top = -y0;
        out.width = width;
        out.height = height;
        out.coverage = std::move(shape);
        return true;
    }
    // Grown by a disc: each pixel takes the strongest coverage within `outline` of it.
    const int r = outline;
    out.left = x0 - r;
    out.top = -y0 + r;
    out.width = width + 2 * r;
    out.height = height + 2 * r;
    out.coverage.assign(static_cast<size_t>(out.width) * out.height, 0);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            uint8_t best = 0;
            for (int dy = -r; dy <= r && best < 255; ++dy) {
                const int sy = y - r + dy;
                if (sy < 0 || sy >= height) {
                    continue;
                }
                const int reach = static_cast<int>(std::sqrt(static_cast<float>(r * r - dy * dy)));
                for (int dx = -reach; dx <= reach; ++dx) {
                    const int sx = x - r + dx;
                    if (sx >= 0 && sx < width) {
                        best = std::max(best, shape[static_cast<size_t>(sy) * width + sx]);
                    }
                }
            }
            out.coverage[static_cast<size_t>(y) * out.width + x] = best;
        }
    }
    return true;
}

} // namespace

std::unique_ptr<FontFace> FontFace::open(std::shared_ptr<const std::vector<uint8_t>> bytes,
                                         int pixelSize, std::string& error) {
    if (!bytes || bytes->empty()) {
        error = "no data";
        return nullptr;
    }
    stbtt_fontinfo info{};
    const int offset = stbtt_GetFontOffsetForIndex(bytes->data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info, bytes->data(), offset)) {
        error = "stb_truetype cannot read it";
        return nullptr;
    }
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(pixelSize));
    if (!(scale > 0.0f)) {
        error = "cannot be drawn at " + std::to_string(pixelSize) + " pixels";
        return nullptr;
    }
    return std::make_unique<StbFontFace>(std::move(bytes), info, scale);
}
