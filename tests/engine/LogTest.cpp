#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LogTest, PrintableExcerptEscapesEveryUnprintableByteAndStaysWithinItsBound) {
    const struct {
        std::string text;
        size_t maxChars;
        std::string shown;
    } cases[] = {
        {"pay_gems400", 64, "pay_gems400"},
        {std::string("a\0b", 3), 64, "a\\x00b"},
        {"\r\n\t\x1b\x7f", 64, "\\x0D\\x0A\\x09\\x1B\\x7F"},
        // UTF-8 is shown byte by byte: a message stays ASCII.
        {"\xc3\xa9", 64, "\\xC3\\xA9"},
        {"back\\slash", 64, "back\\\\slash"},
        // Exactly at the bound: whole. One past it: cut, with the marker inside the bound.
        {std::string(10, 'x'), 10, std::string(10, 'x')},
        {std::string(11, 'x'), 10, "xxxxxxx..."},
        // An escape is never cut in half.
        {"xxxxx\x01yyyy", 10, "xxxxx..."},
        {"xxxxxx\x01", 10, "xxxxxx\\x01"},
        {"abc", 2, "ab"},
        {"", 64, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const std::string shown = printableExcerpt(c.text, c.maxChars);
        EXPECT_EQ(shown, c.shown);
        EXPECT_LE(shown.size(), c.maxChars);
    }
}

} // namespace
