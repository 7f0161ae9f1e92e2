/*
 * Renders small scenes offscreen and compares single pixels with colours worked out by hand. A
 * test makes the view, then a scene with nodes whose images are written into the fixture's
 * directory, and step() advances, draws and returns a Frame. That frame is read either with at(),
 * in pixels from the top left, or with atWorld(), in points with y up, so a probe must use the
 * right one. Where a test changes state between steps, the order of the steps is part of what it
 * checks.
 */
#include <fstream>

#include "SdlFixture.h"
#include "engine/core/Renderer.h"
#include "engine/nodes/Sprite.h"

using namespace sdltest;

namespace {

// kBlack is also the expected background: tests that call runScene() without a colour look for it
// wherever nothing should be drawn.
const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kYellow(255, 255, 0, 255),
    kBlack(0, 0, 0, 255), kWhite(255, 255, 255, 255);

// The coordinates are ignored; they are accepted so the call has the same shape as the painters
// given to makePng.
Color4B solid(Color4B c, int, int) { return c; }

// Clips its subtree to its own box, as a scroll view does.
class ClipNode : public Node {
public:
    // The rectangle is in the parent's space: its origin becomes the position and its size the
    // content size. The node is autoreleased, so it has to be added to a parent, or retained, to
    // outlive the pool.
    static ClipNode* create(const Rect& r) {
        auto* n = new ClipNode();
        n->setPosition(r.origin);
        n->setContentSize(r.size);
        n->autorelease();
        return n;
    }
    // The clip is pushed in world space, so this node's own transform is applied to its box first.
    // Node::visit still gets the parent's transform and not world, since passing world would apply
    // the node's transform twice.
    void visit(Renderer& r, const AffineTransform& parent, uint8_t op) override {
        AffineTransform world = parent * getNodeToParentTransform();
        r.pushClip(world.applyToRect(Rect(Vec2::ZERO, getContentSize())));
        Node::visit(r, parent, op);
        // Each push needs its pop once the subtree is done, or nodes drawn later would be cut by
        // this box as well.
        r.popClip();
    }
};

}  // namespace
using Render = SdlFixture;

TEST_F(Render, OffscreenViewHasARealRendererAndFrameSize) {
    ASSERT_NE(makeView(320, 240), nullptr);
    EXPECT_EQ(view->getFrameSize(), Size(320, 240));
    EXPECT_FALSE(view->rendererName().empty());
}

TEST_F(Render, SpriteColourAtItsCentreAndNothingAround) {
    ASSERT_NE(makeView(200, 200), nullptr);
    Scene* s = runScene();
    auto* sp = Sprite::create(makePng("c.png", 40, 40, [](int x, int y) {
        return solid({10, 200, 30, 255}, x, y);
    }));
    sp->setPosition(Vec2(60, 140));
    s->addChild(sp);
    Frame f = step();
    // The 40-point sprite centred on (60, 140) reaches 20 points each way, so probes 23 points out
    // lie 3 points past its edge.
    EXPECT_TRUE(near(f.atWorld(60, 140), {10, 200, 30, 255})) << str(f.atWorld(60, 140));
    EXPECT_TRUE(near(f.atWorld(60, 140 + 23), kBlack)) << "above the sprite";
    EXPECT_TRUE(near(f.atWorld(60 + 23, 140), kBlack)) << "right of the sprite";
    // y up: the sprite is in the upper half of the picture.
    EXPECT_TRUE(near(f.at(60, 60), {10, 200, 30, 255}));
}

