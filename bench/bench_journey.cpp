// The level list: building a region's hundred buttons (about 900 labels) and a steady
// frame of it once its stage has popped in, to set beside the puzzle's frame.
#include "BenchSetup.h"
#include "MapSubView.h"
#include "MapView.h"
#include "engine/services/UserDefault.h"
#include "model/GameGlobals.h"
#include "model/LevelData.h"
#include "model/StoreKeys.h"

using namespace eng;

namespace {

// The last region with every level unlocked and its largest stage open: the most the
// list ever shows.
void prepare(HeadlessDriver&) {
    bench::useDataDirectory("la_bench_journey");
    UserDefault* store = UserDefault::getInstance();
    for (int n = 1; n <= 1000; ++n) store->setBoolForKey(keys::isLevelUnlock(n), true);
    for (int r = 0; r < 10; ++r) store->setBoolForKey(keys::isMapUnlock(r), true);
    whichView = 9;
    subLavel = 9;
    whichLevel = 981;
    LevelData::preload();
}

}  // namespace

static void BM_BuildLevelList(benchmark::State& state) {
    HeadlessDriver d;
    prepare(d);
    for (auto _ : state) {
        Scene* s = MapSubView::createScene();
        benchmark::DoNotOptimize(s);
        AutoreleasePool::current().clear();
    }
}
BENCHMARK(BM_BuildLevelList)->Unit(benchmark::kMillisecond);

static void BM_LevelListFrameOffscreen(benchmark::State& state) {
    HeadlessDriver d;
    prepare(d);
    if (!bench::attachOffscreenView(d, state)) return;
    d.runScene(MapSubView::createScene());
    d.stepSeconds(2);  // the stage's buttons have popped in; the labels are rasterised
    for (auto _ : state) d.director()->mainLoop();
}
BENCHMARK(BM_LevelListFrameOffscreen)->Unit(benchmark::kMillisecond);

static void BM_WorldMapFrameOffscreen(benchmark::State& state) {
    HeadlessDriver d;
    prepare(d);
    if (!bench::attachOffscreenView(d, state)) return;
    d.runScene(MapView::createScene());
    d.stepSeconds(1);
    for (auto _ : state) d.director()->mainLoop();
}
BENCHMARK(BM_WorldMapFrameOffscreen)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
