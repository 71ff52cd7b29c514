// Math: the game's small numeric helpers.
//
// Every random choice of the game's own logic (colours, source pieces, shuffles, hints)
// goes through these, and they draw from the C library's process-wide generator, which
// the game never seeds: a headless run with the same inputs replays exactly.
#pragma once

#include "engine/core/Vec2.h"

class Math {
public:
    // lo .. hi - 1; lo itself, without drawing, when lo >= hi. Any pair of ints is safe:
    // the span is worked out in 64 bits.
    static int random(int lo, int hi);
    // 0 .. n - 1, and 0 for n <= 0 (so random(1) is always 0).
    static int random(int n) { return random(0, n); }
    // 1 when the drawn value is even, 0 when it is odd.
    static int random();

    // Degrees from a to b, clockwise from straight up (+y): 90 points right, 180 down.
    // Turns line and bomb effects towards where they fly.
    static float getRotation(const Vec2& a, const Vec2& b);
};
