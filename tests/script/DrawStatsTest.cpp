// The summary --stats prints: nearest-rank percentiles over every frame recorded.
#include "script/DrawStats.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

TEST(DrawStatsTest, PercentilesAreNearestRankOverEveryFrame) {
    struct Case {
        std::vector<size_t> calls;
        size_t median, p99, max;
    };
    std::vector<size_t> hundred;
    for (size_t i = 1; i <= 100; ++i) {
        hundred.push_back(101 - i); // arrival order must not matter
    }
    // Nearest rank takes the sorted value at position ceil(p / 100 * n), so each result is a
    // recorded count: for {0, 0, 0, 40} the median is the 2nd value, 0, and p99 the 4th, 40. No
    // frames at all must give 0.
    const Case cases[] = {
        {{}, 0, 0, 0},          {{7}, 7, 7, 7}, {{3, 1, 2}, 2, 3, 3}, {{0, 0, 0, 40}, 0, 40, 40},
        {hundred, 50, 99, 100},
    };
    for (const Case& c : cases) {
        DrawStats stats;
        for (size_t calls : c.calls) {
            stats.addFrame(calls, calls * 10);
        }
        // The sizes 0, 1, 3, 4 and 100 all differ, so the size alone tells which case failed.
        SCOPED_TRACE(c.calls.size());
        EXPECT_EQ(stats.drawCallPercentile(50.0), c.median);
        EXPECT_EQ(stats.drawCallPercentile(99.0), c.p99);
        EXPECT_EQ(stats.drawCallPercentile(100.0), c.max);
    }
}

TEST(DrawStatsTest, WritesOneJsonLine) {
    DrawStats stats;
    stats.addFrame(14, 690);
    // The largest frame comes second, so a median taken without sorting would give 21 and 739
    // instead of 16 and 700.
    stats.addFrame(21, 739);
    stats.addFrame(16, 700);
    std::ostringstream out;
    stats.writeJson(out);
    EXPECT_EQ(out.str(), "{\"stats\": {\"frames\": 3, \"drawCallsMedian\": 16, \"drawCallsP99\": "
                         "21, \"drawCallsMax\": 21, \"drawCommandsMedian\": 700}}\n");
}

} // namespace
