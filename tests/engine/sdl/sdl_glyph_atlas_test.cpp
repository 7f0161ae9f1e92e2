// Labels from the shared glyph atlas against the same labels rendered whole, and the
// renderer's batching of draws out of order against drawing them in order.
#include <SDL_ttf.h>

#include "SdlFixture.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/nodes/GlyphAtlas.h"
#include "engine/nodes/Sprite.h"

using namespace sdltest;

namespace {

const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct Ink {
    int pixels = 0, x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};
Ink inkOf(const Frame& f) {
    Ink k;
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) {
            Color4B c = f.at(x, y);
            if (c.r + c.g + c.b < 60) continue;
            ++k.pixels;
            k.x0 = std::min(k.x0, x), k.y0 = std::min(k.y0, y);
            k.x1 = std::max(k.x1, x), k.y1 = std::max(k.y1, y);
        }
    return k;
}
// Pixels that differ by more than `tol` in a channel.
int differing(const Frame& a, const Frame& b, int tol) {
    int n = 0;
    for (std::size_t i = 0; i < a.px.size() && i < b.px.size(); ++i)
        if (!near(a.px[i], b.px[i], tol)) ++n;
    return n;
}

class Atlas : public SdlFixture {
protected:
    void TearDown() override {
        Label::setAtlasEnabled(true);
        GlyphAtlas::shared().setLimits(GlyphAtlas::kPageSide, GlyphAtlas::kMaxPages);
        SdlFixture::TearDown();
    }
    SdlRenderer& renderer() { return dynamic_cast<SdlRenderer&>(view->renderer()); }

    // One frame of a label made by `make`, drawn through the atlas or from its own texture.
    Frame drawn(const std::function<Label*()>& make, bool atlas,
                const std::function<void(Label*)>& look = {}) {
        Label::setAtlasEnabled(atlas);
        Scene* s = runScene();
        Label* l = make();
        s->addChild(l);
        Frame f = step();
        EXPECT_EQ(l->drawsFromAtlas(), atlas) << l->getString();
        if (look) look(l);
        s->removeChild(l);
        return f;
    }
};

struct Case {
    const char* text;
    const char* font;
    float size;
    int outline;
    bool shadow;
};

TEST_F(Atlas, LabelsLookAsWhenRenderedWhole) {
    ASSERT_NE(makeView(420, 220), nullptr);
    const Case cases[] = {
        {"Atlas", kFont, 48, 0, false},
        {"AVATAR WAVE To", kBold, 30, 0, false},  // kerning pairs
        {"level 981", kBold, 17, 0, true},        // small, with a shadow
        {"FLYING", kBold, 40, 3, false},          // outlined
        {"two lines\nof text, centred", kFont, 22, 0, false},
        {"Ünïcødé ÀÉ ƒ ∑ ⊕", kFont, 28, 1, true},  // accents above the ascent, outline and shadow
        {"\xe4\xb8\x80\xe4\xba\x8c missing", kFont, 26, 0, false},  // glyphs DejaVu lacks
    };
    for (const Case& c : cases) {
        auto make = [&] {
            Label* l = Label::createWithTTF(c.text, c.font, c.size, Size::ZERO, TextHAlignment::CENTER);
            l->setPosition(Vec2(210.3f, 110.6f));
            l->setTextColor(Color4B(255, 230, 40, 255));
            if (c.outline) l->enableOutline(Color4B(40, 90, 255, 255), c.outline);
            if (c.shadow) l->enableShadow(Color4B(255, 0, 255, 200), Size(3, -3));
            return l;
        };
        Size atlasSize, wholeSize, texSize;
        Frame a = drawn(make, true, [&](Label* l) { atlasSize = l->getContentSize(); });
        Frame b = drawn(make, false, [&](Label* l) {
            wholeSize = l->getContentSize();
            if (Texture2D* t = l->getTexture()) texSize = t->getContentSize();
        });
        Ink ia = inkOf(a), ib = inkOf(b);
        ASSERT_GT(ib.pixels, 100) << c.text;
        // The same box, the same ink; only edge pixels may differ (glyph by glyph filtering).
        EXPECT_NEAR(ia.x0, ib.x0, 1) << c.text;
        EXPECT_NEAR(ia.x1, ib.x1, 1) << c.text;
        EXPECT_NEAR(ia.y0, ib.y0, 1) << c.text;
        EXPECT_NEAR(ia.y1, ib.y1, 1) << c.text;
        EXPECT_NEAR(ia.pixels, ib.pixels, ib.pixels / 50 + 4) << c.text;
        EXPECT_LT(differing(a, b, 48), ib.pixels / 20 + 4) << c.text;
        // Content sizes come from SDL_ttf's measure either way: the whole texture is that big.
        EXPECT_EQ(atlasSize, wholeSize) << c.text;
        EXPECT_EQ(texSize, wholeSize) << c.text;
    }
}

