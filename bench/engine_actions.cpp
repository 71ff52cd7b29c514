// The engine's per-frame floor for actions: 1,000 running actions stepped one frame.
#include "engine/action/Actions.h"
#include "engine/core/ReleasePool.h"
#include "engine/scene/Node.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Long enough that no action ends however many frames the benchmark runs, so every
// iteration steps all 1,000.
constexpr float kLong = 1.0e7f;

// One node per action, a third each of a move, a scale-then-fade sequence and a spin
// repeated for ever (which rolls into a new round every 60 frames).
void thousandRunningActions(benchmark::State& state) {
    constexpr int kActions = 1000;
    ActionManager manager;
    std::vector<Node*> nodes;
    nodes.reserve(kActions);
    for (int i = 0; i < kActions; ++i) {
        Node* node = Node::create();
        node->retain();
        nodes.push_back(node);
        Action* action = nullptr;
        switch (i % 3) {
        case 0:
            action = MoveBy::create(kLong, Vec2(100.0f, 50.0f));
            break;
        case 1:
            action = Sequence::create({ScaleTo::create(kLong, 1.2f), FadeTo::create(kLong, 0)});
            break;
        default:
            action = RepeatForever::create(RotateBy::create(1.0f, 360.0f));
            break;
        }
        manager.addAction(action, node, false);
    }
    ReleasePool::getInstance().drain();
    for (auto _ : state) {
        manager.update(1.0f / 60.0f);
    }
    state.counters["actions"] = static_cast<double>(manager.getNumberOfRunningActions());
    manager.removeAllActions();
    for (Node* node : nodes) {
        node->release();
    }
}
BENCHMARK(thousandRunningActions);

} // namespace