TEST_F(Render, RotatedScaledSpriteInRotatedScaledParentHasItsCornersWhereTheTransformSays) {
    ASSERT_NE(makeView(400, 400), nullptr);
    Scene* s = runScene();
    // Quadrants of the image (top-left origin): red TL, green TR, blue BL, yellow BR.
    std::string img = makePng("q.png", 64, 32, [](int x, int y) {
        return y < 16 ? (x < 32 ? kRed : kGreen) : (x < 32 ? kBlue : kYellow);
    });
    auto* parent = Node::create();
    parent->setPosition(Vec2(200, 190));
    parent->setRotation(30);
    // An uneven scale above a rotated child shears it, so the drawn shape is no longer a
    // rectangle. The corners are therefore taken from the full transform and not from a size and
    // an angle.
    parent->setScale(1.2f, 0.9f);
    s->addChild(parent);
    auto* sp = Sprite::create(img);
    sp->setPosition(Vec2(10, -5));
    sp->setRotation(-70);
    sp->setScale(1.5f, 2.0f);
    parent->addChild(sp);
    Frame f = step();

    // Maps the sprite's local points, with the origin at its bottom left and a size of 64 by 32,
    // through both nodes into the world. The local centre is thus (32, 16).
    AffineTransform m = sp->getNodeToWorldTransform();
    Vec2 centre = m.apply({32, 16});
    struct Corner {
        Vec2 local;
        Color4B colour;
    } corners[] = {{{0, 32}, kRed}, {{64, 32}, kGreen}, {{0, 0}, kBlue}, {{64, 0}, kYellow}};
    for (auto& c : corners) {
        Vec2 w = m.apply(c.local);
        Vec2 toCentre = (centre - w) / (centre - w).length();
        // Both probes lie on the line from the corner to the centre, 4 points to either side of
        // the corner: one must show the quadrant's colour, the other the background.
        Vec2 in = w + toCentre * 4, out = w - toCentre * 4;
        EXPECT_TRUE(near(f.atWorld(in.x, in.y), c.colour, 40))
            << "inside corner " << c.local.x << "," << c.local.y << " got " << str(f.atWorld(in.x, in.y));
        EXPECT_TRUE(near(f.atWorld(out.x, out.y), kBlack, 40))
            << "outside corner " << c.local.x << "," << c.local.y << " got " << str(f.atWorld(out.x, out.y));
    }
}

TEST_F(Render, TintOpacityAndBlendModes) {
    ASSERT_NE(makeView(400, 100), nullptr);
    Scene* s = runScene({0, 100, 0, 255});
    std::string img = makePng("w.png", 20, 20, [](int x, int y) { return solid(kWhite, x, y); });
    // The backdrop is (0, 100, 0) and opacity 128 is about 0.502. Normal blending of red gives 255
    // * 0.502 = 128 red and 100 * 0.498 = 50 green. Additive keeps the green at 100 and adds 200 *
    // 0.502 = 100 red. The premultiplied case expects the same 128 and 50, so opacity must already
    // have scaled the tint. With blending disabled the source replaces the backdrop and opacity
    // has no effect.
    struct Case {
        Color3B tint;
        uint8_t opacity;
        BlendFunc blend;
        Color4B expect;
    } cases[] = {
        {{255, 0, 0}, 255, BlendFunc::ALPHA_NON_PREMULTIPLIED, {255, 0, 0, 255}},
        {{255, 0, 0}, 128, BlendFunc::ALPHA_NON_PREMULTIPLIED, {128, 50, 0, 255}},
        {{0, 0, 255}, 255, BlendFunc::ADDITIVE, {0, 100, 255, 255}},
        {{200, 0, 0}, 128, BlendFunc::ADDITIVE, {100, 100, 0, 255}},
        {{255, 0, 0}, 128, BlendFunc::ALPHA_PREMULTIPLIED, {128, 50, 0, 255}},
        {{255, 0, 0}, 128, BlendFunc::DISABLE, {255, 0, 0, 255}},
    };
    int i = 0;
    for (auto& c : cases) {
        auto* sp = Sprite::create(img);
        sp->setColor(c.tint);
        sp->setOpacity(c.opacity);
        sp->setBlendFunc(c.blend);
        // Centres are 60 points apart and the sprites 20 wide, so none overlaps another and each
        // blends with the plain backdrop. The sixth sits at 330, inside the 400-wide view.
        sp->setPosition(Vec2(30.f + 60.f * float(i++), 50));
        s->addChild(sp);
    }
    Frame f = step();
    // After the loop above, i holds the number of sprites placed, and k repeats the same spacing
    // to find each one's centre.
    for (int k = 0; k < i; ++k) {
        Color4B got = f.atWorld(30.f + 60.f * float(k), 50);
        EXPECT_TRUE(near(got, cases[k].expect, 4)) << "case " << k << " got " << str(got);
    }
}

