// ScriptClock: the clock a script sets and moves (`clock set`, `clock advance`), so that the
// daily bonus, the video reward and the offer timers can be tested without waiting.
//
// Until a script sets it, it reads the system clock, as the game does; once set, time stands
// still between commands: a frame of play does not move it, only `clock advance` does.
//
// Ownership: the runner owns it and hands it to GameData while it runs; it must outlive
// that use (ScriptRunner::finish hands the system clock back).
#pragma once

#include "meta/Clock.h"

#include <cstdint>
#include <optional>

class ScriptClock : public Clock {
public:
    int64_t now() const override;

    void set(int64_t seconds) { mNow = seconds; }
    // From the time now() gives, set or not.
    void advance(int64_t seconds) { mNow = now() + seconds; }
    bool isSet() const { return mNow.has_value(); }

private:
    std::optional<int64_t> mNow;
};
