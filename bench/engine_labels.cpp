// Label re-layout and particle cost per frame.
//
// - TextLabel setString: a 20-character label alternates between two texts whose glyphs
//   are already in the atlas, as a score counter does every frame it changes.
// - ParticleEmitter: 500 live particles, one update at 1/60 s and one draw into the
//   command list per iteration.
#include "engine/core/Files.h"
#include "engine/core/ReleasePool.h"
#include "engine/render/Renderer.h"
#include "engine/scene/FontCache.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/TextLabel.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

const char* const kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A resource root holding the font, for the life of the program.
class FontRoot {
public:
    FontRoot() {
        char pattern[] = "/tmp/tavrona-bench-XXXXXX";
        if (!mkdtemp(pattern)) {
            return;
        }
        mRoot = pattern;
        fs::create_directories(mRoot + "/fonts");
        std::error_code error;
        fs::copy_file(kSystemFont, mRoot + "/fonts/DejaVuSans.ttf", error);
        Files::getInstance().setResourceRoot(mRoot);
    }
    ~FontRoot() {
        if (!mRoot.empty()) {
            fs::remove_all(mRoot);
        }
    }

private:
    std::string mRoot;
};

void BM_TextLabelSetString(benchmark::State& state) {
    static FontRoot root;
    RefPtr<TextLabel> label = TextLabel::create("Score: 0001234567 pt", "fonts/DejaVuSans.ttf", 40);
    if (!label->getAtlas()) {
        state.SkipWithError("DejaVuSans.ttf is missing (fonts-dejavu-core)");
        return;
    }
    if (state.range(0) != 0) {
        label->enableOutline(Color4B(0, 0, 0, 255), 2);
    }
    const std::string texts[2] = {"Score: 0001234567 pt", "Score: 0007654321 pt"};
    label->setString(texts[1]);
    size_t i = 0;
    for (auto _ : state) {
        label->setString(texts[i++ & 1]);
        benchmark::DoNotOptimize(label->getContentSize());
    }
    label.reset();
    ReleasePool::getInstance().drain();
}
BENCHMARK(BM_TextLabelSetString)->Arg(0)->Arg(1)->ArgName("outline");

void BM_ParticleEmitterFrame(benchmark::State& state) {
    ParticleConfig config;
    config.maxParticles = 500;
    config.emissionRate = 1000.0f; // refills what dies, so 500 stay alive
    config.life = 1.0f;
    config.lifeVariance = 0.2f;
    config.speedVariance = 30.0f;
    config.gravity = Vec2(0.0f, -100.0f);
    config.startRotationVariance = 180.0f;
    config.rotationPerSecond = 90.0f;
    config.endSize = 4.0f;
    config.positionType = static_cast<ParticlePositionType>(state.range(0));
    RefPtr<ParticleEmitter> emitter = ParticleEmitter::createWithConfig(config);
    emitter->setPosition(360.0f, 640.0f);
    for (int i = 0; i < 120; ++i) {
        emitter->update(1.0f / 60.0f);
    }
    Renderer renderer;
    for (auto _ : state) {
        emitter->update(1.0f / 60.0f);
        renderer.beginFrame();
        emitter->visit(renderer, AffineTransform::identity());
        benchmark::DoNotOptimize(renderer.getCommands().data());
    }
    state.counters["particles"] = emitter->getParticleCount();
    emitter.reset();
    ReleasePool::getInstance().drain();
}
BENCHMARK(BM_ParticleEmitterFrame)
    ->Arg(static_cast<int>(ParticlePositionType::Free))
    ->Arg(static_cast<int>(ParticlePositionType::Relative))
    ->ArgName("relative");

} // namespace