TEST_F(Render, TtfLabelInkStaysInsideItsBox) {
    ASSERT_NE(makeView(300, 200), nullptr);
    Scene* s = runScene();
    auto* l = Label::createWithTTF("Atlas", kFont, 48);
    l->setPosition(Vec2(150, 100));
    l->setColor(Color3B(255, 255, 0));
    s->addChild(l);
    Frame f = step();
    Rect box = l->getBoundingBox();
    // Stops here if the label has almost no width, since the ink counts below would then say
    // nothing about the box.
    ASSERT_GT(box.size.width, 60);
    int inside = 0, outside = 0;
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) {
            Color4B c = f.at(x, y);
            // Skips the background and the faint rim of antialiased glyphs; what remains counts as
            // ink.
            if (c.r < 100) continue;
            EXPECT_LT(c.b, 40) << "ink is yellow";
            // Converts a pixel to the world position of its centre. In the 200-high frame, row 0
            // becomes y 199.5 and row 199 becomes 0.5.
            float wx = float(x) + 0.5f, wy = float(f.h - y) - 0.5f;
            // One point of slack on each side lets a glyph edge that falls between pixels still
            // count as inside.
            bool in = wx >= box.getMinX() - 1 && wx <= box.getMaxX() + 1 && wy >= box.getMinY() - 1 &&
                      wy <= box.getMaxY() + 1;
            (in ? inside : outside)++;
        }
    // Without a minimum of ink, a label that drew nothing would pass the check for no ink outside.
    EXPECT_GT(inside, 300);
    EXPECT_EQ(outside, 0);
}

TEST_F(Render, BitmapFontLabelDrawsEachGlyph) {
    ASSERT_NE(makeView(200, 100), nullptr);
    // One glyph 'A': an 8×12 white block at the page's top-left, advancing 10.
    makePng("bm.png", 16, 16, [](int x, int y) { return x < 8 && y < 12 ? kWhite : Color4B(0, 0, 0, 0); });
    // This temporary stream closes at the end of the statement, so the font description is
    // complete on disk before the label loads it.
    std::ofstream(dir + "/bm.fnt")
        << "info face=\"t\" size=16\ncommon lineHeight=16 base=13 scaleW=16 scaleH=16 "
           "pages=1\npage id=0 file=\"bm.png\"\nchars count=1\n"
           "char id=65 x=0 y=0 width=8 height=12 xoffset=0 yoffset=2 xadvance=10 page=0\n";
    Scene* s = runScene();
    auto* l = Label::createWithBMFont("bm.fnt", "AAA");
    l->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    l->setPosition(Vec2(50, 40));
    s->addChild(l);
    Frame f = step();
    // The label's anchor is its bottom left at y 40, so its top edge is 40 plus its height. The
    // glyph spans 2 to 14 points below that edge, and a probe 8 below it hits the middle.
    float top = 40 + l->getContentSize().height;
    for (int g = 0; g < 3; ++g) {
        // Glyph g covers x from 50 + 10g to 58 + 10g. Offset 4 is its centre, and offset 9 falls
        // in the 2-point gap between the width of 8 and the advance of 10.
        EXPECT_TRUE(near(f.atWorld(50.f + 10.f * float(g) + 4, top - 8), kWhite)) << "glyph " << g;
        EXPECT_TRUE(near(f.atWorld(50.f + 10.f * float(g) + 9, top - 8), kBlack)) << "gap after glyph " << g;
    }
}