TEST_F(Atlas, GlyphsAreRasterisedOncePerFontAndPacked) {
    ASSERT_NE(makeView(300, 300), nullptr);
    Scene* s = runScene();
    for (int i = 0; i < 40; ++i) {
        Label* l = Label::createWithTTF(i % 2 ? "ABBA" : "BAAB", kBold, i < 20 ? 24.f : 40.f);
        l->setPosition(Vec2(40.f + float(i % 5) * 50, 20.f + float(i / 5) * 30));
        s->addChild(l);
    }
    step();
    GlyphAtlas& atlas = GlyphAtlas::shared();
    // A and B at two sizes: four glyphs, one page, however many labels show them.
    EXPECT_EQ(atlas.glyphCount(), 4u);
    EXPECT_EQ(atlas.pageCount(), 1);
    TTF_Font* f24 = static_cast<TTF_Font*>(Label::openFont(kBold, 24));
    TTF_Font* f40 = static_cast<TTF_Font*>(Label::openFont(kBold, 40));
    const GlyphAtlas::Glyph* boxes[] = {atlas.glyph(f24, 'A'), atlas.glyph(f24, 'B'), atlas.glyph(f40, 'A'),
                                        atlas.glyph(f40, 'B')};
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(boxes[i], nullptr);
        EXPECT_GT(boxes[i]->w, 5);
        for (int j = 0; j < i; ++j) {
            const auto *a = boxes[i], *b = boxes[j];
            bool apart =
                a->x + a->w <= b->x || b->x + b->w <= a->x || a->y + a->h <= b->y || b->y + b->h <= a->y;
            EXPECT_TRUE(apart) << "glyphs " << i << " and " << j << " share pixels";
        }
    }
    EXPECT_EQ(atlas.glyph(f24, 'A'), boxes[0]) << "asked again, the same glyph";
    // Forty labels, one page: one batch.
    EXPECT_EQ(renderer().geometryCalls(), 2) << "the background, then every label";
}

TEST_F(Atlas, AFullAtlasFallsBackThenEmptiesAtALaterFrame) {
    ASSERT_NE(makeView(400, 200), nullptr);
    GlyphAtlas& atlas = GlyphAtlas::shared();
    atlas.setLimits(64, 2);  // a few large glyphs fill it
    Scene* s = runScene();
    Label* first = Label::createWithTTF("ABCDEFGHIJ", kBold, 40);
    first->setPosition(Vec2(200, 150));
    s->addChild(first);
    Frame full = step();
    EXPECT_TRUE(atlas.full());
    EXPECT_FALSE(first->drawsFromAtlas()) << "what does not fit draws its own texture";
    EXPECT_GT(inkOf(full).pixels, 500) << "and still shows";
    const unsigned before = atlas.generation();
    first->removeFromParent();
    Label* small = Label::createWithTTF("abc", kBold, 20);
    small->setPosition(Vec2(200, 50));
    s->addChild(small);
    EXPECT_EQ(atlas.pageCount(), 2);
    step(40);  // past the frames a full atlas waits before it is emptied
    EXPECT_NE(atlas.generation(), before);
    EXPECT_FALSE(atlas.full());
    EXPECT_EQ(atlas.pageCount(), 1) << "emptied down to one page";
    EXPECT_TRUE(small->drawsFromAtlas());
}

