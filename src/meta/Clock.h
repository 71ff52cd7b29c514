// Clock: the wall-clock time of the economy (daily bonus, advert cool-downs, rate prompt)
// and the local calendar days it is counted in.
//
// `now()` is virtual so that tests can move time; the game uses this class as it is,
// which reads the system clock. The calendar helpers follow the C library's local time
// zone (TZ), so a day is a local calendar day: 23 or 25 hours long across a daylight-saving
// change, never assumed to be 86400 seconds.
//
// Bad input: any 64-bit time is accepted. A time the C library cannot convert (far
// outside the years it handles) is counted in UTC days instead, so the helpers never fail.
#pragma once

#include <cstdint>

class Clock {
public:
    Clock() = default;
    virtual ~Clock() = default;
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;

    // Seconds since the epoch.
    virtual int64_t now() const;

    // The first second of the local calendar day that holds `t`.
    static int64_t startOfLocalDay(int64_t t);
    // The first second of the local calendar day after the one that holds `t`.
    static int64_t startOfNextLocalDay(int64_t t);
    // The local calendar day that holds `t`, counted in days from 1970-01-01, so that two
    // times are on consecutive days exactly when their numbers differ by one.
    static int64_t localDayNumber(int64_t t);
};
