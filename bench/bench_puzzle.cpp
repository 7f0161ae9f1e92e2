// Building the puzzle scene for a large level (20 words, 8 letters) and one frame of it.
#include "BenchSetup.h"
#include "PlayAreaWord.h"
#include "engine/services/UserDefault.h"
#include "model/LevelData.h"

using namespace eng;

namespace {
const int kLargeLevel = 980;  // 8 letters, 20 words

void prepare(HeadlessDriver&) {
    bench::useDataDirectory("la_bench_puzzle");
    UserDefault::getInstance()->setBoolForKey("isHintEnable", true);
    UserDefault::getInstance()->setIntegerForKey("currentSelectedLevel", kLargeLevel);
    UserDefault::getInstance()->setIntegerForKey("currentSelectedSubLavel", 7);
    UserDefault::getInstance()->setIntegerForKey("currentSelectedWhichView", 9);
}
}  // namespace

// Both content files parsed inside the timing, as on a cold start.
static void BM_BuildPuzzleCold(benchmark::State& state) {
    HeadlessDriver d;
    prepare(d);
    for (auto _ : state) {
        LevelData::reset();
        Scene* s = PlayAreaWord::createScene();
        benchmark::DoNotOptimize(s);
        AutoreleasePool::current().clear();
    }
}
BENCHMARK(BM_BuildPuzzleCold)->Unit(benchmark::kMillisecond);

// Files already parsed: what every later visit of a level costs.
static void BM_BuildPuzzleWarm(benchmark::State& state) {
    HeadlessDriver d;
    prepare(d);
    LevelData::preload();
    for (auto _ : state) {
        Scene* s = PlayAreaWord::createScene();
        benchmark::DoNotOptimize(s);
        AutoreleasePool::current().clear();
    }
}
BENCHMARK(BM_BuildPuzzleWarm)->Unit(benchmark::kMillisecond);

static void BM_PuzzleFrameHeadless(benchmark::State& state) {
    HeadlessDriver d;
    prepare(d);
    d.runScene(PlayAreaWord::createScene());
    d.step(5);
    for (auto _ : state) d.director()->mainLoop();
}
BENCHMARK(BM_PuzzleFrameHeadless)->Unit(benchmark::kMillisecond);

static void BM_PuzzleFrameOffscreen(benchmark::State& state) {
    HeadlessDriver d;
    prepare(d);
    if (!bench::attachOffscreenView(d, state)) return;
    d.runScene(PlayAreaWord::createScene());
    d.step(5);
    for (auto _ : state) d.director()->mainLoop();
}
BENCHMARK(BM_PuzzleFrameOffscreen)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
