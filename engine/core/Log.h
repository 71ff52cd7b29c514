// Log: the engine's one logging call, printf-style, to standard error (the platform log
// on devices). Messages carry a tag so that a maintainer can filter by subsystem.
//
// A sink can be installed for tests, which then read every line instead of stderr.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

enum class LogLevel { Debug, Info, Warning, Error };

using LogSink =
    std::function<void(LogLevel level, const std::string& tag, const std::string& text)>;

// Prints one line: "<level> [<tag>] <text>".
void logMessage(LogLevel level, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

#define LOG_DEBUG(tag, ...) logMessage(LogLevel::Debug, tag, __VA_ARGS__)
#define LOG_INFO(tag, ...) logMessage(LogLevel::Info, tag, __VA_ARGS__)
#define LOG_WARNING(tag, ...) logMessage(LogLevel::Warning, tag, __VA_ARGS__)
#define LOG_ERROR(tag, ...) logMessage(LogLevel::Error, tag, __VA_ARGS__)

// Replaces where lines go; an empty sink restores standard error. Returns the previous sink.
LogSink setLogSink(LogSink sink);

// Outside text (a script's word, a store's product id) as a message may show it: printable
// ASCII only, every other byte as \xNN and a backslash as \\, so a control byte can
// neither forge a line nor move the terminal's cursor; at most `maxChars` characters, and a
// longer text is cut at a whole byte's escape and ends in "...".
std::string printableExcerpt(const std::string& text, size_t maxChars = 64);
