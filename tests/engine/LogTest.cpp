#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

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

// What reaches the sink at each threshold: a release build's (Info) drops debug lines
// only; a debug build's, or --verbose (Debug), lets everything through.
TEST(LogTest, LinesBelowTheLevelAreDroppedAndTheRestAlwaysGoOut) {
#ifdef NDEBUG
    EXPECT_EQ(getLogLevel(), LogLevel::Info);
#else
    EXPECT_EQ(getLogLevel(), LogLevel::Debug);
#endif
    const LogLevel previousLevel = getLogLevel();
    std::vector<std::pair<LogLevel, std::string>> lines;
    LogSink previous =
        setLogSink([&lines](LogLevel level, const std::string&, const std::string& text) {
            lines.emplace_back(level, text);
        });
    const struct {
        LogLevel threshold;
        std::vector<std::string> shown;
    } cases[] = {
        {LogLevel::Debug, {"d 1", "i 2", "w 3", "e 4"}},
        {LogLevel::Info, {"i 2", "w 3", "e 4"}},
        {LogLevel::Error, {"e 4"}},
    };
    for (const auto& c : cases) {
        lines.clear();
        setLogLevel(c.threshold);
        LOG_DEBUG("test", "d %d", 1);
        LOG_INFO("test", "i %d", 2);
        LOG_WARNING("test", "w %d", 3);
        LOG_ERROR("test", "e %d", 4);
        std::vector<std::string> shown;
        for (const auto& line : lines) {
            shown.push_back(line.second);
        }
        EXPECT_EQ(shown, c.shown);
    }
    setLogLevel(previousLevel);
    setLogSink(previous);
}

} // namespace
