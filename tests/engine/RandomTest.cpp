/*
 * Pins down the random generator: the same seed gives the same sequence, the sequence itself is
 * fixed by known values, and the integer and float ranges keep their bounds. Most tests build
 * their own generator with a fixed seed, so even the statistical checks give the same result on
 * every run. The last test uses the shared instance and must put its seed back.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

namespace {

// Takes the generator by reference, so its state moves on and a second call continues the
// sequence.
std::vector<int> draws(Random& random, int count, int lo, int hi) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(random.nextInt(lo, hi));
    }
    return values;
}

TEST(RandomTest, SameSeedSameSequence) {
    Random first(42);
    Random second(42);
    EXPECT_EQ(draws(first, 1000, 0, 99), draws(second, 1000, 0, 99));
    first.seed(7);
    second.seed(7);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(first.nextFloat(-1.0f, 1.0f), second.nextFloat(-1.0f, 1.0f));
    }
}

TEST(RandomTest, DifferentSeedsDifferentSequences) {
    Random first(1);
    Random second(2);
    // With about a million possible values, 100 equal draws in a row would not come about by
    // chance.
    EXPECT_NE(draws(first, 100, 0, 1000000), draws(second, 100, 0, 1000000));
}

TEST(RandomTest, DefaultSeedIsFixed) {
    Random unseeded;
    Random seeded(Random::DEFAULT_SEED);
    EXPECT_EQ(draws(unseeded, 100, 0, 9), draws(seeded, 100, 0, 9));
    Random reseeded(99);
    // Seeding must replace the whole state, so that a generator built with another seed becomes
    // the same as a new one.
    reseeded.seed(Random::DEFAULT_SEED);
    Random fresh;
    EXPECT_EQ(draws(reseeded, 100, 0, 9), draws(fresh, 100, 0, 9));
}

// The full int range passes the generator's output through unchanged (shifted by INT_MIN),
// which pins the sequence to the standard's own check: the 10000th output of a
// default-seeded mt19937 is 4123659995.
TEST(RandomTest, FullRangeIsTheStandardMersenneTwister) {
    Random random;
    // Subtracting INT_MIN undoes the shift; it is done in 64 bits because the result does not fit
    // in an int.
    EXPECT_EQ(static_cast<int64_t>(random.nextInt(INT_MIN, INT_MAX)) - INT_MIN, 3499211612);
    // One output is already used and this loop drops 9998 more, so the next one is the 10000th.
    for (int i = 2; i < 10000; ++i) {
        random.nextInt(INT_MIN, INT_MAX);
    }
    EXPECT_EQ(static_cast<int64_t>(random.nextInt(INT_MIN, INT_MAX)) - INT_MIN, 4123659995);
}

// Pins our own range mapping, so that a change to it (which would change every replay's
// particles) cannot go unnoticed. Worked out by hand: 1 + each of the default-seeded
// generator's first ten outputs (3499211612, 581869302, 3890346734, ...) modulo 6.
TEST(RandomTest, SmallRangeSequenceIsPinned) {
    Random random;
    // For example, 3499211612 modulo 6 is 2, giving 3, and 581869302 modulo 6 is 0, giving 1.
    EXPECT_EQ(draws(random, 10, 1, 6), (std::vector<int>{3, 1, 3, 6, 5, 2, 6, 6, 1, 2}));
}

TEST(RandomTest, IntegersStayInTheirInclusiveRange) {
    struct Case {
        int lo;
        int hi;
    };
    // Besides ordinary ranges these cover a single value, ranges that touch either end of int, and
    // spans of 2^31 values.
    const Case cases[] = {{0, 1},
                          {1, 6},
                          {-5, 5},
                          {0, 0},
                          {-3, -3},
                          {0, 99},
                          {INT_MIN, INT_MIN + 2},
                          {INT_MAX - 2, INT_MAX},
                          {INT_MIN, -1},
                          {0, INT_MAX}};
    Random random(123);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lo) + ".." + std::to_string(c.hi));
        // Only ranges of up to 100 values must show both ends: 5000 draws hit each end about 50
        // times there, while in a span of 2^31 values they would hardly ever do so.
        const bool small = static_cast<int64_t>(c.hi) - c.lo < 100;
        bool sawLo = false;
        bool sawHi = false;
        for (int i = 0; i < 5000; ++i) {
            const int value = random.nextInt(c.lo, c.hi);
            ASSERT_GE(value, c.lo);
            ASSERT_LE(value, c.hi);
            sawLo = sawLo || value == c.lo;
            sawHi = sawHi || value == c.hi;
        }
        if (small) {
            EXPECT_TRUE(sawLo);
            EXPECT_TRUE(sawHi);
        }
    }
}

TEST(RandomTest, SwappedIntegerBoundsMeanTheSameRange) {
    Random random(5);
    for (int i = 0; i < 1000; ++i) {
        const int value = random.nextInt(10, 3);
        ASSERT_GE(value, 3);
        ASSERT_LE(value, 10);
    }
    Random first(8);
    Random second(8);
    // Swapped bounds must give the same values from the same seed, not just values within the same
    // limits.
    EXPECT_EQ(draws(first, 100, 10, 3), draws(second, 100, 3, 10));
}

TEST(RandomTest, IntegersAreEvenlySpread) {
    Random random(2024);
    std::vector<int> counts(10, 0);
    constexpr int kDraws = 100000;
    for (int i = 0; i < kDraws; ++i) {
        ++counts[static_cast<size_t>(random.nextInt(0, 9))];
    }
    for (int value = 0; value < 10; ++value) {
        SCOPED_TRACE(value);
        // Each digit is expected 10000 times, give or take 1000. The standard deviation is about
        // 95, so only a real bias could go that far.
        EXPECT_NEAR(counts[static_cast<size_t>(value)], kDraws / 10, kDraws / 100);
    }
}

TEST(RandomTest, FloatsStayInTheirHalfOpenRange) {
    struct Case {
        float lo;
        float hi;
    };
    // The range from 1 to the next float holds just one permitted value, 1 itself, so rounding up
    // to the excluded end would show. The width of the ±3.0e38 range overflows a float, yet each
    // value must still be finite.
    const Case cases[] = {{0.0f, 1.0f},
                          {-1.0f, 1.0f},
                          {0.0f, 360.0f},
                          {100.0f, 100.5f},
                          {1.0f, std::nextafter(1.0f, 2.0f)},
                          {-3.0e38f, 3.0e38f},
                          {-2.0f, -1.0f}};
    Random random(31);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lo) + ".." + std::to_string(c.hi));
        // Each starts at the opposite end, so the first draw replaces both.
        float smallest = c.hi;
        float largest = c.lo;
        for (int i = 0; i < 20000; ++i) {
            const float value = random.nextFloat(c.lo, c.hi);
            ASSERT_TRUE(std::isfinite(value));
            ASSERT_GE(value, c.lo);
            ASSERT_LT(value, c.hi);
            smallest = std::min(smallest, value);
            largest = std::max(largest, value);
        }
        // Both ends of the range are approached, not only its middle.
        const float width = c.hi - c.lo;
        // Leaves out the range whose width is infinite and the one too narrow for a hundredth of
        // it to mean anything. Elsewhere about 200 of the 20000 draws fall in each outer
        // hundredth.
        if (std::isfinite(width) && width > 1e-3f) {
            EXPECT_LT(smallest, c.lo + width * 0.01f);
            EXPECT_GT(largest, c.hi - width * 0.01f);
        }
    }
}

TEST(RandomTest, EmptyAndSwappedFloatRanges) {
    Random random(3);
    for (int i = 0; i < 1000; ++i) {
        // An empty range cannot exclude its upper end, so it returns the bound itself. With
        // swapped bounds the smaller one is included and the larger one is not.
        ASSERT_EQ(random.nextFloat(2.5f, 2.5f), 2.5f);
        const float value = random.nextFloat(1.0f, -1.0f);
        ASSERT_GE(value, -1.0f);
        ASSERT_LT(value, 1.0f);
    }
}

TEST(RandomTest, InstanceIsOneObjectAndCanBeReseeded) {
    Random& random = Random::getInstance();
    EXPECT_EQ(&random, &Random::getInstance());
    random.seed(11);
    const std::vector<int> first = draws(random, 20, 0, 1000);
    random.seed(11);
    EXPECT_EQ(draws(random, 20, 0, 1000), first);
    // Leave the engine's instance as a fresh process has it.
    random.seed(Random::DEFAULT_SEED);
}

} // namespace
