/*
 * Draws integers as remainders of std::rand and turns two points into a heading.
 */
#include "app/Math.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

int Math::random(int lo, int hi) {
    if (lo >= hi) {
        return lo;
    }
    const int64_t span = static_cast<int64_t>(hi) - lo;
    return static_cast<int>(lo + std::rand() % span);
}

int Math::random() {
    return std::rand() % 2 == 0 ? 1 : 0;
}

float Math::getRotation(const Vec2& a, const Vec2& b) {
    const float pi = 3.1415927f;
    // x goes first: (0, 0) to (5, 0) is atan2(5, 0), 90 degrees.
    return std::atan2(b.x - a.x, b.y - a.y) * 180.0f / pi;
}
