// Utf16Text: UTF-8 ⇄ UTF-16 for strings that cross into and out of a JVM.
//
// JNI's own "UTF" calls speak modified UTF-8 (no 4-byte sequences, NUL as two bytes) and
// abort under -Xcheck:jni on anything else, so the bridge converts to UTF-16 itself and
// uses the plain string calls. Both directions are total: an invalid or truncated UTF-8
// sequence and an unpaired surrogate each become U+FFFD, so outside text can never make a
// conversion fail or read past its end.
#pragma once

#include <cstddef>
#include <string>

class Utf16Text {
public:
    static std::u16string fromUtf8(const std::string& text);
    static std::string toUtf8(const char16_t* text, size_t length);
};
