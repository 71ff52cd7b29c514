/*
 * Each call override turns its arguments into text and hands them to write, which appends one line
 * to the event log if one is open. The rest of a call does not depend on the log, so answers and
 * callbacks are the same with or without it. With the fake store on, a purchase or rewarded video
 * is answered through GGBridge on the caller's own stack, before the call returns.
 */
#include "bridge/LocalBridge.h"

#include "bridge/GGBridge.h"
#include "engine/core/Log.h"

#include <cstdio>

namespace {

const char* const TAG = "bridge";

std::string quote(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass the byte <
        // 0x20 test; as unsigned it is copied unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Shortest form that reads back as the same float ("0.99", "19.99", "0").
std::string number(float value) {
    char text[32];
    // 19.99f widens to about 19.9899998; %g rounds that to six significant digits and drops
    // trailing zeros, giving 19.99.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

} // namespace

LocalBridge& LocalBridge::getInstance() {
    static LocalBridge instance;
    return instance;
}

bool LocalBridge::openEventLog(const std::string& path) {
    mLog.close();
    // close() on a stream with no open file sets the fail bit, and a failed write leaves its own
    // error; both are dropped before the stream is used again.
    mLog.clear();
    mPath = path;
    if (path.empty()) {
        return true;
    }
    mLog.open(path, std::ios::out | std::ios::trunc);
    if (!mLog) {
        LOG_WARNING(TAG, "event log %s cannot be opened; running without it", path.c_str());
        mPath.clear();
        return false;
    }
    return true;
}

void LocalBridge::write(const std::string& classPath, const std::string& method,
                        const std::string& arguments) {
    if (!mLog.is_open()) {
        return;
    }
    // The package is the app's choice and says nothing about the call.
    const size_t slash = classPath.rfind('/');
    const std::string className =
        slash == std::string::npos ? classPath : classPath.substr(slash + 1);
    // Flushed per line: a run that is killed still leaves every call it made.
    mLog << className << '.' << method << '(' << arguments << ")\n" << std::flush;
    if (!mLog) {
        LOG_WARNING(TAG, "event log %s cannot be written; closing it", mPath.c_str());
        // Once closed, is_open() is false, so later calls return at the top and the warning is not
        // repeated for each of them.
        mLog.close();
    }
}

bool LocalBridge::callVoid(const std::string& classPath, const std::string& method) {
    write(classPath, method, "");
    return false;
}

void LocalBridge::setAnswer(const std::string& method, bool answer) {
    if (answer) {
        mTrueAnswers.insert(method);
    } else {
        mTrueAnswers.erase(method);
    }
}

bool LocalBridge::callBool(const std::string& classPath, const std::string& method) {
    write(classPath, method, "");
    // The fake store outranks the set: setAnswer(method, false) has no effect while it is on.
    // Answers are keyed by method alone, whatever the class path.
    return mFakeStore || mTrueAnswers.count(method) > 0;
}

bool LocalBridge::callVoidString(const std::string& classPath, const std::string& method,
                                 const std::string& text) {
    write(classPath, method, quote(text));
    if (mFakeStore && method == "buyProduct") {
        // The purchase is already logged, so bridge calls made from inside this callback follow it
        // in the log.
        GGBridge::onNativePayFinish(text);
    }
    return false;
}

bool LocalBridge::callVoidStringString(const std::string& classPath, const std::string& method,
                                       const std::string& first, const std::string& second) {
    write(classPath, method, quote(first) + "," + quote(second));
    return false;
}

bool LocalBridge::callVoidInt(const std::string& classPath, const std::string& method, int value) {
    write(classPath, method, std::to_string(value));
    if (mFakeStore && method == "showRewardVideoAds") {
        GGBridge::rewardedVideoOnRedward(value);
    }
    return false;
}

bool LocalBridge::callVoidFloatInt(const std::string& classPath, const std::string& method,
                                   float first, int second) {
    write(classPath, method, number(first) + "," + std::to_string(second));
    return false;
}

bool LocalBridge::callVoidFloatFloat(const std::string& classPath, const std::string& method,
                                     float first, float second) {
    write(classPath, method, number(first) + "," + number(second));
    return false;
}

bool LocalBridge::callVoidIntInt(const std::string& classPath, const std::string& method, int first,
                                 int second) {
    write(classPath, method, std::to_string(first) + "," + std::to_string(second));
    return false;
}
