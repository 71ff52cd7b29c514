// The engine's per-frame floor: visiting a tree of 1,000 transformed nodes (as drawn, with
// every node turned, and as walked by a stage that draws nothing), and a ticker with 500
// updates.
#include "engine/core/ReleasePool.h"
#include "engine/core/Stage.h"
#include "engine/core/Ticker.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>

namespace {

// A root, 10 groups, 100 rows and 900 cells (1,011 nodes), every level moved, scaled or
// turned, with mixed z-orders so sorting is exercised too.
Node* buildTree(bool turnCells = false) {
    Node* root = Node::create();
    for (int g = 0; g < 10; ++g) {
        Node* group = Node::create();
        group->setPosition(static_cast<float>(g * 70), 100.0f);
        group->setRotation(static_cast<float>(g));
        root->addChild(group, g % 3);
        for (int r = 0; r < 10; ++r) {
            Node* row = Node::create();
            row->setPosition(0.0f, static_cast<float>(r * 70));
            row->setScale(0.9f, 1.1f);
            group->addChild(row);
            for (int c = 0; c < 9; ++c) {
                Node* cell = Node::create();
                cell->setContentSize(Size(70, 70));
                cell->setAnchorPoint(Vec2(0.5f, 0.5f));
                cell->setPosition(static_cast<float>(c * 70), 0.0f);
                if (turnCells) {
                    cell->setRotation(static_cast<float>(5 + c * 10));
                }
                row->addChild(cell, (c * 7) % 5);
            }
        }
    }
    return root;
}

void visitThousandNodes(benchmark::State& state) {
    Node* root = buildTree();
    root->retain();
    ReleasePool::getInstance().drain();
    Renderer renderer;
    SilentBackend backend;
    renderer.setBackend(&backend);
    for (auto _ : state) {
        renderer.beginFrame();
        root->visit(renderer, AffineTransform::identity());
        renderer.endFrame();
        benchmark::DoNotOptimize(renderer.getVisitCount());
    }
    state.counters["nodes"] = static_cast<double>(renderer.getVisitCount());
    root->release();
}
BENCHMARK(visitThousandNodes);

// Every node turned: what a frame of the desktop pays per node for its transform.
void visitThousandTurnedNodes(benchmark::State& state) {
    Node* root = buildTree(true);
    root->retain();
    ReleasePool::getInstance().drain();
    Renderer renderer;
    SilentBackend backend;
    renderer.setBackend(&backend);
    for (auto _ : state) {
        renderer.beginFrame();
        root->visit(renderer, AffineTransform::identity());
        renderer.endFrame();
        benchmark::DoNotOptimize(renderer.getVisitCount());
    }
    root->release();
}
BENCHMARK(visitThousandTurnedNodes);

// The frame of a stage that draws nothing, on a still tree and on one where a cell changes
// its z-order every frame (the walk descends only to it).
void walkThousandNodesWithoutDrawing(benchmark::State& state) {
    Node* root = buildTree();
    root->retain();
    ReleasePool::getInstance().drain();
    Node* cell = root->getChildren()[3]->getChildren()[4]->getChildren()[5];
    const bool reorder = state.range(0) != 0;
    int z = 0;
    for (auto _ : state) {
        if (reorder) {
            cell->setLocalZOrder(++z % 5);
        }
        root->visitWithoutDrawing();
    }
    benchmark::DoNotOptimize(root->getChildren().data());
    root->release();
}
BENCHMARK(walkThousandNodesWithoutDrawing)->Arg(0)->Arg(1);

void tickerFiveHundredUpdates(benchmark::State& state) {
    Ticker ticker;
    static int targets[500];
    int sum = 0;
    for (int i = 0; i < 500; ++i) {
        ticker.scheduleUpdate(&targets[i], i % 7, [&sum](float) { ++sum; });
    }
    for (auto _ : state) {
        ticker.update(1.0f / 60.0f);
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(tickerFiveHundredUpdates);

} // namespace
