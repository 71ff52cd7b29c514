// Random: the engine's own random numbers (particle spread and the like), a Mersenne
// Twister (std::mt19937) behind a small interface.
//
// Design decisions a reader must know:
// - Deterministic: the same seed gives the same numbers on every platform and standard
//   library. That is why ranges are mapped by our own code rather than by
//   std::uniform_*_distribution, whose output the C++ standard leaves to each library.
// - The default seed is fixed (5489, the generator's standard default), so headless runs
//   repeat without anyone seeding.
// - The game's own random numbers come from the C library's rand(), not from here, so
//   nothing the engine draws can shift the game's sequence.
// - Not thread-safe: use it from the main thread.
//
// Usage:
//   float angle = Random::getInstance().nextFloat(0.0f, 360.0f);
#pragma once

#include <cstdint>
#include <random>

class Random {
public:
    static constexpr uint32_t DEFAULT_SEED = 5489u;

    // The engine's instance; tests may make their own.
    static Random& getInstance();

    Random() = default;
    explicit Random(uint32_t seed) : mEngine(seed) {}

    // Restarts the sequence.
    void seed(uint32_t value) { mEngine.seed(value); }

    // A uniform integer in [lo, hi], both ends included; hi < lo is read as [hi, lo].
    int nextInt(int lo, int hi);
    // A uniform float in [lo, hi): hi itself never comes out (except when lo == hi, which
    // gives lo); hi < lo is read as [hi, lo).
    float nextFloat(float lo, float hi);

private:
    std::mt19937 mEngine{DEFAULT_SEED};
};
