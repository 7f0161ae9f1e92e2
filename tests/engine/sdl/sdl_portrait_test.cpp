// A portrait design in a wider window: drawn whole and centred between bars, and touches
// come back through the same transform.
#include "SdlFixture.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Touch.h"
#include "engine/nodes/Sprite.h"

using namespace sdltest;

using Portrait = SdlFixture;

// The table expects the frame's height to be kept and the width to be the smaller of the frame's
// width and height times 0.75. For 1024x768 that is 576; for 1080x1920 the product is 1440, so
// 1080 stays. An empty frame must give an empty box.
TEST(PortraitBox, IsTheFramesHeightAndNoWiderThanThreeToFour) {
    struct Case {
        Size frame, box;
    };
    for (auto c :
         {Case{{1024, 768}, {576, 768}}, Case{{768, 1024}, {768, 1024}}, Case{{1080, 1920}, {1080, 1920}},
          Case{{1000, 1000}, {750, 1000}}, Case{{3840, 1080}, {810, 1080}}, Case{{0, 0}, {0, 0}}}) {
        EXPECT_EQ(GLView::portraitBox(c.frame, 0.75f), c.box) << c.frame.width << "x" << c.frame.height;
    }
}

TEST_F(Portrait, AResizedFrameKeepsTheWholeDesignCentred) {
    GLView* v = GLView::create({1024, 768});
    Director::getInstance()->setOpenGLView(v);
    v->presentPortrait();
    // The design size is fixed from the frame at this moment. The resizes below must change only
    // the viewport, which is why the corners keep mapping to 576 by 768.
    EXPECT_EQ(v->getDesignResolutionSize(), Size(576, 768));
    struct Case {
        Size frame;
        Rect viewport;
    };
    // The scale is the smaller of width / 576 and height / 768, and the rest is split evenly. For
    // 1152x3000 it is 2, giving 1152x1536 at y (3000 - 1536) / 2 = 732. For 2000x384 it is 0.5,
    // giving 288x384 at x 856.
    for (auto c : {Case{{1024, 768}, {224, 0, 576, 768}}, Case{{576, 768}, {0, 0, 576, 768}},
                   Case{{1152, 3000}, {0, 732, 1152, 1536}}, Case{{2000, 384}, {856, 0, 288, 384}}}) {
        v->setFrameSize(c.frame.width, c.frame.height);
        Rect r = v->getViewportRect();
        EXPECT_EQ(r.origin, c.viewport.origin) << c.frame.width << "x" << c.frame.height;
        EXPECT_EQ(r.size, c.viewport.size) << c.frame.width << "x" << c.frame.height;
        // The viewport's corners are the design's corners.
        Vec2 tl = v->pixelsToPoints(r.getMinX(), r.getMinY()),
             br = v->pixelsToPoints(r.getMaxX(), r.getMaxY());
        // Here y grows downwards on both sides: the viewport's top edge maps to 0 and its bottom
        // edge to 768. The flip to y up shows only in touch locations, as the next test checks.
        EXPECT_NEAR(tl.x, 0, 1e-3);
        EXPECT_NEAR(tl.y, 0, 1e-3);
        EXPECT_NEAR(br.x, 576, 1e-3);
        EXPECT_NEAR(br.y, 768, 1e-3);
    }
}

TEST_F(Portrait, LandscapeWindowDrawsTheDesignBetweenBarsAndMapsClicksBack) {
    // The bars are (1024 - 576) / 2 = 224 pixels wide, so the design occupies columns 224 to 799.
    // The probes at 223 and 800 are the first bar pixels on either side.
    ASSERT_NE(makeView(1024, 768), nullptr);
    view->presentPortrait();
    EXPECT_EQ(Director::getInstance()->getWinSize(), Size(576, 768));
    Scene* s = runScene(Color4B(0, 0, 255, 255));
    auto* dot =
        Sprite::create(makePng("dot.png", 10, 10, [](int, int) { return Color4B(255, 255, 255, 255); }));
    dot->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    s->addChild(dot);  // the design's bottom-left corner
    std::vector<Vec2> began;
    auto* touch = EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [&](Touch* t, Event*) {
        began.push_back(t->getLocation());
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(touch, 1);
    Frame f = step();
    ASSERT_EQ(f.w, 1024);
    ASSERT_EQ(f.h, 768);
    const Color4B blue(0, 0, 255, 255), black(0, 0, 0, 255), white(255, 255, 255, 255);
    for (int y : {0, 384, 767}) {
        EXPECT_TRUE(near(f.at(223, y), black)) << "left bar, y " << y << " " << str(f.at(223, y));
        EXPECT_TRUE(near(f.at(800, y), black)) << "right bar, y " << y;
        // White is allowed because the dot covers columns 224 to 233 in the bottom ten rows, so
        // the probe at y 767 hits it while the other two rows show the blue scene.
        EXPECT_TRUE(near(f.at(230, y), blue) || near(f.at(230, y), white)) << "the design, y " << y;
        EXPECT_TRUE(near(f.at(799, y), blue)) << "the design, y " << y;
    }
    EXPECT_TRUE(near(f.at(226, 765), white)) << str(f.at(226, 765));
    EXPECT_TRUE(near(f.at(236, 765), blue));

    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    // Window y counts from the top, so 768 - 100 is a point 100 above the bottom edge. Removing
    // the 224-pixel bar from x leaves 288, hence the expected location (288, 100).
    e.button.x = 224 + 288, e.button.y = 768 - 100;
    // SDL_PushEvent returns 1 only when the event was queued; 0 means an event filter dropped it,
    // and a negative value is an error.
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    // The listener runs inside this call, so began can be checked directly afterwards without
    // another frame.
    view->pollEvents();
    ASSERT_EQ(began.size(), 1u);
    EXPECT_NEAR(began[0].x, 288, 0.01);
    EXPECT_NEAR(began[0].y, 100, 0.01);
}
