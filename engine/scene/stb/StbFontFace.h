// StbFontFace: the FontFace of stb_truetype, which the browser build draws its labels with
// (the desktop's is FreeType, engine/scene/freetype). Glyphs are rendered unhinted; an outline
// is the glyph's coverage grown by a disc of the outline's radius, which draws the same
// border a stroker would around these shapes to within a pixel's antialiasing.
//
// Its own class (StbFontOpen.cpp makes it the browser's FontFace::open) so that the desktop's
// tests can set it beside FreeType's on the same font.
//
// Trust: stb_truetype checks little of a font's tables, so it reads only the fonts packed
// with the build, never one from outside.
#pragma once

#include "engine/scene/FontFace.h"

#include <stb_truetype.h>

class StbFontFace : public FontFace {
public:
    // The face of `bytes` at `pixelSize` pixels an em, or null and a reason.
    static std::unique_ptr<FontFace> create(std::shared_ptr<const std::vector<uint8_t>> bytes,
                                            int pixelSize, std::string& error);

    StbFontFace(std::shared_ptr<const std::vector<uint8_t>> bytes, const stbtt_fontinfo& info,
                float scale);

    float getAscent() const override { return mAscent; }
    float getLineHeight() const override { return mLineHeight; }
    bool hasKerning() const override { return mHasKerning; }
    unsigned glyphIndex(char32_t codepoint) override;
    float getKerning(unsigned left, unsigned right) override;
    bool render(unsigned index, int outline, Bitmap& out) override;

private:
    std::shared_ptr<const std::vector<uint8_t>> mBytes; // stb_truetype reads from these
    stbtt_fontinfo mInfo;
    float mScale;
    float mAscent = 0.0f;
    float mLineHeight = 0.0f;
    bool mHasKerning = false;
};
