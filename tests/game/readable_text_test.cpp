// Letters on the game's own art, drawn by the real renderer offscreen: capitals sit in the
// middle of their tile, and white letters on every theme colour reach 3:1 contrast.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "GameFixture.h"
#include "engine/backend/sdl/SdlView.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/TextureCache.h"
#include "engine/services/FileUtils.h"
#include "model/PuzzleTables.h"
#include "ui/UiHelpers.h"

namespace {

// Undoes the sRGB curve for one 0-255 channel, because contrast is defined on linear light. A
// channel of 10 is 0.039 and takes the straight branch, 11 is 0.043 and takes the power one; 128
// comes out near 0.216, well under half.
double linear(double c) {
    c /= 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
// The three weights add up to 1, so black gives 0 and white gives 1. Alpha is ignored, so the
// colour must already be blended with whatever lies under it.
double luminance(eng::Color4B c) {
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

struct Frame {
    std::vector<eng::Color4B> px;
    int w = 0, h = 0;
    // Pixels are stored row by row, so (3, 2) in a 200-wide frame is entry 403. Nothing checks the
    // range: x and y must lie inside w and h.
    eng::Color4B at(int x, int y) const { return px[std::size_t(y) * std::size_t(w) + std::size_t(x)]; }
};

struct Box {
    // Starts inside out, so the first pixel added sets all four edges. Both ends are inclusive.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    void add(int x, int y) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    // Looking at x is enough, because add moves both axes together.
    bool empty() const { return x1 < x0; }
    double midY() const { return (y0 + y1) / 2.0; }
};

class ReadableText : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::purge();
        res = resourcesDir();
        // A fatal failure here, or the skip below, keeps the test body from running, so the tests
        // can use view without checking it for null.
        ASSERT_TRUE(std::filesystem::exists(res + "/CALIBRIB.TTF")) << "no generated resources in " << res;
        eng::FileUtils::getInstance()->addSearchPath(res + "/", true);
        eng::SdlViewOptions o;
        o.offscreen = true;
        // A 200 by 200 frame puts the art that scene() places at (100, 100) right in the middle.
        o.width = o.height = 200;
        view = eng::SdlView::create(o);
        if (!view) GTEST_SKIP() << "no offscreen renderer";
        eng::Director::getInstance()->setOpenGLView(view);
    }
    void TearDown() override {
        // Runs after a failed or skipped SetUp too. The director lets go of its scene before the
        // texture and font caches are emptied, so the next test loads its art and glyphs afresh.
        eng::Director::purge();
        eng::TextureCache::getInstance()->removeAllTextures();
        eng::Label::clearFontCache();
    }
    // A scene on a black ground holding one piece of art, scaled as the board scales it.
    eng::Sprite* scene(const std::string& art, eng::Color3B tint, float scale) {
        // Each call replaces the running scene, so a tile from an earlier call must not be used
        // again. The black layer sits at -100 to stay behind the art.
        auto* s = eng::Scene::create();
        s->addChild(eng::LayerColor::create(eng::Color4B(0, 0, 0, 255)), -100);
        eng::Director::getInstance()->runWithScene(s);
        eng::Sprite* tile = createSprite(s, art, eng::Vec2(100, 100), 0, 0);
        tile->setScale(scale);
        tile->setColor(tint);
        return tile;
    }
    Frame frame() {
        // Draws one frame and reads it back. The check is an EXPECT because a fatal assertion
        // cannot be used in a function that returns a value.
        eng::Director::getInstance()->mainLoop();
        Frame f;
        EXPECT_TRUE(view->readFrame(f.px, f.w, f.h));
        return f;
    }
    std::string res;
    eng::SdlView* view = nullptr;
};

// Where the letter changed the picture: pixels much brighter with it than without it.
Box inkOf(const Frame& with, const Frame& without, std::vector<std::pair<int, int>>* where = nullptr) {
    // Both frames must have the same size, since the first one's width and height drive the loop
    // for both.
    Box b;
    for (int y = 0; y < with.h; ++y)
        for (int x = 0; x < with.w; ++x) {
            eng::Color4B a = with.at(x, y), c = without.at(x, y);
            // White over (200, 120, 40) differs by 55 + 135 + 215 = 405 and counts; a faintly
            // blended edge pixel adds up to 120 or less and is left out.
            if (std::abs(int(a.r) - c.r) + std::abs(int(a.g) - c.g) + std::abs(int(a.b) - c.b) > 120) {
                b.add(x, y);
                if (where) where->push_back({x, y});
            }
        }
    return b;
}

}  // namespace

