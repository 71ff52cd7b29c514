// What a screen of sprites costs the renderer each frame: visiting 2,000 sprites, building
// their quads and splitting them into batches (the silent backend counts the draw calls
// the GL backend would make). Two cases: every sprite from one atlas (one call), and every
// fourth sprite from a second atlas (the worst order for batching, as drawn).
#include "engine/core/ReleasePool.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int kSprites = 2000;
constexpr int kFramesPerAtlas = 16;

// An atlas of 16 frames of 64 × 64 in a 256 × 256 texture.
std::vector<SpriteFrame*> makeAtlas() {
    Texture* texture = Texture::create(256, 256, std::vector<uint8_t>(256 * 256 * 4, 200));
    std::vector<SpriteFrame*> frames;
    for (int i = 0; i < kFramesPerAtlas; ++i) {
        SpriteFrame* frame =
            SpriteFrame::create(texture, Rect((i % 4) * 64.0f, (i / 4) * 64.0f, 60, 60), false,
                                Vec2(1, -1), Size(64, 64));
        frame->retain();
        frames.push_back(frame);
    }
    return frames;
}

// A board-like screen: 2,000 sprites on a grid, each moved, some turned, scaled or faded.
Node* buildScreen(const std::vector<SpriteFrame*>& first, const std::vector<SpriteFrame*>& second,
                  int secondEvery) {
    Node* root = Node::create();
    for (int i = 0; i < kSprites; ++i) {
        const bool fromSecond = secondEvery > 0 && i % secondEvery == secondEvery - 1;
        const std::vector<SpriteFrame*>& frames = fromSecond ? second : first;
        Sprite* sprite = Sprite::createFromFrame(frames[static_cast<size_t>(i) % frames.size()]);
        sprite->setPosition(static_cast<float>(i % 40) * 18.0f, static_cast<float>(i / 40) * 25.0f);
        sprite->setRotation(static_cast<float>(i % 7) * 5.0f);
        sprite->setScale(0.3f + static_cast<float>(i % 3) * 0.05f);
        sprite->setOpacity(static_cast<uint8_t>(155 + i % 100));
        root->addChild(sprite);
    }
    root->retain();
    return root;
}

void run(benchmark::State& state, int secondEvery) {
    const std::vector<SpriteFrame*> first = makeAtlas();
    const std::vector<SpriteFrame*> second = makeAtlas();
    Node* root = buildScreen(first, second, secondEvery);
    ReleasePool::getInstance().drain();
    Renderer renderer;
    SilentBackend backend;
    renderer.setBackend(&backend);
    for (auto _ : state) {
        renderer.beginFrame();
        root->visit(renderer, AffineTransform::identity());
        renderer.endFrame();
        benchmark::DoNotOptimize(renderer.getDrawCalls());
    }
    state.counters["draw_calls"] = static_cast<double>(renderer.getDrawCalls());
    state.counters["quads"] = static_cast<double>(renderer.getCommands().size());
    state.SetItemsProcessed(state.iterations() * kSprites);
    root->release();
    for (const std::vector<SpriteFrame*>* frames : {&first, &second}) {
        for (SpriteFrame* frame : *frames) {
            frame->release();
        }
    }
}

void spritesFromOneAtlas(benchmark::State& state) {
    run(state, 0);
}

void spritesEveryFourthFromASecondAtlas(benchmark::State& state) {
    run(state, 4);
}

} // namespace

BENCHMARK(spritesFromOneAtlas)->Unit(benchmark::kMicrosecond);
BENCHMARK(spritesEveryFourthFromASecondAtlas)->Unit(benchmark::kMicrosecond);
