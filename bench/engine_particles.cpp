// Making an emitter from its descriptor file, as an effect does for every explosion: with
// the descriptor cache cleared before each one (a disk read and a JSON parse every time)
// and as the game runs (read once, then from the cache).
#include "engine/core/Files.h"
#include "engine/core/ReleasePool.h"
#include "engine/scene/ParticleEmitter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A shipped spark burst, texture left out so that only the descriptor is measured.
const char* const kSparkBurst = R"({
 "angleVariance": 180, "blend": "additive", "duration": 0.1, "emissionRate": 400,
 "endColor": [1, 0.6, 0.2, 0], "endSize": 4, "gravity": [0, -300], "life": 0.5,
 "lifeVariance": 0.15, "maxParticles": 80, "speed": 320, "speedVariance": 120,
 "startColor": [1, 0.95, 0.75, 1], "startSize": 20, "startSizeVariance": 6
})";

void emitterFromDescriptor(benchmark::State& state) {
    char pattern[] = "/tmp/tavrona-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        state.SkipWithError("no temporary directory");
        return;
    }
    const std::string root = pattern;
    fs::create_directories(root + "/effect/particle");
    std::ofstream(root + "/effect/particle/spark_burst.json") << kSparkBurst;
    const std::string previousRoot = Files::getInstance().getResourceRoot();
    Files::getInstance().setResourceRoot(root);
    ParticleEmitter::clearCache();

    const bool cached = state.range(0) != 0;
    for (auto _ : state) {
        if (!cached) {
            ParticleEmitter::clearCache();
        }
        ParticleEmitter* emitter = ParticleEmitter::create("effect/particle/spark_burst.json");
        benchmark::DoNotOptimize(emitter->getTotalParticles());
        ReleasePool::getInstance().drain();
    }

    ParticleEmitter::clearCache();
    Files::getInstance().setResourceRoot(previousRoot);
    fs::remove_all(root);
}
BENCHMARK(emitterFromDescriptor)->Arg(0)->Arg(1)->ArgName("cached");

} // namespace
