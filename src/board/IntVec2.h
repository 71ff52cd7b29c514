// IntVec2: a square of the grid, row first, then column.
//
// Passed by value. Row 0 is the top row and column 0 the left column; (-1, -1) is the
// value for "no square", which every function that may find none returns.
#pragma once

#include <cstdint>

struct IntVec2 {
    int32_t row = -1;
    int32_t col = -1;

    constexpr IntVec2() = default;
    constexpr IntVec2(int32_t r, int32_t c) : row(r), col(c) {}

    constexpr bool isNone() const { return row == -1 && col == -1; }
    constexpr bool operator==(const IntVec2& o) const { return row == o.row && col == o.col; }
    constexpr bool operator!=(const IntVec2& o) const { return !(*this == o); }
};
