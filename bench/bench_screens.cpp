// Every screen through the real renderer, offscreen at 768 x 1024:
// - FirstVisit/NAME: building the screen and drawing its first frame in a process that
//   has shown only the screen before it, which had the next screens' images decoded
//   and uploaded (as the game does); nothing else decoded, uploaded or opened before;
//   FirstVisit starts from a fresh install (no pixel cache on disk), so the screen
//   before also decodes them once;
// - OnDiskVisit/NAME: nothing in memory and nothing readied, the pixel cache on disk;
// - UndecodedVisit/NAME: nothing anywhere: the screen decodes every image it shows;
// - Steady/NAME: a settled frame of it, timed side by side with a raw SDL2 floor that
//   sends the same merged batches (same textures, vertices and pixels) straight to
//   SDL_RenderGeometry; counters give the floor, the ratio and the batches a frame;
// - ScrolledList/REGION: the most batches in any frame while a fully solved region's
//   list (its largest stage open) scrolls from top to bottom;
// - ExtraWordsPopup/100: the same for the extra-words popup with 100 words, scrolled.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ExtraWords.h"
#include "MapSubView.h"
#include "engine/backend/headless/HeadlessDriver.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/backend/sdl/SdlView.h"
#include "engine/core/Director.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/TextureCache.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "engine/services/UserDefault.h"
#include "model/GameGlobals.h"
#include "model/LevelData.h"
#include "model/StoreKeys.h"
#include "rules/ProgressionRules.h"
#include "ui/ScreenImages.h"
#include "ui/ScreenRegistry.h"

using namespace eng;
using Clock = std::chrono::steady_clock;

