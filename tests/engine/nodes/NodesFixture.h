/*
 * Lets a test build nodes under one scene, step the main loop by hand and check what was drawn as
 * plain numbers. The view given to the director returns a renderer that stores draw calls and
 * clips instead of showing them. The fixture keeps only raw pointers to the view and scene, so
 * recordings can be read between SetUp and TearDown and not after. The touch helpers call the
 * director directly, without a frame in between.
 */
#pragma once
// Headless director whose renderer records every batch, plus a temp dir for files.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Texture2D.h"
#include "engine/nodes/TextureCache.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Random.h"
#include "tests/support/TempDir.h"

namespace nodes_test {

struct RecordingRenderer : eng::Renderer {
    // The vertices and indices are copies, so they stay readable after the caller reuses its
    // arrays; tex is a plain pointer and keeps no texture alive.
    struct Batch {
        eng::Texture2D* tex;
        std::vector<eng::Vertex> v;
        std::vector<int> idx;
        eng::BlendFunc blend;
    };
    std::vector<Batch> batches;
    std::vector<eng::Rect> clips;
    int pops = 0;
    // Clearing at the start of a frame, not at its end, leaves the last frame's record in place
    // for the test to read.
    void beginFrame(const eng::Color4B&) override {
        batches.clear();
        clips.clear();
        pops = 0;
    }
    void drawTriangles(eng::Texture2D* t, const eng::Vertex* v, int nv, const int* idx, int ni,
                       eng::BlendFunc b) override {
        ++_drawCalls;
        batches.push_back({t, std::vector<eng::Vertex>(v, v + nv), std::vector<int>(idx, idx + ni), b});
    }
    void pushClip(const eng::Rect& r) override { clips.push_back(r); }
    void popClip() override { ++pops; }
};

class RecordingView : public eng::GLView {
public:
    RecordingRenderer rec;
    eng::Renderer& renderer() override { return rec; }
};

class NodesTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::FileUtils::getInstance()->setSearchPaths({dir});
        // A fixed seed gives each test the same random sequence, whatever ran before it.
        eng::Random::seed(7);
        {
            // adopt takes over the reference made by new; when the block ends it is dropped, and
            // the raw view pointer then relies on the director's own reference.
            auto owned = eng::RefPtr<RecordingView>::adopt(new RecordingView());
            view = owned.get();
            view->setFrameSize(768, 1024);
            eng::Director::getInstance()->setOpenGLView(view);
        }  // the director holds it
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        // The director goes before the caches its nodes draw from; view and scene must not be used
        // after this.
        eng::Director::purge();
        eng::TextureCache::getInstance()->removeAllTextures();
        eng::Label::clearFontCache();
        eng::FileUtils::getInstance()->setSearchPaths({});
    }
    RecordingRenderer& rec() { return view->rec; }
    void frames(int n) {
        for (int i = 0; i < n; ++i) eng::Director::getInstance()->mainLoop();
    }
    std::string write(const std::string& name, const std::string& text) {
        std::ofstream(dir + "/" + name, std::ios::binary) << text;
        return dir + "/" + name;
    }
    // A w x h white PNG.
    void writeImage(const std::string& name, int w, int h) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        // All bits set is opaque white in any channel order.
        SDL_FillRect(s, nullptr, 0xffffffff);
        IMG_SavePNG(s, (dir + "/" + name).c_str());
        SDL_FreeSurface(s);
    }
    static eng::Texture2D* memoryTexture(int w, int h) {
        return eng::Texture2D::createWithSurface(
            SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    }
    // Touches in world points (y up); the director takes view points (y down).
    void down(float x, float y, int id = 0) {
        // 1024 is the frame height from SetUp: world y 400 becomes view y 624.
        eng::Director::getInstance()->handleTouchBegin(id, x, 1024 - y);
    }
    void move(float x, float y, int id = 0) {
        eng::Director::getInstance()->handleTouchMove(id, x, 1024 - y);
    }
    void up(float x, float y, int id = 0) { eng::Director::getInstance()->handleTouchEnd(id, x, 1024 - y); }
    void tap(float x, float y) {
        down(x, y);
        up(x, y);
    }

    // Must stay declared before dir, which is initialised from it.
    TempDir temp;
    const std::string dir = temp.path;
    RecordingView* view = nullptr;
    eng::Scene* scene = nullptr;
};

}  // namespace nodes_test
