// Sets the C library's local time zone (TZ) for one scope and puts the previous one back,
// so that tests about local midnights give the same result on every machine.
#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

class TimeZoneGuard {
public:
    // `zone` is a POSIX TZ string such as "UTC0" or "EST5EDT,M3.2.0,M11.1.0", which needs
    // no time-zone database.
    explicit TimeZoneGuard(const char* zone) {
        const char* previous = std::getenv("TZ");
        if (previous) {
            mPrevious = previous;
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZoneGuard() {
        if (mPrevious) {
            setenv("TZ", mPrevious->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    TimeZoneGuard(const TimeZoneGuard&) = delete;
    TimeZoneGuard& operator=(const TimeZoneGuard&) = delete;

private:
    std::optional<std::string> mPrevious;
};
