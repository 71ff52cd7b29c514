/*
 * Collects two counts per frame and reports their nearest-rank percentiles as one line of JSON.
 */
#include "script/DrawStats.h"

#include <algorithm>
#include <cmath>
#include <ostream>

void DrawStats::addFrame(size_t drawCalls, size_t drawCommands) {
    mDrawCalls.push_back(drawCalls);
    mDrawCommands.push_back(drawCommands);
}

// Takes a copy, so sorting leaves the recorded frames in their order.
size_t DrawStats::percentile(std::vector<size_t> values, double percent) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const double rank = std::ceil(percent / 100.0 * static_cast<double>(values.size()));
    // With 4 values, 50 percent gives rank 2 and so index 1. Rank 0 is raised to the first value,
    // and a percentage over 100 stops at the last.
    const size_t index = rank < 1.0 ? 0 : static_cast<size_t>(rank) - 1;
    return values[std::min(index, values.size() - 1)];
}

size_t DrawStats::drawCallPercentile(double percent) const {
    return percentile(mDrawCalls, percent);
}

void DrawStats::writeJson(std::ostream& out) const {
    out << "{\"stats\": {\"frames\": " << mDrawCalls.size()
        << ", \"drawCallsMedian\": " << percentile(mDrawCalls, 50.0)
        << ", \"drawCallsP99\": " << percentile(mDrawCalls, 99.0)
        << ", \"drawCallsMax\": " << percentile(mDrawCalls, 100.0)
        << ", \"drawCommandsMedian\": " << percentile(mDrawCommands, 50.0) << "}}\n";
}
