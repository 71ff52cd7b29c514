// A wall clock for the economy's tests that only moves when the test moves it.
#pragma once

#include "meta/Clock.h"

#include <cstdint>

class TestClock : public Clock {
public:
    explicit TestClock(int64_t start = 0) : mNow(start) {}

    int64_t now() const override { return mNow; }
    void set(int64_t t) { mNow = t; }
    void advance(int64_t seconds) { mNow += seconds; }

private:
    int64_t mNow;
};