TEST_F(ReadableText, CapitalsSitInTheMiddleOfTheirTile) {
    // The board's tile (60 pt letter, board scale 0.8) and the wheel's highlight (80 pt × 0.89).
    struct Case {
        const char* art;
        float size, labelScale;
    };
    for (auto c : {Case{"word_box.png", 60, 1}, Case{"word_select.png", 80, 0.89f}}) {
        for (const char* letter : {"H", "E", "W", "M"}) {
            eng::Sprite* tile = scene(c.art, themeColourForStage(14), 0.8f);
            // The label is a child of the tile, so it is placed in the tile's unscaled size and
            // shrinks with it: 60 pt at 0.8 is drawn at 48.
            eng::Size bs = tile->getContentSize();
            eng::Label* l = createLabel(tile, letter, "CALIBRIB.TTF", bs.width / 2, bs.height / 2, c.size,
                                        eng::Color3B::WHITE, 0);
            l->setScale(c.labelScale);
            Frame with = frame();
            // Hidden rather than removed, so the letter is the one thing that differs between the
            // two frames.
            l->setVisible(false);
            Frame without = frame();
            Box ink = inkOf(with, without);
            ASSERT_FALSE(ink.empty()) << c.art << " " << letter;
            // The tile's visible body: its opaque pixels against the black ground.
            Box body;
            // The body is measured on the frame without the letter. A luminance of 0.03 is about
            // grey 49 of 255, so dark fringes of the art do not stretch the box.
            for (int y = 0; y < without.h; ++y)
                for (int x = 0; x < without.w; ++x)
                    if (luminance(without.at(x, y)) > 0.03) body.add(x, y);
            // These two gaps serve the message. Their difference is twice the distance between the
            // midpoints, so the 1.5 px allowed below lets the gaps differ by 3 px.
            double above = ink.y0 - body.y0, below = body.y1 - ink.y1;
            EXPECT_NEAR(ink.midY(), body.midY(), 1.5)
                << c.art << " " << letter << ": " << above << " px above the letter, " << below << " below";
        }
    }
}

TEST_F(ReadableText, BitmapFontCapitalsAreCentredOnTheirLabel) {
    auto* s = eng::Scene::create();
    s->addChild(eng::LayerColor::create(eng::Color4B(0, 0, 0, 255)), -100);
    eng::Director::getInstance()->runWithScene(s);
    eng::Label* l = createLabelWithBMFont(s, "HELM", "font.fnt", 100, 100, 30, 0);
    Frame f = frame();
    Box ink;
    // No second frame is needed here: the ground is black and the label is the only other thing
    // drawn, so whatever is lit is ink.
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x)
            if (luminance(f.at(x, y)) > 0.02) ink.add(x, y);
    ASSERT_FALSE(ink.empty());
    eng::Rect box = l->getBoundingBox();
    // The engine counts y upwards and the frame's rows run downwards, so a middle at y 120 in a
    // 200-high frame is row 80.
    double labelMid = f.h - box.getMidY();  // the label's centre in pixel rows
    EXPECT_NEAR(ink.midY(), labelMid, 1.5);
}

TEST_F(ReadableText, WhiteLettersReachThreeToOneOnEveryTheme) {
    // Board tiles, wheel highlights, the word bubble and the notice, as the puzzle tints them.
    struct Case {
        const char* art;
        float size;
    };
    for (auto c : {Case{"word_box.png", 60}, Case{"word_select.png", 71}, Case{"word_box3.png", 30},
                   Case{"same_word_bg.png", 30}}) {
        // Entry 0 of the colour table is not tried; the table must reach index 10.
        for (int theme = 1; theme <= 10; ++theme) {
            eng::Color3B tint = theamColor[theme];
            eng::Sprite* tile = scene(c.art, tint, 1.0f);
            eng::Size bs = tile->getContentSize();
            eng::Label* l = createLabel(tile, "W", "CALIBRIB.TTF", bs.width / 2, bs.height / 2, c.size,
                                        eng::Color3B::WHITE, 0);
            Frame with = frame();
            l->setVisible(false);
            Frame without = frame();
            std::vector<std::pair<int, int>> where;
            Box ink = inkOf(with, without, &where);
            ASSERT_FALSE(ink.empty()) << c.art << " theme " << theme;
            // The letter's own colour where it covers fully, against the lightest art around it
            // (the 95th percentile of the art inside the letter's box).
            std::vector<double> letter, ground;
            for (auto [x, y] : where) letter.push_back(luminance(with.at(x, y)));
            for (int y = ink.y0; y <= ink.y1; ++y)
                for (int x = ink.x0; x <= ink.x1; ++x) ground.push_back(luminance(without.at(x, y)));
            std::sort(letter.begin(), letter.end());
            std::sort(ground.begin(), ground.end());
            // Both lists are sorted upwards and not empty here. With 200 letter pixels the entry
            // taken is 180, which skips the blended edges; with 1000 ground pixels it is 950, so a
            // few bright specks do not decide.
            double fg = letter[letter.size() * 9 / 10], bg = ground[ground.size() * 95 / 100];
            // With pure white letters (1.0) the ratio reaches 3 as long as the ground's luminance
            // is at most 1.05 / 3 - 0.05 = 0.30.
            double ratio = (fg + 0.05) / (bg + 0.05);
            EXPECT_GE(ratio, 3.0) << c.art << " theme " << theme << " (" << int(tint.r) << "," << int(tint.g)
                                  << "," << int(tint.b) << "): " << ratio << ":1";
        }
    }
}
