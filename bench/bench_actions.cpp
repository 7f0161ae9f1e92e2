// Cost of one frame of the action manager with many moving nodes.
#include <benchmark/benchmark.h>

#include "engine/backend/headless/HeadlessDriver.h"
#include "engine/core/Actions.h"

using namespace eng;

static void BM_ActionStep(benchmark::State& state) {
    HeadlessDriver d;
    Scene* s = Scene::create();
    d.runScene(s);
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        Node* node = Node::create();
        s->addChild(node);
        // One cycle lasts 1.5 s, or 90 updates; its moves cancel and its scale returns to 1, so
        // values stay bounded however many iterations run.
        node->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(0.5f, {10, 0}), EaseBackOut::create(ScaleTo::create(0.25f, 1.2f)),
                             MoveBy::create(0.5f, {-10, 0}), ScaleTo::create(0.25f, 1.0f), nullptr)));
    }
    // Calls the manager directly, which leaves scene traversal and drawing out of the timing.
    for (auto _ : state) d.director()->getActionManager()->update(1.0f / 60);
    // Counts one item per node per update, so the rate reads as node updates per second.
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ActionStep)->Arg(10000)->Unit(benchmark::kMillisecond);

static void BM_HeadlessFrame(benchmark::State& state) {
    HeadlessDriver d;
    Scene* s = Scene::create();
    d.runScene(s);
    for (int i = 0; i < 2000; ++i) {
        Node* node = Node::create();
        // Seven z orders are interleaved, so the order of insertion differs from the drawing
        // order.
        s->addChild(node, i % 7);
        node->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    }
    for (auto _ : state) d.director()->mainLoop();
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
