/*
 * Converts between UTF-8 and UTF-16 in both directions, replacing malformed input with U+FFFD
 * instead of failing. fromUtf8 decodes one sequence at a time, checks it and writes it through
 * appendUtf16; toUtf8 joins surrogate pairs and passes code points to Utf8::append.
 */
#include "engine/platform/jni/Utf16Text.h"

#include "engine/core/Utf8.h"

#include <cstdint>

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

void appendUtf16(std::u16string& out, char32_t code) {
    if (code < 0x10000) {
        out.push_back(static_cast<char16_t>(code));
        return;
    }
    // Splits the 20 bits left after the subtraction into two surrogates. U+1F600 leaves 0xF600:
    // the high ten bits 0x3D give 0xD83D, the low ten 0x200 give 0xDE00.
    code -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
}

} // namespace

std::u16string Utf16Text::fromUtf8(const std::string& text) {
    std::u16string out;
    // Enough for any input: no sequence yields more units than it has bytes, four bytes giving two
    // at most.
    out.reserve(text.size());
    const size_t size = text.size();
    size_t i = 0;
    while (i < size) {
        const auto lead = static_cast<uint8_t>(text[i]);
        size_t length = 0;
        char32_t code = 0;
        // Smallest value that needs this length; anything below it is an overlong form. C0 80
        // decodes to 0, under 0x80, and is replaced.
        char32_t least = 0;
        if (lead < 0x80) {
            length = 1;
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code = lead & 0x1F;
            least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code = lead & 0x0F;
            least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code = lead & 0x07;
            least = 0x10000;
        } else {
            // A stray continuation byte or a lead of 0xF8 and above; one byte is skipped.
            appendUtf16(out, REPLACEMENT);
            ++i;
            continue;
        }
        size_t taken = 1;
        // E2 82 AC builds 0x2, 0x82, then 0x20AC. In E2 82 41 the loop stops before 41, which is
        // then read as its own character.
        while (taken < length && i + taken < size &&
               (static_cast<uint8_t>(text[i + taken]) & 0xC0) == 0x80) {
            code = (code << 6) | (static_cast<uint8_t>(text[i + taken]) & 0x3F);
            ++taken;
        }
        // A short sequence, an overlong form, a surrogate or a value past U+10FFFF is one
        // replacement for the bytes it consumed; the next byte starts afresh.
        if (taken < length || code < least || code > 0x10FFFF ||
            (code >= 0xD800 && code <= 0xDFFF)) {
            appendUtf16(out, REPLACEMENT);
        } else {
            appendUtf16(out, code);
        }
        i += taken;
    }
    return out;
}

std::string Utf16Text::toUtf8(const char16_t* text, size_t length) {
    std::string out;
    if (!text) {
        return out;
    }
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        const char16_t unit = text[i];
        // The bound on i + 1 keeps a high surrogate at the very end from reading past the text; it
        // falls to the branch for lone surrogates.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            const char32_t code =
                0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            Utf8::append(out, code);
            // Skips the low surrogate already used.
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            Utf8::append(out, REPLACEMENT);
        } else {
            Utf8::append(out, unit);
        }
    }
    return out;
}
