#include "engine/core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

std::mutex _logMutex;
LogSink _logSink;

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
    char buffer[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);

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