namespace {

struct Stage {
    std::unique_ptr<HeadlessDriver> driver;
    SdlView* view = nullptr;
    SdlRenderer* renderer = nullptr;
    std::string pixels;
};

// One driver and one offscreen view for the whole run, the progress of a player well
// into the game (every region open, the last region's list, a level of it).
Stage& stage() {
    static Stage s = [] {
        Stage st;
        Log::setTerminalLevel(LogLevel::Error);
        st.driver = std::make_unique<HeadlessDriver>();
        static const std::string data =
            (std::filesystem::temp_directory_path() / "la_bench_screens").string();
        std::filesystem::create_directories(data);
        FileUtils::getInstance()->addSearchPath(LA_RESOURCES_DIR);
        UserDefault* store = UserDefault::getInstance();
        store->setDataDirectory(data);
        for (int n = 1; n <= 1000; ++n) store->setBoolForKey(keys::isLevelUnlock(n), true);
        for (int r = 0; r < 10; ++r) store->setBoolForKey(keys::isMapUnlock(r), true);
        store->setBoolForKey(keys::IsHintEnable, true);
        store->setIntegerForKey(keys::CurrentSelectedLevel, 981);
        store->setIntegerForKey(keys::CurrentSelectedSubLavel, 9);
        store->setIntegerForKey(keys::CurrentSelectedWhichView, 9);
        whichView = 9;
        subLavel = 9;
        whichLevel = 981;
        LevelData::preload();  // parsed at launch, before any screen
        // Decoded pixels are kept on disk as the game keeps them.
        st.pixels = data + "/pixels";
        std::filesystem::create_directories(st.pixels);
        TextureCache::getInstance()->setPixelCacheDirectory(st.pixels);
        SdlViewOptions o;
        o.offscreen = true;
        o.width = 768;
        o.height = 1024;
        st.view = SdlView::create(o);
        if (st.view) {
            st.driver->director()->setOpenGLView(st.view);
            st.renderer = dynamic_cast<SdlRenderer*>(&st.view->renderer());
        }
        return st;
    }();
    return s;
}

void finishFrame(SdlView* v) {
    Color4B px;
    v->readPixel(0, 0, px);  // waits until the GPU has drawn the frame
    benchmark::DoNotOptimize(px);
}

void show(const std::string& name) {
    Director* d = Director::getInstance();
    d->replaceScene(createSceneByName(name));
    d->mainLoop();
}

// The screen a player comes from: the first that lists `name` among its next screens.
std::string screenBefore(const std::string& name) {
    for (const std::string& s : sceneNames())
        for (const std::string& n : screensAfter(s))
            if (n == name) return s;
    return {};
}

enum class Before {
    Preloaded,  // a fresh install: the screen before readied its images (decoded once, kept on disk)
    OnDisk,     // nothing in memory, nothing readied, the pixel cache of earlier runs on disk
    Nothing,    // nothing anywhere: every image decoded as the screen is built
};

void visit(benchmark::State& state, const std::string& name, Before before) {
    Stage& st = stage();
    if (!st.view) return state.SkipWithError("no offscreen renderer");
    const std::string previous = screenBefore(name);
    for (auto _ : state) {
        state.PauseTiming();
        // An empty scene, then nothing cached: no image decoded, no texture, no font.
        Director::getInstance()->replaceScene(Scene::create());
        Director::getInstance()->mainLoop();
        AutoreleasePool::current().clear();
        st.renderer->releaseTextures();
        TextureCache::getInstance()->removeAllTextures();
        Label::clearFontCache();
        if (before != Before::OnDisk) {
            std::filesystem::remove_all(st.pixels);
            std::filesystem::create_directories(st.pixels);
        }
        if (before == Before::Preloaded) {
            // What entering the screen before does; its frames give the worker its time.
            // The first screen's images: what the game starts before it opens its window.
            if (previous.empty())
                TextureCache::getInstance()->preload(screenImages(name));
            else
                preloadScreensAfter(previous);
            while (!TextureCache::getInstance()->preloadIdle()) Director::getInstance()->mainLoop();
        }
        state.ResumeTiming();
        show(name);
        finishFrame(st.view);
    }
    if (before == Before::Preloaded) state.SetLabel(previous.empty() ? "first screen" : "after " + previous);
}

void firstVisit(benchmark::State& state, const std::string& name) { visit(state, name, Before::Preloaded); }
void onDiskVisit(benchmark::State& state, const std::string& name) { visit(state, name, Before::OnDisk); }
void undecodedVisit(benchmark::State& state, const std::string& name) { visit(state, name, Before::Nothing); }

constexpr int kSteadyFrames = 150;

struct Batch {
    SDL_Texture* tex;
    SDL_BlendMode blend;
    std::vector<SDL_Vertex> verts;
    std::vector<int> idx;
};

void steady(benchmark::State& state, const std::string& name) {
    Stage& st = stage();
    if (!st.view) return state.SkipWithError("no offscreen renderer");
    show(name);
    // Entrances over, labels rasterised, textures uploaded; the splash only 1 s, as it
    // leaves for the menu by itself after 5 (the frames below are 2.5 s of game time).
    st.driver->stepSeconds(name == "SplashScreen" ? 1 : 3);
    Director* d = Director::getInstance();
    std::vector<Batch> frame;
    st.renderer->onGeometry = [&](SDL_Texture* t, SDL_BlendMode m, const std::vector<SDL_Vertex>& v,
                                  const std::vector<int>& i) {
        frame.push_back({t, m, v, i});
    };
    d->mainLoop();
    finishFrame(st.view);
    st.renderer->onGeometry = nullptr;
    SDL_Renderer* r = st.renderer->sdl();
    double engine = 0, floor = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        d->mainLoop();
        finishFrame(st.view);
        auto t1 = Clock::now();
        // The floor: the same calls, straight to SDL, onto the same target.
        if (st.renderer->beforeBegin) st.renderer->beforeBegin();
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (const Batch& b : frame) {
            if (b.tex) SDL_SetTextureBlendMode(b.tex, b.blend);
            SDL_RenderGeometry(r, b.tex, b.verts.data(), int(b.verts.size()), b.idx.data(),
                               int(b.idx.size()));
        }
        if (st.renderer->afterEnd) st.renderer->afterEnd();
        finishFrame(st.view);
        auto t2 = Clock::now();
        engine += std::chrono::duration<double>(t1 - t0).count();
        floor += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    const double n = double(state.iterations());
    state.counters["batches"] = double(frame.size());
    state.counters["floor_ms"] = floor / n * 1e3;
    state.counters["ratio"] = floor > 0 ? engine / floor : 0;
}

// Frames while `list` scrolls from its top to its bottom: the most batches any one drew.
int mostBatchesScrolling(ScrollView* list) {
    Stage& st = stage();
    Director* d = Director::getInstance();
    int frameBatches = 0, most = 0;
    st.renderer->onGeometry = [&](SDL_Texture*, SDL_BlendMode, const std::vector<SDL_Vertex>&,
                                  const std::vector<int>&) { ++frameBatches; };
    const float top = list->getContentSize().height - list->getInnerContainerSize().height;
    constexpr int kSteps = 60;
    for (int i = 0; i <= kSteps; ++i) {
        list->setInnerContainerPosition(Vec2(0, top + (0 - top) * float(i) / float(kSteps)));
        frameBatches = 0;
        d->mainLoop();
        most = std::max(most, frameBatches);
    }
    finishFrame(st.view);
    st.renderer->onGeometry = nullptr;
    return most;
}

void scrolledList(benchmark::State& state, int region) {
    Stage& st = stage();
    if (!st.view) return state.SkipWithError("no offscreen renderer");
    // The region's largest stage open: the most buttons, numbers and letters in view.
    int open = 0;
    for (int k = 0; k < 10; ++k)
        if (progression::stageSize(k) >= progression::stageSize(open)) open = k;
    whichView = region;
    subLavel = open;
    whichLevel = progression::firstLevelOfStage(region, open);
    int most = 0;
    for (auto _ : state) {
        show("MapSubView");
        st.driver->stepSeconds(3);  // the stage's buttons popped in
        MapSubView* list = nullptr;
        for (Node* c : Director::getInstance()->getRunningScene()->getChildren())
            if ((list = dynamic_cast<MapSubView*>(c))) break;
        if (!list) return state.SkipWithError("no level list");
        most = mostBatchesScrolling(list->getList());
    }
    whichView = 9;
    subLavel = 9;
    whichLevel = 981;
    state.counters["batches"] = double(most);
}

void extraWordsPopup(benchmark::State& state) {
    Stage& st = stage();
    if (!st.view) return state.SkipWithError("no offscreen renderer");
    // 100 different words of 3 to 8 letters, as a long session might find.
    std::vector<std::string> words;
    for (int i = 0; i < 100; ++i) {
        std::string w;
        for (int k = 0; k < 3 + i % 6; ++k) w += char('A' + (i * 7 + k * 11 + i / 26) % 26);
        words.push_back(w);
    }
    int most = 0;
    for (auto _ : state) {
        Scene* scene = Scene::create();
        ExtraWords* popup = ExtraWords::create();
        scene->addChild(popup, 5000, 5000);
        popup->setWords(words);
        Director::getInstance()->replaceScene(scene);
        st.driver->stepSeconds(1);
        if (!popup->getWordScroll()) return state.SkipWithError("100 words did not scroll");
        most = mostBatchesScrolling(popup->getWordScroll());
    }
    state.counters["batches"] = double(most);
}

}  // namespace

int main(int argc, char** argv) {
    for (int region = 0; region < 10; ++region)
        benchmark::RegisterBenchmark(("ScrolledList/" + std::to_string(region + 1)).c_str(), scrolledList,
                                     region)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    benchmark::RegisterBenchmark("ExtraWordsPopup/100", extraWordsPopup)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    for (const std::string& name : sceneNames()) {
        benchmark::RegisterBenchmark(("FirstVisit/" + name).c_str(), firstVisit, name)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
        benchmark::RegisterBenchmark(("OnDiskVisit/" + name).c_str(), onDiskVisit, name)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
        benchmark::RegisterBenchmark(("UndecodedVisit/" + name).c_str(), undecodedVisit, name)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
        benchmark::RegisterBenchmark(("Steady/" + name).c_str(), steady, name)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(kSteadyFrames);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Director::purge();
    return 0;
}
