/*
 * Turns a font held in memory into glyph metrics and coverage bitmaps, all scaled by one factor
 * fixed when the face is made. create checks the bytes, finds the font in them and works out that
 * factor; the constructor then computes the face-wide metrics once, and later calls read only
 * mInfo and mScale. render draws the plain glyph first and, when an outline is asked for, makes a
 * larger bitmap from it in a second pass. Advances and kerning are rounded to whole pixels.
 */
#include "engine/scene/stb/StbFontFace.h"

#include <algorithm>
#include <cmath>

// `info` points into the font bytes. Moving the shared pointer does not move the vector, so the
// copy in mInfo stays valid as long as mBytes is held.
StbFontFace::StbFontFace(std::shared_ptr<const std::vector<uint8_t>> bytes,
                         const stbtt_fontinfo& info, float scale)
    : mBytes(std::move(bytes)), mInfo(info), mScale(scale) {
    int ascent = 0;
    int descent = 0;
    int gap = 0;
    stbtt_GetFontVMetrics(&mInfo, &ascent, &descent, &gap);
    mAscent = std::ceil(ascent * mScale);
    // Descent is negative below the baseline, so subtracting it adds its depth: ascent 1000,
    // descent -280, gap 0 at a scale of 1/64 give 20 pixels.
    mLineHeight = std::ceil((ascent - descent + gap) * mScale);
    mHasKerning = stbtt_GetKerningTableLength(&mInfo) > 0;
}

unsigned StbFontFace::glyphIndex(char32_t codepoint) {
    return static_cast<unsigned>(stbtt_FindGlyphIndex(&mInfo, static_cast<int>(codepoint)));
}

float StbFontFace::getKerning(unsigned left, unsigned right) {
    return std::round(
        stbtt_GetGlyphKernAdvance(&mInfo, static_cast<int>(left), static_cast<int>(right)) *
        mScale);
}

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
    // The box has y growing downwards from the baseline, while `top` counts upwards: y0 of -14
    // becomes a top of 14.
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
    // Grown by a disc of radius `outline`. A pixel of coverage c has the shape's edge about
    // c - 1/2 beyond its centre, so a pixel at distance d from it lies r + c - d - 1/2 inside
    // the grown edge, and is covered by that plus a half (clamped): the border's rim keeps
    // its antialiasing, where the strongest neighbour within a whole-pixel disc would cut it.
    const int r = outline;
    // The bitmap gains r pixels on every side and its corner moves out to match: 10 by 14 with r =
    // 2 becomes 14 by 18, starting 2 further left and 2 higher.
    out.left = x0 - r;
    out.top = -y0 + r;
    out.width = width + 2 * r;
    out.height = height + 2 * r;
    out.coverage.assign(static_cast<size_t>(out.width) * out.height, 0);
    const int side = 2 * r + 1;
    // Distances for the whole square of offsets, worked out once instead of for each pixel.
    std::vector<float> distance(static_cast<size_t>(side) * side);
    for (int dy = -r; dy <= r; ++dy) {
        for (int dx = -r; dx <= r; ++dx) {
            distance[static_cast<size_t>(dy + r) * side + dx + r] =
                std::sqrt(static_cast<float>(dx * dx + dy * dy));
        }
    }
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            float best = 0.0f;
            // Nothing can exceed full coverage once clamped, so the search stops after the row
            // that reaches 1.
            for (int dy = -r; dy <= r && best < 1.0f; ++dy) {
                const int sy = y - r + dy;
                if (sy < 0 || sy >= height) {
                    continue;
                }
                const uint8_t* row = &shape[static_cast<size_t>(sy) * width];
                // Points at the middle of the table's row, so that reach[dx] is valid for dx from
                // -r to r.
                const float* reach = &distance[static_cast<size_t>(dy + r) * side + r];
                for (int dx = -r; dx <= r; ++dx) {
                    const int sx = x - r + dx;
                    // Empty pixels must be skipped, not just scored low: with c = 0 the sum r - d
                    // is still positive nearby and would grow a border around nothing.
                    if (sx < 0 || sx >= width || row[sx] == 0) {
                        continue;
                    }
                    // The two halves cancel, leaving r + c - d. With r = 2 and a full pixel,
                    // distance 2 gives 1, and an offset of (2, 1), distance 2.236, gives 0.764,
                    // stored as 195.
                    best = std::max(best, r + row[sx] / 255.0f - reach[dx]);
                }
            }
            out.coverage[static_cast<size_t>(y) * out.width + x] =
                static_cast<uint8_t>(std::lround(std::clamp(best, 0.0f, 1.0f) * 255.0f));
        }
    }
    return true;
}

std::unique_ptr<FontFace> StbFontFace::create(std::shared_ptr<const std::vector<uint8_t>> bytes,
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
    // Written as a negation so that NaN is refused along with zero and negative scales.
    if (!(scale > 0.0f)) {
        error = "cannot be drawn at " + std::to_string(pixelSize) + " pixels";
        return nullptr;
    }
    return std::make_unique<StbFontFace>(std::move(bytes), info, scale);
}
