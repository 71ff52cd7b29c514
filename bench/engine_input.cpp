// What a touch costs the input router before any listener hears it: ranking the listeners
// in drawing order, on a scene of 1,000 nodes with 20 touch listeners spread over it (the
// size of a level screen with its board, bars and buttons).
#include "engine/core/ReleasePool.h"
#include "engine/core/Stage.h"
#include "engine/event/InputRouter.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>

namespace {

// 10 groups of 10 rows of 9 cells under the scene (1,001 nodes besides it), mixed and
// negative z-orders; a listener on every 50th node, so they sit at every depth.
void touchRankingOverAThousandNodes(benchmark::State& state) {
    Stage& stage = Stage::getInstance();
    stage.reset();
    stage.setDrawingEnabled(false);
    Scene* scene = Scene::create();
    int count = 0;
    int heard = 0;
    auto maybeListen = [&count, &heard](Node* node) {
        if (++count % 50 != 0) {
            return;
        }
        TouchListener* listener = TouchListener::create();
        listener->onTouchBegan = [&heard](Touch*, InputEvent*) {
            ++heard;
            return false; // nobody claims: every listener hears every press
        };
        Stage::getInstance().getInputRouter().addTouchListener(listener, node);
    };
    for (int g = 0; g < 10; ++g) {
        Node* group = Node::create();
        scene->addChild(group, g % 3 - 1);
        maybeListen(group);
        for (int r = 0; r < 10; ++r) {
            Node* row = Node::create();
            group->addChild(row, r % 2);
            maybeListen(row);
            for (int c = 0; c < 9; ++c) {
                Node* cell = Node::create();
                row->addChild(cell, (c * 7) % 5 - 2);
                maybeListen(cell);
            }
        }
    }
    stage.runWithScene(scene);
    stage.drawFrame(1.0f / 60.0f);
    InputRouter& router = stage.getInputRouter();
    for (auto _ : state) {
        router.queueTouch(TouchPhase::Began, Vec2(100.0f, 100.0f));
        router.deliverPending(scene);
    }
    state.counters["listeners"] =
        benchmark::Counter(static_cast<double>(heard) / static_cast<double>(state.iterations()));
    stage.reset();
    ReleasePool::getInstance().drain();
}
BENCHMARK(touchRankingOverAThousandNodes);

} // namespace
