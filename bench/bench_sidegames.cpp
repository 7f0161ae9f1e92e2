// The side games' hot spots: the day's sudoku, generated inside the scene's build, and
// one frame of the bonus wheel while it spins (pointer ticks convert eight dots a frame).
#include "BenchSetup.h"
#include "FortuneWheel.h"
#include "Sudoku.h"
#include "engine/backend/headless/HeadlessDriver.h"
#include "engine/services/Clock.h"
#include "engine/services/Random.h"
#include "rules/SudokuGenerator.h"

using namespace eng;

namespace {
float random01() { return Random::random01(); }

}  // namespace

// The generator alone: diagonal boxes, backtracking, 40 holes.
static void BM_SudokuGenerate(benchmark::State& state) {
    sudoku::SudokuGenerator g(&random01);
    for (auto _ : state) {
        g.fillValues();
        benchmark::DoNotOptimize(g.board);
    }
}
BENCHMARK(BM_SudokuGenerate)->Unit(benchmark::kMicrosecond);

// The whole first visit of a day: build, generate, store and flush.
static void BM_SudokuFirstVisitOfADay(benchmark::State& state) {
    HeadlessDriver d;
    bench::useDataDirectory("la_bench_sudoku", true);
    int day = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Clock::setVirtual(*Clock::parseLocal("2026-01-01T09:00:00") + 86400LL * (day++ % 3000));
        state.ResumeTiming();
        Scene* s = Sudoku::createScene();
        benchmark::DoNotOptimize(s);
        AutoreleasePool::current().clear();
    }
}
BENCHMARK(BM_SudokuFirstVisitOfADay)->Unit(benchmark::kMillisecond);

static void BM_WheelSpinFrame(benchmark::State& state) {
    HeadlessDriver d;
    bench::useDataDirectory("la_bench_wheel", true);
    d.runScene(FortuneWheel::createScene());
    d.step(2);
    auto* wheel = d.findAll<FortuneWheel>().front();
    d.tap(Vec2(384, 124));
    for (auto _ : state) {
        // A spin lasts some 330 frames, so the 100 measured stay inside it.
        if (wheel->isStopped()) state.SkipWithError("the wheel stopped");
        d.director()->mainLoop();
    }
}
BENCHMARK(BM_WheelSpinFrame)->Unit(benchmark::kMicrosecond)->Iterations(100);

BENCHMARK_MAIN();
