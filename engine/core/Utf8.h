// Utf8: writing a code point as UTF-8, which the readers that turn escapes and other
// encodings into the engine's UTF-8 strings share (TextLayout::decodeUtf8 reads it back).
#pragma once

#include <string>

class Utf8 {
public:
    // Appends `code` (at most 0x10FFFF, no surrogate: the caller has checked) as one to four
    // bytes.
    static void append(std::string& out, char32_t code);

    Utf8() = delete;
};
