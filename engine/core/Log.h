// Log: the engine's one logging call, printf-style, to standard error (the platform log
// on devices). Messages carry a tag so that a maintainer can filter by subsystem.
//
// A sink can be installed for tests, which then read every line instead of stderr.
//
// Debug lines are for the developer: a debug build shows them, a release build drops them
// unless asked (`tavrona --verbose`). Info, warnings and errors always go out. The level
// is checked before the message is formatted, so a dropped debug line costs a compare.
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

// Lines below `level` are dropped, whether they would go to a sink or to standard error.
// The default is Debug in a debug build (no NDEBUG), Info in a release build.
void setLogLevel(LogLevel level);
LogLevel getLogLevel();

// Outside text (a script's word, a store's product id) as a message may show it: printable
// ASCII only, every other byte as \xNN and a backslash as \\, so a control byte can
// neither forge a line nor move the terminal's cursor; at most `maxChars` characters, and a
// longer text is cut at a whole byte's escape and ends in "...".
std::string printableExcerpt(const std::string& text, size_t maxChars = 64);