TEST_F(Render, NestedClipsIntersectAndPopRestores) {
    ASSERT_NE(makeView(200, 200), nullptr);
    Scene* s = runScene();
    auto* outer = ClipNode::create(Rect(20, 20, 100, 100));
    auto* inner = ClipNode::create(Rect(40, 40, 120, 120));  // in outer's space: world 60..180
    // The layer is larger than both clips, so every edge seen in the frame comes from clipping and
    // not from the layer's own size.
    inner->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 400, 400));
    outer->addChild(inner);
    s->addChild(outer);
    auto* after = LayerColor::create(Color4B(0, 0, 255, 255), 20, 20);
    // This square covers x 170 to 190 and y 10 to 30, outside both clip boxes, so a clip left on
    // the stack would hide it.
    after->setPosition(Vec2(170, 10));
    s->addChild(after);
    Frame f = step();
    // The outer box is world 20 to 120 and the inner one 60 to 180, which leaves 60 to 120 on both
    // axes. (40, 40) is only in the outer box, (150, 150) only in the inner one, and (125, 90) is
    // 5 points past the shared right edge.
    EXPECT_TRUE(near(f.atWorld(90, 90), kRed)) << "inside both";
    EXPECT_TRUE(near(f.atWorld(115, 115), kRed));
    EXPECT_TRUE(near(f.atWorld(40, 40), kBlack)) << "outside the inner clip";
    EXPECT_TRUE(near(f.atWorld(150, 150), kBlack)) << "outside the outer clip";
    EXPECT_TRUE(near(f.atWorld(125, 90), kBlack)) << "right of the outer clip";
    EXPECT_TRUE(near(f.atWorld(180, 20), kBlue)) << "drawn after the clips were popped";
}

TEST_F(Render, FadeTransitionGoesThroughBlack) {
    ASSERT_NE(makeView(100, 100), nullptr);
    runScene({255, 0, 0, 255});
    // Confirms that the red scene is on screen first, so the darkening measured later is due to
    // the transition.
    ASSERT_TRUE(near(step().at(50, 50), kRed));
    Scene* next = Scene::create();
    next->addChild(LayerColor::create(Color4B(0, 255, 0, 255)));
    Director::getInstance()->replaceScene(TransitionFade::create(1.0f, next));
    int darkest = 255 * 3, darkestFrame = -1;
    std::vector<Color4B> seen;
    // The darkest point is expected near frame 30, halfway through a one-second fade. 75 frames
    // run past its end, so the last sample shows the new scene at full strength.
    for (int i = 0; i < 75; ++i) {
        Color4B c = step().at(50, 50);
        seen.push_back(c);
        // The strict comparison keeps the first of several equally dark frames, and the sum over
        // three channels starts at its maximum of 765.
        if (c.r + c.g + c.b < darkest) darkest = c.r + c.g + c.b, darkestFrame = i;
    }
    EXPECT_LT(darkest, 12);
    EXPECT_NEAR(darkestFrame, 30, 3);
    EXPECT_GT(seen[15].r, 60) << "still the red scene, half faded";
    EXPECT_LT(seen[15].r, 200);
    // No green at all a quarter of the way in separates a fade through black from a crossfade,
    // where both scenes would show at once.
    EXPECT_EQ(seen[15].g, 0);
    EXPECT_GT(seen[45].g, 60) << "the green scene fading in";
    EXPECT_LT(seen[45].g, 200);
    EXPECT_TRUE(near(seen.back(), kGreen));
}