TEST_F(Atlas, HostileTextHasADefinedOutcome) {
    ASSERT_NE(makeView(400, 200), nullptr);
    struct Hostile {
        std::string text;
        bool atlas;  // drawn from the atlas, or whole as before
    };
    std::string huge(100000, 'W');
    std::string thousands;  // Latin, Greek, Cyrillic, symbols: over a thousand distinct glyphs
    for (uint32_t cp = 0x21; cp < 0x2400; ++cp) {
        if (cp == 0x7f || (cp >= 0x80 && cp < 0xa0) || (cp >= 0xd800 && cp <= 0xdfff)) continue;
        char b[4] = {char(0xe0 | (cp >> 12)), char(0x80 | ((cp >> 6) & 0x3f)), char(0x80 | (cp & 0x3f)), 0};
        if (cp < 0x80) {
            thousands += char(cp);
        } else if (cp < 0x800) {
            thousands += char(0xc0 | (cp >> 6));
            thousands += char(0x80 | (cp & 0x3f));
        } else {
            thousands += b;
        }
        if (thousands.size() % 240 < 3) thousands += '\n';
    }
    const Hostile cases[] = {
        {huge, false},                            // a line far wider than any texture: cut, as before
        {"bad \xff\xfe utf-8 \xc3", false},       // not UTF-8: SDL_ttf decides what it shows
        {"\xf4\x8f\xbf\xbf \xe0\xa4\x85", true},  // characters the font lacks
        {thousands, true},
    };
    Scene* s = runScene();
    for (const Hostile& h : cases) {
        Label* l = Label::createWithTTF(h.text, kFont, 12);
        l->setPosition(Vec2(200, 100));
        s->addChild(l);
        step();
        EXPECT_EQ(l->drawsFromAtlas(), h.atlas) << h.text.substr(0, 40);
        l->removeFromParent();
    }
    // The same thousands of glyphs into an atlas of one small page: it fills, and the label
    // draws whole instead.
    GlyphAtlas::shared().setLimits(256, 1);
    Label* l = Label::createWithTTF(thousands, kFont, 12);
    l->setPosition(Vec2(200, 100));
    s->addChild(l);
    step(3);
    EXPECT_TRUE(GlyphAtlas::shared().full());
    EXPECT_FALSE(l->drawsFromAtlas());
}

// ---- batching out of order

class Batching : public SdlFixture {
protected:
    SdlRenderer& renderer() { return dynamic_cast<SdlRenderer&>(view->renderer()); }
    // Sprites of two images, interleaved in draw order, at the given places.
    Scene* scene(const std::vector<Vec2>& places) {
        makePng("r.png", 16, 16, [](int, int) { return Color4B(255, 0, 0, 255); });
        makePng("g.png", 16, 16, [](int x, int) { return Color4B(0, 255, 0, x < 8 ? 255 : 120); });
        Scene* s = runScene();
        for (std::size_t i = 0; i < places.size(); ++i) {
            Sprite* sp = Sprite::create(i % 2 ? "g.png" : "r.png");
            sp->setPosition(places[i]);
            sp->setScale(2);
            s->addChild(sp);
        }
        return s;
    }
    Frame both(bool reorder, int& calls) {
        renderer().setReordering(reorder);
        Frame f = step();
        calls = renderer().geometryCalls();
        return f;
    }
};

TEST_F(Batching, OutOfOrderDrawsGiveTheSamePicture) {
    ASSERT_NE(makeView(300, 300), nullptr);
    // Pairs apart from each other, each a red under a half-see-through green; then a row
    // where every sprite overlaps the one before.
    std::vector<Vec2> places;
    for (int i = 0; i < 12; ++i) {
        Vec2 at(30.f + float(i % 4) * 70, 40.f + float(i / 4) * 70);
        places.push_back(at);
        places.push_back(at + Vec2(12, 8));
    }
    for (int i = 0; i < 8; ++i) places.push_back(Vec2(20.f + float(i) * 20, 270));
    scene(places);
    int inOrder = 0, reordered = 0;
    Frame a = both(false, inOrder);
    Frame b = both(true, reordered);
    EXPECT_EQ(differing(a, b, 0), 0);
    EXPECT_LT(reordered, inOrder);
    EXPECT_GE(reordered, 1 + 8) << "the overlapping row cannot merge";
}

TEST_F(Batching, AnOverlapBetweenBlocksTheMerge) {
    ASSERT_NE(makeView(200, 100), nullptr);
    // red, green over it, red again over the green: the last red must stay on top.
    scene({Vec2(50, 50), Vec2(70, 50), Vec2(90, 50)});
    int calls = 0;
    Frame f = both(true, calls);
    EXPECT_EQ(calls, 4) << "background, red, green, red";
    EXPECT_TRUE(near(f.atWorld(84, 50), Color4B(255, 0, 0, 255))) << str(f.atWorld(84, 50));
    // Apart, the second red joins the first.
    Director::getInstance()->getRunningScene()->getChildren().back()->setPosition(Vec2(170, 50));
    both(true, calls);
    EXPECT_EQ(calls, 3);
}

}  // namespace
