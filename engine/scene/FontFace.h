// FontFace: one TrueType or OpenType face at one pixel size, as the glyph atlases use it:
// its metrics, its glyph indices and kerning, and each glyph's coverage bitmap.
//
// Why an interface: the rasteriser is the platform's. The desktop reads fonts with
// FreeType (engine/scene/freetype); the browser build, which has no FreeType, with
// stb_truetype (engine/scene/stb). Each build links one implementation of open().
//
// Ownership: the face reads from `bytes`, which it shares with every other size of the font.
//
// Bad input: open() gives null and a one-line reason when the bytes are not a face the
// rasteriser reads or the size cannot be drawn; a glyph that does not render gives false
// from render(), and the label draws nothing for it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FontFace {
public:
    struct Bitmap {
        // The bitmap's top-left corner relative to the pen on the baseline, in pixels (y up).
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        std::vector<uint8_t> coverage; // width × height, one byte a pixel, top row first
        float advance = 0.0f;          // in whole pixels
    };

    static std::unique_ptr<FontFace> open(std::shared_ptr<const std::vector<uint8_t>> bytes,
                                          int pixelSize, std::string& error);

    virtual ~FontFace() = default;

    // Rounded up to whole pixels, as labels lay lines out.
    virtual float getAscent() const = 0;
    virtual float getLineHeight() const = 0;
    virtual bool hasKerning() const = 0;
    // 0 for a character the face lacks (its missing-glyph box).
    virtual unsigned glyphIndex(char32_t codepoint) = 0;
    virtual float getKerning(unsigned left, unsigned right) = 0;
    // The glyph's coverage; with `outline` above 0, its shape grown by that many pixels all
    // round (the border a label draws behind its text).
    virtual bool render(unsigned index, int outline, Bitmap& out) = 0;
};
