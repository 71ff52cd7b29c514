#include "meta/Clock.h"

#include <cstdint>
#include <ctime>

namespace {

constexpr int64_t SECONDS_PER_DAY = 86400;

// Days from 1970-01-01 to the given date of the proleptic Gregorian calendar.
int64_t daysFromCivil(int64_t year, int64_t month, int64_t day) {
    year -= month <= 2 ? 1 : 0;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

int64_t floorDiv(int64_t a, int64_t b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

// The local broken-down time of `t`; false when the C library cannot represent it (a year
// beyond an int).
bool toLocal(int64_t t, std::tm& local) {
    const std::time_t seconds = static_cast<std::time_t>(t);
    return localtime_r(&seconds, &local) != nullptr;
}

// The first second of local day `local` moved by `dayOffset` days; -1 when mktime fails.
int64_t startOfDay(std::tm local, int dayOffset) {
    local.tm_mday += dayOffset;
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    // Let the C library decide whether daylight saving holds at that midnight.
    local.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&local));
}

} // namespace

int64_t Clock::now() const {
    return static_cast<int64_t>(std::time(nullptr));
}

int64_t Clock::startOfLocalDay(int64_t t) {
    std::tm local{};
    if (toLocal(t, local)) {
        const int64_t start = startOfDay(local, 0);
        // A zone whose clocks jump at midnight has no 00:00 that day; mktime then gives
        // the first second after the jump, which is still within the day and not after t.
        if (start != -1 && start <= t) {
            return start;
        }
    }
    return floorDiv(t, SECONDS_PER_DAY) * SECONDS_PER_DAY;
}

int64_t Clock::startOfNextLocalDay(int64_t t) {
    std::tm local{};
    if (toLocal(t, local)) {
        const int64_t start = startOfDay(local, 1);
        if (start != -1 && start > t) {
            return start;
        }
    }
    const int64_t day = floorDiv(t, SECONDS_PER_DAY);
    return day < INT64_MAX / SECONDS_PER_DAY ? (day + 1) * SECONDS_PER_DAY : INT64_MAX;
}

int64_t Clock::localDayNumber(int64_t t) {
    std::tm local{};
    if (toLocal(t, local)) {
        return daysFromCivil(static_cast<int64_t>(local.tm_year) + 1900, local.tm_mon + 1,
                             local.tm_mday);
    }
    return floorDiv(t, SECONDS_PER_DAY);
}
