#include "meta/Clock.h"

#include "TimeZoneGuard.h"

#include <gtest/gtest.h>

namespace {

// US Eastern time with its 2024 rules: 23 hours on 10 March, 25 hours on 3 November.
const char* const EASTERN = "EST5EDT,M3.2.0,M11.1.0";

struct LocalDayCase {
    const char* name;
    const char* zone;
    int64_t t;
    int64_t start;
    int64_t nextStart;
    int64_t dayNumber;
};

// Expected values worked out from the calendar by hand (UTC offsets of each zone).
const LocalDayCase localDayCases[] = {
    {"UTC afternoon", "UTC0", 1718409600 + 13 * 3600, 1718409600, 1718496000, 19889},
    {"UTC midnight starts its own day", "UTC0", 1718409600, 1718409600, 1718496000, 19889},
    {"UTC last second of the day before", "UTC0", 1718409599, 1718323200, 1718409600, 19888},
    {"before 1970", "UTC0", -1, -86400, 0, -1},
    {"east of UTC, just after midnight", "JST-9", 1718377200 + 60, 1718377200, 1718463600, 19889},
    {"east of UTC, still the day before", "JST-9", 1718377199, 1718290800, 1718377200, 19888},
    {"23-hour day when clocks go forward", EASTERN, 1710046800 + 12 * 3600, 1710046800, 1710129600,
     19792},
    {"25-hour day when clocks go back", EASTERN, 1730606400 + 20 * 3600, 1730606400, 1730696400,
     20030},
    {"the 25th hour is still the same day", EASTERN, 1730606400 + 24 * 3600 + 1800, 1730606400,
     1730696400, 20030},
};

TEST(ClockTest, LocalDaysFollowTheCalendarOfTheTimeZone) {
    for (const LocalDayCase& c : localDayCases) {
        SCOPED_TRACE(c.name);
        TimeZoneGuard zone(c.zone);
        EXPECT_EQ(Clock::startOfLocalDay(c.t), c.start);
        EXPECT_EQ(Clock::startOfNextLocalDay(c.t), c.nextStart);
        EXPECT_EQ(Clock::localDayNumber(c.t), c.dayNumber);
        EXPECT_EQ(Clock::localDayNumber(c.nextStart), c.dayNumber + 1);
    }
}

TEST(ClockTest, TimesTheCalendarCannotHoldFallBackToUtcDays) {
    // Far beyond any year an int holds, the C library gives up; the helpers must not.
    const int64_t far = INT64_MAX - 10;
    EXPECT_LE(Clock::startOfLocalDay(far), far);
    EXPECT_GT(Clock::startOfNextLocalDay(far), Clock::startOfLocalDay(far));
    EXPECT_EQ(Clock::localDayNumber(far), far / 86400);
}

} // namespace
