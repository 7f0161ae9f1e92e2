// Particles, the progress bar and the wave grid, as pixels of an offscreen frame.
#include <fstream>

#include "SdlFixture.h"
#include "engine/core/Actions.h"
#include "engine/nodes/NodeGrid.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"

using namespace sdltest;

namespace {
using Render = SdlFixture;

// Counts pixels whose red, green and blue sum to more than 90, so pure blue at 255 counts and
// black does not. The rectangle is half open: x1 and y1 are excluded, so passing the frame's width
// and height covers it exactly. The bounds are not clamped, so callers must keep them inside the
// frame.
int countLit(const Frame& f, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Color4B c = f.at(x, y);
            if (c.r + c.g + c.b > 90) ++n;
        }
    return n;
}
}  // namespace

TEST_F(Render, ParticleSystemDrawsItsParticles) {
    ASSERT_TRUE(makeView(256, 256));
    makePng("dot.png", 8, 8, [](int, int) { return Color4B(255, 255, 255, 255); });
    // The stream is a temporary, destroyed at the end of this statement; that flushes and closes
    // the plist before ParticleSystem::create reads it. Angle 90 with variance 180 covers the full
    // circle, gravity is zero, and duration -1 keeps the emitter running.
    std::ofstream(dir + "/burst.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>maxParticles</key><real>200</real><key>duration</key><real>-1</real>
<key>emitterType</key><real>0</real><key>angle</key><real>90</real><key>angleVariance</key><real>180</real>
<key>speed</key><real>60</real><key>speedVariance</key><real>10</real>
<key>gravityx</key><real>0</real><key>gravityy</key><real>0</real>
<key>particleLifespan</key><real>1</real><key>particleLifespanVariance</key><real>0</real>
<key>startParticleSize</key><real>8</real><key>finishParticleSize</key><real>8</real>
<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>1</real><key>startColorBlue</key><real>1</real><key>startColorAlpha</key><real>1</real>
<key>finishColorRed</key><real>1</real><key>finishColorGreen</key><real>1</real><key>finishColorBlue</key><real>1</real><key>finishColorAlpha</key><real>1</real>
<key>blendFuncSource</key><real>770</real><key>blendFuncDestination</key><real>771</real>
<key>textureFileName</key><string>dot.png</string>
</dict></plist>)";
    Scene* s = runScene();
    auto* ps = ParticleSystem::create("burst.plist");
    ps->setPosition(128, 128);
    s->addChild(ps);
    // The baseline comes one frame into the emission, so the later comparison measures growth and
    // not the mere presence of particles.
    Frame before = step(1);
    Frame after = step(30);
    EXPECT_GT(ps->getParticleCount(), 20);
    // One 8 by 8 dot covers 64 pixels, so 200 more lit pixels means over three dots' worth of new
    // area.
    EXPECT_GT(countLit(after, 0, 0, 256, 256), countLit(before, 0, 0, 256, 256) + 200);
    // Spread around the emitter, not only at it.
    EXPECT_GT(countLit(after, 0, 0, 100, 256) + countLit(after, 156, 0, 256, 256), 50);
}

TEST_F(Render, ProgressBarAtFiftyPercentFillsHalf) {
    ASSERT_TRUE(makeView(200, 100));
    makePng("bar.png", 200, 100, [](int, int) { return Color4B(255, 255, 255, 255); });
    Scene* s = runScene();
    auto* bar = ProgressTimer::create(Sprite::create("bar.png"));
    bar->setType(ProgressTimer::Type::BAR);
    // Midpoint x 0 pins the fill to the left edge, and the change rate of {1, 0} below lets only
    // the width follow the percentage. At 50 the bar therefore covers x 0 to 100 at full height.
    bar->setMidpoint({0, 0.5f});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(50);
    // With anchor and position both at zero, the 200 by 100 image lies exactly over the frame, so
    // image pixels and frame pixels coincide.
    bar->setAnchorPoint({0, 0});
    bar->setPosition(0, 0);
    s->addChild(bar);
    Frame f = step();
    EXPECT_TRUE(near(f.at(50, 50), Color4B::WHITE)) << str(f.at(50, 50));
    EXPECT_TRUE(near(f.at(150, 50), Color4B::BLACK)) << str(f.at(150, 50));
    int lit = countLit(f, 0, 0, 200, 100);
    // Half of 200 by 100 is 10000 lit pixels; the tolerance of 300 allows the edge to be off by
    // three columns of 100.
    EXPECT_NEAR(lit, 100 * 100, 300);
}

TEST_F(Render, WaveGridMovesPixelsOverTime) {
    ASSERT_TRUE(makeView(256, 256));
    // Stripes, so any displacement changes pixels.
    makePng("stripes.png", 256, 256,
            [](int x, int) { return (x / 8) % 2 ? Color4B(255, 255, 255, 255) : Color4B(0, 0, 255, 255); });
    Scene* s = runScene();
    auto* grid = NodeGrid::create();
    s->addChild(grid);
    auto* pic = Sprite::create("stripes.png");
    pic->setPosition(128, 128);
    grid->addChild(pic);
    // Taken before the action starts, as the undistorted reference for both the moving frames and
    // the final one.
    Frame still = step();
    grid->runAction(Waves3D::create(2.0f, Size(16, 16), 4, 12));
    Frame a = step(10);
    Frame b = step(10);
    // Compares two frames index by index and counts pixels that differ by more than the tolerance
    // of 20. The loop stops at the shorter frame, so a size mismatch alone would not be counted.
    auto differing = [](const Frame& x, const Frame& y) {
        int n = 0;
        for (std::size_t i = 0; i < x.px.size() && i < y.px.size(); ++i)
            if (!near(x.px[i], y.px[i], 20)) ++n;
        return n;
    };
    EXPECT_GT(differing(still, a), 500);
    EXPECT_GT(differing(a, b), 500);
    // The wave lasts 2 seconds, which is 120 frames at 60 a second; with the 20 already taken, 140
    // have passed.
    step(120);  // the effect is over: the picture is still again
    Frame end1 = step();
    Frame end2 = step();
    EXPECT_EQ(differing(end1, end2), 0);
    // The restored picture may differ from the reference in fewer than 200 of 65536 pixels, which
    // leaves room for small edge differences but not for a leftover wave.
    EXPECT_LT(differing(still, end1), 200);
}