TEST_F(Render, ExactFitDesignResolutionMapsDesignPointsToPixels) {
    ASSERT_NE(makeView(1200, 600), nullptr);
    // EXACT_FIT scales the axes separately: 1200 / 1024 = 1.17 across and 600 / 768 = 0.78 down,
    // so the square dot becomes wider than it is high.
    view->setDesignResolutionSize(1024, 768, ResolutionPolicy::EXACT_FIT);
    EXPECT_EQ(Director::getInstance()->getWinSize(), Size(1024, 768));
    Scene* s = runScene();
    auto* sp = Sprite::create(makePng("dot.png", 8, 8, [](int x, int y) { return solid(kWhite, x, y); }));
    sp->setPosition(Vec2(256, 192));
    s->addChild(sp);
    Frame f = step();
    ASSERT_EQ(f.w, 1200);
    // x: 256 × 1200/1024 = 300; y: (768 − 192) × 600/768 = 450. The 8-point dot is 9.4 × 6.25 pixels.
    EXPECT_TRUE(near(f.at(300, 450), kWhite));
    // The dot spans about x 295.3 to 304.7 and y 446.9 to 453.1. This probe is just inside its
    // top-left corner, and the next three are past its right, bottom and top edges.
    EXPECT_TRUE(near(f.at(296, 448), kWhite));
    EXPECT_TRUE(near(f.at(307, 450), kBlack));
    EXPECT_TRUE(near(f.at(300, 455), kBlack));
    EXPECT_TRUE(near(f.at(300, 444), kBlack));
}

TEST_F(Render, TexturesReuploadWhenTheirPixelsChangeAndScreenshotsAreWritten) {
    ASSERT_NE(makeView(64, 64), nullptr);
    Scene* s = runScene();
    auto* sp = Sprite::create(makePng("t.png", 64, 64, [](int x, int y) { return solid(kRed, x, y); }));
    sp->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    s->addChild(sp);
    EXPECT_TRUE(near(step().at(10, 10), kRed));
    SDL_Surface* surf = sp->getTexture()->getSurface();
    SDL_FillRect(surf, nullptr, SDL_MapRGBA(surf->format, 0, 0, 255, 255));
    // The fill changed only the surface in memory. Marking the texture dirty makes the next draw
    // upload it again; without this the sprite would stay red.
    sp->getTexture()->markDirty();
    EXPECT_TRUE(near(step().at(10, 10), kBlue));

    std::string png = dir + "/shot.png";
    ASSERT_TRUE(view->saveScreenshot(png));
    SDL_Surface* shot = IMG_Load(png.c_str());
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 64);
    Uint8 r, g, b;
    // Reads the top-left pixel, which the sprite covers. Blue without red shows that the
    // screenshot holds the picture after the second upload.
    SDL_GetRGB(*static_cast<Uint32*>(shot->pixels), shot->format, &r, &g, &b);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(b, 255);
    SDL_FreeSurface(shot);
    // A path whose directory does not exist has to be reported as false, so callers can tell that
    // no picture was written.
    EXPECT_FALSE(view->saveScreenshot(dir + "/no/such/dir/shot.png"));
}

TEST_F(Render, PipelineWarmUpOverTheFirstFramesLeavesNoMark) {
    // The renderer's warm-up draws into the top-left corner before each early frame's clear:
    // through every one of those frames the corner must show only the scene (here, nothing
    // drawn there but the clear).
    ASSERT_NE(makeView(64, 64), nullptr);
    Scene* s = Scene::create();
    // The scene is started directly and has no background node, so the corner can show only the
    // clear colour.
    Director::getInstance()->runWithScene(s);
    auto* sp = Sprite::create(makePng("w.png", 16, 16, [](int x, int y) { return solid(kGreen, x, y); }));
    // The sprite covers x 32 to 48 and y 16 to 32, far from the tested corner. Finding it green in
    // every frame proves that the scene itself was drawn, and not just a black frame.
    sp->setPosition(Vec2(40, 24));
    s->addChild(sp);
    for (int frame = 0; frame < 60; ++frame) {
        Frame f = step();
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                ASSERT_TRUE(near(f.at(x, y), kBlack))
                    << "frame " << frame << " at " << x << "," << y << ": " << str(f.at(x, y));
        ASSERT_TRUE(near(f.atWorld(40, 24), kGreen)) << "frame " << frame;
    }
}
