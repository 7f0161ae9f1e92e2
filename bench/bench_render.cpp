// Offscreen frame cost of a busy scene, and the cost of building many labels.
// BM_FirstFrame900Labels/1 draws them from the shared glyph atlas, /0 each from a texture of
// its own (what text the atlas cannot take still does).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <string>

#include "engine/backend/sdl/SdlView.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"

using namespace eng;

namespace {

const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

RefPtr<Texture2D> makeTexture(int w, int h, Uint8 r, Uint8 g, Uint8 b) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 200));
    return Texture2D::createWithSurface(s, "bench" + std::to_string(r));
}

SdlView* startView() {
    Director::purge();
    SdlViewOptions o;
    o.offscreen = true;
    SdlView* v = SdlView::create(o);
    if (v) Director::getInstance()->setOpenGLView(v);
    return v;
}

void BM_Frame1000Sprites500Labels(benchmark::State& state) {
    SdlView* v = startView();
    if (!v) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    RefPtr<Texture2D> tex[3] = {makeTexture(48, 48, 255, 0, 0), makeTexture(32, 64, 0, 255, 0),
                                makeTexture(64, 32, 0, 0, 255)};
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(30, 30, 60, 255)));
    unsigned seed = 7;
    auto rnd = [&seed](int n) { return int((seed = seed * 1103515245u + 12345u) >> 16) % n; };
    for (int i = 0; i < 1000; ++i) {
        auto* s = Sprite::createWithTexture(tex[rnd(3)].get());
        s->setPosition(Vec2(float(rnd(768)), float(rnd(1024))));
        s->setRotation(float(rnd(360)));
        s->setOpacity(uint8_t(128 + rnd(128)));
        scene->addChild(s);
    }
    for (int i = 0; i < 500; ++i) {
        auto* l = Label::createWithTTF("Word " + std::to_string(i), kFont, 18.f + float(rnd(20)));
        l->setPosition(Vec2(float(rnd(768)), float(rnd(1024))));
        scene->addChild(l);
    }
    Director* d = Director::getInstance();
    d->runWithScene(scene);
    d->mainLoop();  // uploads textures and renders the labels once
    Color4B px;
    for (auto _ : state) {
        d->mainLoop();
        v->readPixel(0, 0, px);  // waits until the GPU has finished the frame
        benchmark::DoNotOptimize(px);
    }
    state.SetLabel(v->rendererName());
    Director::purge();
}
BENCHMARK(BM_Frame1000Sprites500Labels)->Unit(benchmark::kMillisecond);

void BM_Build900Labels(benchmark::State& state) {
    Label::openFont(kFont, 24);
    int round = 0;
    for (auto _ : state) {
        RefPtr<Node> root(Node::create());
        for (int i = 0; i < 900; ++i) {
            auto* l = Label::createWithTTF(std::to_string(round) + " level " + std::to_string(i), kFont, 24);
            benchmark::DoNotOptimize(l->getTexture());
            root->addChild(l);
        }
        state.PauseTiming();
        root.reset();
        AutoreleasePool::current().clear();
        ++round;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Build900Labels)->Unit(benchmark::kMillisecond);

// A level list's worth of new labels (numbers and single letters) made and drawn in one frame,
// until the GPU has it: what a screen's text costs as it is entered.
void BM_FirstFrame900Labels(benchmark::State& state) {
    SdlView* v = startView();
    if (!v) return state.SkipWithError("no offscreen renderer");
    Label::setAtlasEnabled(state.range(0) != 0);
    Director* d = Director::getInstance();
    Color4B px;
    int round = 0;
    for (auto _ : state) {
        Scene* scene = Scene::create();
        for (int i = 0; i < 900; ++i) {
            std::string text =
                i % 9 == 0 ? std::to_string(i / 9 + 1) : std::string(1, char('A' + (i + round) % 26));
            auto* l = Label::createWithTTF(text, kFont, i % 9 == 0 ? 24.f : 30.f);
            l->setPosition(Vec2(float(20 + (i % 30) * 25), float(20 + (i / 30) * 33)));
            scene->addChild(l);
        }
        d->replaceScene(scene);
        d->mainLoop();
        v->readPixel(0, 0, px);
        benchmark::DoNotOptimize(px);
        ++round;
    }
    Label::setAtlasEnabled(true);
    Director::purge();
}
BENCHMARK(BM_FirstFrame900Labels)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// A dictionary's page of text: one label of 2000 characters wrapped at 600 points, made and
// drawn in one frame (/1 from the glyph atlas, /0 from a texture of its own).
void BM_FirstFrameParagraph(benchmark::State& state) {
    SdlView* v = startView();
    if (!v) return state.SkipWithError("no offscreen renderer");
    Label::setAtlasEnabled(state.range(0) != 0);
    std::string text;
    for (int i = 0; text.size() < 2000; ++i)
        text += (i % 7 ? "word " : "Definition: ") + std::to_string(i) + (i % 5 ? ", " : ". ");
    Director* d = Director::getInstance();
    Color4B px;
    int round = 0;
    for (auto _ : state) {
        Scene* scene = Scene::create();
        auto* l = Label::createWithTTF(std::to_string(round++) + text, kFont, 24, Size(600, 0));
        l->setPosition(Vec2(384, 512));
        scene->addChild(l);
        d->replaceScene(scene);
        d->mainLoop();
        v->readPixel(0, 0, px);
        benchmark::DoNotOptimize(px);
    }
    Label::setAtlasEnabled(true);
    Director::purge();
}
BENCHMARK(BM_FirstFrameParagraph)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
