// LocalBridge: the Java side of a desktop or headless build, where there is no JVM.
//
// By default adverts and purchases are unavailable (every boolean question answers false,
// so the shop shows its advert layout and every video offer counts as not ready) and
// nothing is ever called back. Two switches stand in for a real Java side where a tool or
// a tester needs one: setAnswer makes a boolean question ("isUseIab", "hasInterstitial",
// "hasRewardVideoAds", "isAdsBigBanner") answer true, and setFakeStore makes the bridge
// act as a store and an advert network that always succeed: every question answers true,
// and each purchase or rewarded video asked for calls back, through the same native entry
// points as the Java side, as soon as it is asked (the game credits it on its next frame).
// When an event log is open, every call the game makes into the Java side is written to
// it as one line, so a run's analytics can be read or compared:
//   AppActivity.sendStatsLogEvent("enter_winlose","win")
//   AppActivity.sendLevelLog(12,1)
// Strings are quoted with \" \\ and \u00XX escapes, so one call is always one line.
//
// Ownership: one instance for the run (getInstance); it owns the log file.
// Bad input: a log that cannot be opened is a warning naming the file, and the run goes on
// without a log. A failed write closes the log with a warning.
// Threads: main thread only, as every call into the Java side.
#pragma once

#include "engine/platform/jni/JavaSide.h"

#include <fstream>
#include <set>
#include <string>

class LocalBridge : public JavaSide {
public:
    static LocalBridge& getInstance();

    // Starts writing calls to `path` (truncated); an empty path stops writing. False, with
    // a warning, when the file cannot be opened.
    bool openEventLog(const std::string& path);
    // What the boolean question `method` answers from now on (false until set).
    void setAnswer(const std::string& method, bool answer);
    // Every question answers false again.
    void clearAnswers() { mTrueAnswers.clear(); }
    // Every question answers true and every purchase and video calls back at once.
    void setFakeStore(bool fake) { mFakeStore = fake; }
    bool isFakeStore() const { return mFakeStore; }

    bool callVoid(const std::string& classPath, const std::string& method) override;
    bool callBool(const std::string& classPath, const std::string& method) override;
    bool callVoidString(const std::string& classPath, const std::string& method,
                        const std::string& text) override;
    bool callVoidStringString(const std::string& classPath, const std::string& method,
                              const std::string& first, const std::string& second) override;
    bool callVoidInt(const std::string& classPath, const std::string& method, int value) override;
    bool callVoidFloatInt(const std::string& classPath, const std::string& method, float first,
                          int second) override;
    bool callVoidFloatFloat(const std::string& classPath, const std::string& method, float first,
                            float second) override;
    bool callVoidIntInt(const std::string& classPath, const std::string& method, int first,
                        int second) override;

private:
    void write(const std::string& classPath, const std::string& method,
               const std::string& arguments);

    std::ofstream mLog;
    std::string mPath;
    std::set<std::string> mTrueAnswers;
    bool mFakeStore = false;
};
