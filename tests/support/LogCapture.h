// Collects the warnings and errors logged while it lives instead of printing them, and puts
// the previous sink back when it goes.
#pragma once

#include "engine/core/Log.h"

#include <string>
#include <vector>

class LogCapture {
public:
    LogCapture() {
        mPrevious = setLogSink([this](LogLevel level, const std::string&, const std::string& text) {
            if (level == LogLevel::Warning || level == LogLevel::Error) {
                mWarnings.push_back(text);
            }
        });
    }
    ~LogCapture() { setLogSink(mPrevious); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The sink runs under the log's own lock, so reading after the writers are done is safe.
    const std::vector<std::string>& warnings() const { return mWarnings; }
    void clear() { mWarnings.clear(); }

private:
    LogSink mPrevious;
    std::vector<std::string> mWarnings;
};
