// TextLayout: where each character of a label goes, for both kinds of label (TrueType and
// bitmap font), so that they break lines and align alike.
//
// Decisions a reader must know:
// - Text is UTF-8. A byte sequence that is not valid UTF-8 (a stray continuation byte, an
//   overlong form, a surrogate, a value past U+10FFFF, a sequence cut short) becomes one
//   U+FFFD per bad byte, so broken text still shows where it went wrong.
// - Lines break at '\n' ('\r' is ignored). With a maximum width, lines also wrap at the
//   last space that fits; a word wider than the line is cut between characters. Spaces
//   at the end of a line take no width, so right and centre alignment look right.
// - Space: the layout's origin is the bottom-left corner of the block; y grows upwards, a
//   pen position is a glyph's origin on its baseline. Line starts and baselines fall on
//   whole points so glyphs stay crisp.
// - The block is as wide as its widest line and as tall as its lines, unless dimensions
//   fix a side; then lines align within that width and the text within that height.
#pragma once

#include "engine/core/Size.h"
#include "engine/core/Vec2.h"

#include <cstdint>
#include <string>
#include <vector>

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

class TextLayout {
public:
    // What the layout needs to know about a font. Calls may rasterise glyphs, hence not
    // const.
    class Font {
    public:
        virtual ~Font() = default;
        // How far the pen moves after `codepoint` (0 when the font lacks it).
        virtual float getAdvance(char32_t codepoint) = 0;
        // The extra move between `left` and `right` when they stand side by side.
        virtual float getKerning(char32_t left, char32_t right) = 0;
        virtual float getLineHeight() = 0;
        // From the top of a line down to its baseline.
        virtual float getAscent() = 0;
    };

    struct Options {
        // Fixed width and height of the block; 0 leaves that side to the text.
        Size dimensions;
        // Wrap lines longer than this (0: never); a fixed width wraps at that width.
        float maxLineWidth = 0.0f;
        TextHAlignment horizontal = TextHAlignment::Left;
        TextVAlignment vertical = TextVAlignment::Top;
    };

    // A character that draws something (spaces and line breaks are left out).
    struct Placement {
        char32_t codepoint = 0;
        Vec2 pen;
        size_t line = 0;
    };

    struct Result {
        std::vector<Placement> placements;
        Size size;
        size_t lineCount = 0;
    };

    static std::u32string decodeUtf8(const std::string& text);

    // Lays out `text` in `font`; `out` is replaced.
    static void layout(const std::u32string& source, Font& font, const Options& options,
                       Result& out);

private:
    struct Line {
        size_t begin;
        size_t end;
        float width;
    };

    static bool isSpace(char32_t c) { return c == U' ' || c == U'\t'; }
    // The width of text[begin, end) without its trailing spaces.
    static float measure(const std::u32string& text, size_t begin, size_t end, Font& font);
    static void breakParagraph(const std::u32string& text, size_t begin, size_t end, float maxWidth,
                               Font& font, std::vector<Line>& lines);
};
