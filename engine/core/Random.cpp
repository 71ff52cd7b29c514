#include "engine/core/Random.h"

#include <cmath>
#include <utility>

Random& Random::getInstance() {
    static Random random;
    return random;
}

int Random::nextInt(int lo, int hi) {
    if (hi < lo) {
        std::swap(lo, hi);
    }
    static_assert(sizeof(int) == 4, "the range arithmetic below assumes a 32-bit int");
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    // Rejection keeps every value equally likely: raw numbers at or above the largest
    // multiple of `span` would favour the low end of the range.
    const uint64_t limit = (uint64_t{1} << 32) - (uint64_t{1} << 32) % span;
    uint64_t raw = mEngine();
    while (raw >= limit) {
        raw = mEngine();
    }
    return static_cast<int>(static_cast<int64_t>(lo) + static_cast<int64_t>(raw % span));
}

float Random::nextFloat(float lo, float hi) {
    if (hi < lo) {
        std::swap(lo, hi);
    }
    // The top 24 bits fill a float's mantissa exactly, so unit is exact and below 1.
    const float unit = static_cast<float>(mEngine() >> 8) * (1.0f / 16777216.0f);
    // Weighting both ends, rather than lo + (hi - lo) * unit, cannot overflow on a range
    // wider than the largest float.
    const float value = lo * (1.0f - unit) + hi * unit;
    if (value < lo) {
        return lo;
    }
    // Rounding can still land on hi when the range is only a few floats wide; an empty
    // range gives lo, as documented.
    if (value >= hi) {
        return lo < hi ? std::nextafter(hi, lo) : lo;
    }
    return value;
}
