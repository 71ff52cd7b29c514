/*
 * Filters messages by level, formats them and passes them to a sink or to standard error.
 * logMessage reads the atomic level without a lock and formats on its own stack, so _logMutex
 * covers only the delivery and the swapping of the sink. printableExcerpt stands apart: it shares
 * no state and builds a string for a caller to put in a message.
 */
#include "engine/core/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

std::mutex _logMutex;
LogSink _logSink;
#ifdef NDEBUG
std::atomic<LogLevel> _logLevel{LogLevel::Info};
#else
std::atomic<LogLevel> _logLevel{LogLevel::Debug};
#endif

const char* levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}

} // namespace

void logMessage(LogLevel level, const char* tag, const char* format, ...) {
    if (level < _logLevel.load(std::memory_order_relaxed)) {
        return;
    }
    // vsnprintf cuts a longer message at 1023 characters and still ends it with a zero byte.
    char buffer[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);

    // The lock stays held while the sink runs, so a sink must not log or call setLogSink itself:
    // one thread cannot lock a std::mutex twice.
    std::lock_guard<std::mutex> lock(_logMutex);
    if (_logSink) {
        _logSink(level, tag ? tag : "", buffer);
        return;
    }
    std::fprintf(stderr, "%s [%s] %s\n", levelName(level), tag ? tag : "", buffer);
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(_logMutex);
    LogSink previous = std::move(_logSink);
    _logSink = std::move(sink);
    return previous;
}

void setLogLevel(LogLevel level) {
    _logLevel.store(level, std::memory_order_relaxed);
}

LogLevel getLogLevel() {
    return _logLevel.load(std::memory_order_relaxed);
}

std::string printableExcerpt(const std::string& text, size_t maxChars) {
    static const char szHex[] = "0123456789ABCDEF";
    const size_t marker = 3; // "..."
    std::string shown;
    // Where the text is cut if it turns out too long: after the last whole escape that
    // leaves room for the marker (or, for a bound too small to hold one, that fits).
    size_t cut = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\\') {
            shown += "\\\\";
        } else if (byte >= 0x20 && byte < 0x7F) {
            shown += c;
        } else {
            shown += "\\x";
            shown += szHex[byte >> 4];
            shown += szHex[byte & 0x0F];
        }
        if (shown.size() > maxChars) {
            // With maxChars 8, "abcdefghi" has cut at 5 when the ninth character makes it too
            // long, which gives "abcde...".
            shown.resize(cut);
            return maxChars >= marker ? shown + "..." : shown;
        }
        if (shown.size() + marker <= maxChars || maxChars < marker) {
            cut = shown.size();
        }
    }
    return shown;
}
