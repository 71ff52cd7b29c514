/*
 * Places characters in three stages: decodeUtf8 turns bytes into code points, breakParagraph
 * splits each paragraph into lines, and layout aligns those lines and records a pen position for
 * each visible character. Line widths and pen positions come from the same sum, kerning before a
 * character and advance after it, so alignment agrees with where the glyphs land. A Line is only a
 * range of indices, so the text it was made from has to stay unchanged until the placements are
 * built.
 */
#include "engine/scene/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Fonts have no tab glyph worth drawing; a tab spaces like a space.
char32_t spacingOf(char32_t c) {
    return c == U'\t' ? U' ' : c;
}

} // namespace

std::u32string TextLayout::decodeUtf8(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        int length = 0;
        char32_t value = 0;
        char32_t minimum = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            value = lead & 0x1F;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            value = lead & 0x0F;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            value = lead & 0x07;
            minimum = 0x10000;
        }
        bool valid = length > 0 && i + static_cast<size_t>(length) <= n;
        for (int k = 1; valid && k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the
            // euro sign.
            value = (value << 6) | (next & 0x3F);
        }
        // The minimum refuses encodings longer than needed: C0 80 decodes to 0, which is below
        // 0x80.
        valid =
            valid && value >= minimum && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
        if (!valid) {
            // One replacement per bad byte, then resync on the next one.
            out.push_back(kReplacement);
            // Only the lead byte is skipped, so a text ending in E2 82 gives two replacements, one
            // for the cut-short E2 and one for the 82 left without a lead.
            ++i;
            continue;
        }
        out.push_back(value);
        i += static_cast<size_t>(length);
    }
    return out;
}

float TextLayout::measure(const std::u32string& text, size_t begin, size_t end, Font& font) {
    // Only trailing spaces are dropped; leading ones count, and a range of nothing but spaces
    // measures 0.
    while (end > begin && isSpace(text[end - 1])) {
        --end;
    }
    float width = 0.0f;
    for (size_t i = begin; i < end; ++i) {
        if (i > begin) {
            width += font.getKerning(spacingOf(text[i - 1]), spacingOf(text[i]));
        }
        width += font.getAdvance(spacingOf(text[i]));
    }
    return width;
}

// Greedy wrapping in one pass. With maxWidth 50 and every advance 10, "abc defg" reaches 50 at 'd'
// and overflows at 'e'; the cut falls at the space, giving "abc" with width 30, and the new line
// starts at 'd' with x = 20 for "de". An empty paragraph still yields one empty line.
void TextLayout::breakParagraph(const std::u32string& text, size_t begin, size_t end,
                                float maxWidth, Font& font, std::vector<Line>& lines) {
    if (maxWidth <= 0.0f) {
        lines.push_back({begin, end, measure(text, begin, end, font)});
        return;
    }
    size_t lineBegin = begin;
    size_t lastSpace = std::u32string::npos;
    float x = 0.0f;
    for (size_t i = begin; i < end; ++i) {
        const char32_t c = text[i];
        const float kerning =
            i > lineBegin ? font.getKerning(spacingOf(text[i - 1]), spacingOf(c)) : 0.0f;
        const float step = kerning + font.getAdvance(spacingOf(c));
        // A space never starts a wrap, even past the edge; it only marks where a later character
        // may break the line.
        if (isSpace(c)) {
            lastSpace = i;
            x += step;
            continue;
        }
        // The first character of a line is accepted whatever its width, so a width narrower than
        // one glyph still puts a character on each line.
        if (x + step <= maxWidth || i == lineBegin) {
            x += step;
            continue;
        }
        // The character overflows: break at the last space of this line if there is one,
        // else cut the word here.
        const size_t cut = lastSpace != std::u32string::npos ? lastSpace : i;
        lines.push_back({lineBegin, cut, measure(text, lineBegin, cut, font)});
        lineBegin = lastSpace != std::u32string::npos ? lastSpace + 1 : i;
        while (lineBegin < i && isSpace(text[lineBegin])) {
            ++lineBegin;
        }
        // The old space now lies before lineBegin; keeping it would make the next cut end before
        // its line begins.
        lastSpace = std::u32string::npos;
        x = measure(text, lineBegin, i + 1, font);
    }
    lines.push_back({lineBegin, end, measure(text, lineBegin, end, font)});
}

void TextLayout::layout(const std::u32string& source, Font& font, const Options& options,
                        Result& out) {
    // The text is copied only when there is a '\r' to remove.
    const bool hasReturns = source.find(U'\r') != std::u32string::npos;
    std::u32string stripped;
    if (hasReturns) {
        stripped = source;
        stripped.erase(std::remove(stripped.begin(), stripped.end(), U'\r'), stripped.end());
    }
    const std::u32string& text = hasReturns ? stripped : source;
    out.placements.clear();
    out.size = Size();
    out.lineCount = 0;

    const float fixedWidth = std::max(0.0f, options.dimensions.width);
    const float fixedHeight = std::max(0.0f, options.dimensions.height);
    const float wrapWidth = fixedWidth > 0.0f ? fixedWidth : std::max(0.0f, options.maxLineWidth);

    std::vector<Line> lines;
    if (!text.empty()) {
        size_t begin = 0;
        for (;;) {
            // When no '\n' is left, find returns npos and the minimum turns it into the text's
            // end. A trailing '\n' adds an empty last line, so "a\n" counts two lines.
            const size_t end = std::min(text.find(U'\n', begin), text.size());
            breakParagraph(text, begin, end, wrapWidth, font, lines);
            if (end == text.size()) {
                break;
            }
            begin = end + 1;
        }
    }

    float widest = 0.0f;
    for (const Line& line : lines) {
        widest = std::max(widest, line.width);
    }
    const float lineHeight = font.getLineHeight();
    const float textHeight = lineHeight * static_cast<float>(lines.size());
    // Rounded up so the block covers its widest line: 57.2 gives 58.
    const float width = fixedWidth > 0.0f ? fixedWidth : std::ceil(widest);
    const float height = fixedHeight > 0.0f ? fixedHeight : textHeight;

    // The y of the first line's top edge. With height 100 and text height 40 it is 100 for Top, 70
    // for Center and 40 for Bottom.
    float top = height;
    if (options.vertical == TextVAlignment::Center) {
        top = std::round(height - (height - textHeight) * 0.5f);
    } else if (options.vertical == TextVAlignment::Bottom) {
        top = textHeight;
    }
    const float ascent = font.getAscent();

    for (size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        float x = 0.0f;
        if (options.horizontal == TextHAlignment::Center) {
            x = std::round((width - line.width) * 0.5f);
        } else if (options.horizontal == TextHAlignment::Right) {
            x = std::round(width - line.width);
        }
        // Computed from the line index, not by stepping down from the previous baseline, so
        // rounding errors do not add up over many lines.
        const float baseline = std::round(top - ascent - lineHeight * static_cast<float>(l));
        for (size_t i = line.begin; i < line.end; ++i) {
            const char32_t c = text[i];
            if (i > line.begin) {
                x += font.getKerning(spacingOf(text[i - 1]), spacingOf(c));
            }
            if (!isSpace(c)) {
                out.placements.push_back({c, Vec2(x, baseline), l});
            }
            x += font.getAdvance(spacingOf(c));
        }
    }
    out.size = Size(width, height);
    out.lineCount = lines.size();
}
