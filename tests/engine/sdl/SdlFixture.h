/*
 * Lets tests render real frames offscreen and look at single pixels. SetUp clears the director and
 * puts the temp folder on the search path; a test then calls makeView, runScene and step, in that
 * order, because step reads the picture back through the view. Images made with makePng are loaded
 * by the name it returns.
 */
#pragma once
// An offscreen SDL view on the director, a temp folder of generated images, and frame reads.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/backend/sdl/SdlView.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/TextureCache.h"
#include "engine/services/FileUtils.h"
#include "tests/support/TempDir.h"

namespace sdltest {

using namespace eng;

inline const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Pixels are stored row by row from the top, w to a row.
struct Frame {
    std::vector<Color4B> px;
    int w = 0, h = 0;
    Color4B at(int x, int y) const {
        // A point outside the picture reads as transparent black instead of indexing past the
        // vector.
        if (x < 0 || y < 0 || x >= w || y >= h) return Color4B(0, 0, 0, 0);
        return px[std::size_t(y) * std::size_t(w) + std::size_t(x)];
    }
    // A world point (y up, no design resolution) to its pixel.
    Color4B atWorld(float x, float y) const { return at(int(x), int(float(h) - y)); }
};

// Alpha is not compared; the tolerance applies to each colour channel separately.
inline bool near(Color4B a, Color4B b, int tol = 6) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

// snprintf, not string concatenation: GCC 12 warns falsely (-Wrestrict) on "(" + std::string&&.
inline std::string str(Color4B c) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "(%d,%d,%d)", c.r, c.g, c.b);
    return buf;
}

class SdlFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Drops whatever director an earlier test left, so each test starts with a new one.
        Director::purge();
        ASSERT_FALSE(dir.empty());
        FileUtils::getInstance()->addSearchPath(dir, true);
    }
    void TearDown() override {
        Director::purge();
        TextureCache::getInstance()->removeAllTextures();
        Label::clearFontCache();
    }

    // Returns null when no view could be created, and the director is then left without one. Tests
    // assert on the result before drawing.
    SdlView* makeView(int w, int h) {
        SdlViewOptions o;
        o.offscreen = true;
        o.width = w;
        o.height = h;
        view = SdlView::create(o);
        if (view) Director::getInstance()->setOpenGLView(view);
        return view;
    }

    // Writes a PNG whose pixel (x, y) (top-left origin) is fn(x, y).
    std::string makePng(const std::string& name, int w, int h, const std::function<Color4B(int, int)>& fn) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Color4B c = fn(x, y);
                // Rows are stepped by pitch, which may be larger than four bytes times the width.
                // RGBA32 means the bytes lie as r, g, b, a in memory on any machine.
                auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
            }
        std::string path = dir + "/" + name;
        EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(s);
        return name;
    }

    // Runs the main loop the given number of times but reads back only the last picture.
    Frame step(int frames = 1) {
        for (int i = 0; i < frames; ++i) Director::getInstance()->mainLoop();
        Frame f;
        EXPECT_TRUE(view->readFrame(f.px, f.w, f.h));
        return f;
    }

    Scene* runScene(Color4B background = Color4B(0, 0, 0, 255)) {
        Scene* s = Scene::create();
        // Far below the default order, so the background stays behind whatever a test adds.
        s->addChild(LayerColor::create(background), -100);
        Director::getInstance()->runWithScene(s);
        return s;
    }

    // Declared before dir, which copies its path during construction.
    TempDir temp;
    const std::string dir = temp.path;
    SdlView* view = nullptr;
};

}  // namespace sdltest
