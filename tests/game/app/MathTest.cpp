/*
 * Checks the range draw, the coin and the angle helper against values known beforehand. The draws
 * come from the C library's generator, so seeding it twice with the same number replays one
 * sequence: a test can then predict a coin, or notice that a call took a number it had no need of.
 */
#include "app/Math.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

namespace {

TEST(MathTest, EmptyAndSingleRangesGiveTheirLowEnd) {
    EXPECT_EQ(Math::random(1), 0);
    EXPECT_EQ(Math::random(0), 0);
    EXPECT_EQ(Math::random(-5), 0);
    EXPECT_EQ(Math::random(5, 5), 5);
    EXPECT_EQ(Math::random(9, 3), 9);
}

TEST(MathTest, EmptyRangesDrawNothingFromTheGenerator) {
    std::srand(11);
    const int expected = std::rand();
    std::srand(11);
    Math::random(5, 5);
    Math::random(-2);
    EXPECT_EQ(std::rand(), expected);
}

TEST(MathTest, DrawsStayInsideTheirRange) {
    // The full int range is 2^32 - 1 wide, so hi - lo does not fit in an int there, and {100, 101}
    // leaves 100 as its one possible value.
    const struct {
        int lo;
        int hi;
    } ranges[] = {{0, 6}, {-3, 2}, {100, 101}, {INT_MIN, INT_MAX}, {INT_MIN, INT_MIN + 2}};
    for (const auto& range : ranges) {
        for (int i = 0; i < 500; ++i) {
            const int value = Math::random(range.lo, range.hi);
            ASSERT_GE(value, range.lo);
            ASSERT_LT(value, range.hi);
        }
    }
}

// Seed 3 is replayed, so coin i must come from draw i: an even draw gives 1, an odd one 0, and
// each coin takes just one number.
TEST(MathTest, CoinFollowsTheParityOfTheDrawnValue) {
    std::srand(3);
    int draws[64];
    for (int& draw : draws) {
        draw = std::rand();
    }
    std::srand(3);
    for (int draw : draws) {
        EXPECT_EQ(Math::random(), draw % 2 == 0 ? 1 : 0);
    }
}

TEST(MathTest, RotationIsClockwiseFromUp) {
    const struct {
        Vec2 a;
        Vec2 b;
        float degrees;
    } cases[] = {
        {{0, 0}, {0, 1}, 0.0f},    {{0, 0}, {1, 0}, 90.0f},     {{0, 0}, {0, -1}, 180.0f},
        {{0, 0}, {-1, 0}, -90.0f}, {{10, 10}, {20, 20}, 45.0f}, {{5, 5}, {5, 5}, 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(Math::getRotation(c.a, c.b), c.degrees)
            << "(" << c.b.x - c.a.x << ", " << c.b.y - c.a.y << ")";
    }
}

} // namespace
