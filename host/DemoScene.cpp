/*
 * Builds a self-contained scene that exercises the engine: text, textures drawn in code, repeating
 * actions, touch and key input, and the saved store. init() lays everything out as fractions of
 * the window size and starts the actions, then registers two listeners that work on their own from
 * there on. Taps and drags move the marker, and the back key ends the director. The store counts
 * scene starts and taps.
 */
#include "host/DemoScene.h"

#include <SDL.h>

#include <filesystem>

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/nodes/Label.h"
#include "engine/services/UserDefault.h"

namespace host {

using namespace eng;

namespace {

// Textures are made in code so the demo needs no generated art.
Texture2D* makeTexture(int w, int h, Color4B c, bool disc) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    auto* px = static_cast<Uint32*>(s->pixels);
    Uint32 fill = SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a);
    Uint32 clear = SDL_MapRGBA(s->format, 0, 0, 0, 0);
    float rx = w / 2.f, ry = h / 2.f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Measures from the pixel's centre, scaled so that the disc's edge lies at 1. In an 80
            // by 80 disc, the corner pixel has dx = dy = -0.9875; the squares add up to about
            // 1.95, so it stays clear.
            float dx = (x + 0.5f - rx) / rx, dy = (y + 0.5f - ry) / ry;
            // The pitch is in bytes and may include padding, so rows are stepped by pitch / 4
            // pixels and not by w.
            px[y * (s->pitch / 4) + x] = (!disc || dx * dx + dy * dy <= 1.f) ? fill : clear;
        }
    return Texture2D::createWithSurface(s);
}

Sprite* block(Node* parent, int w, int h, Color4B c, Vec2 pos, bool disc = false) {
    Texture2D* tex = makeTexture(w, h, c, disc);
    // Without a texture a plain sprite stands in, so position and actions can still be applied.
    Sprite* s = tex ? Sprite::createWithTexture(tex) : Sprite::create();
    s->setPosition(pos);
    parent->addChild(s, 1);
    return s;
}

// Takes the first path that exists, the second being relative to the working directory, and
// otherwise leaves the bare name for the label to look up.
std::string demoFont() {
    for (const char* f : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "fonts/DejaVuSans.ttf"})
        if (std::filesystem::exists(f)) return f;
    return "DejaVuSans.ttf";
}

}  // namespace

DemoScene* DemoScene::create() {
    auto* s = new DemoScene();
    // A failed init deletes the scene and gives null; a good one goes to autorelease, so the
    // caller must not delete it.
    if (!s->init()) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

bool DemoScene::init() {
    if (!Scene::init()) return false;
    Size win = Director::getInstance()->getWinSize();
    // Sizes are designed for 768x1024 and follow the tighter side: a 1536x1024 window gives min(2,
    // 1) = 1, so nothing outgrows the height.
    float k = std::min(win.width / 768.f, win.height / 1024.f);
    auto at = [&](float fx, float fy) { return Vec2(win.width * fx, win.height * fy); };

    addChild(LayerColor::create(kBackgroundColor, win.width, win.height), 0);
    const std::string font = demoFont();
    auto label = [&](const std::string& text, float size, Vec2 pos, Color4B colour) {
        Label* l = Label::createWithTTF(text, font, size * k, Size::ZERO, TextHAlignment::CENTER);
        l->setTextColor(colour);
        l->setMaxLineWidth(win.width * 0.9f);
        l->setPosition(pos);
        addChild(l, 2);
        return l;
    };
    label("Letter Atlas", 64, at(0.5f, 0.9f), Color4B::WHITE);
    label("Engine demo: the game is not built in yet.", 26, at(0.5f, 0.83f), Color4B(200, 215, 240, 255));
    label("Tap or drag to move the yellow marker. Esc quits.", 22, at(0.5f, 0.79f),
          Color4B(200, 215, 240, 255));

    // A spinning square, a pulsing one, a fading label: actions of each kind.
    Sprite* spin = block(this, int(110 * k), int(110 * k), {235, 90, 70, 255}, at(0.22f, 0.62f));
    spin->runAction(RepeatForever::create(RotateBy::create(3.f, 360.f)));
    Sprite* pulse = block(this, int(110 * k), int(110 * k), {80, 200, 120, 255}, at(0.5f, 0.62f));
    // Each round ends at the scale it began with, 1, so the repeat shows no jump.
    pulse->runAction(RepeatForever::create(Sequence::create(EaseSineOut::create(ScaleTo::create(0.6f, 1.25f)),
                                                            EaseSineIn::create(ScaleTo::create(0.6f, 1.f)))));
    Label* fade = label("fade", 40, at(0.78f, 0.62f), {140, 180, 255, 255});
    fade->runAction(RepeatForever::create(Sequence::create(FadeOut::create(1.f), FadeIn::create(1.f))));
    Sprite* slider = block(this, int(60 * k), int(60 * k), {170, 110, 230, 255}, at(0.15f, 0.1f));
    slider->runAction(RepeatForever::create(
        Sequence::create(MoveTo::create(2.f, at(0.85f, 0.1f)), MoveTo::create(2.f, at(0.15f, 0.1f)))));

    _marker = block(this, int(80 * k), int(80 * k), kMarkerColor, at(0.5f, 0.35f), true);
    // block() adds at order 1 and labels sit at 2; 3 keeps the marker above both.
    _marker->setLocalZOrder(3);

    auto* touch = EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [this](Touch* t, Event*) {
        // A glide still running from the last tap would compete with the new one.
        _marker->stopAllActions();
        _marker->runAction(EaseSineOut::create(MoveTo::create(0.15f, t->getLocation())));
        UserDefault* store = UserDefault::getInstance();
        store->setIntegerForKey("demoTaps", store->getIntegerForKey("demoTaps") + 1);
        // Returning true claims the touch, which is what lets the move callback below receive the
        // drag.
        return true;
    };
    touch->onTouchMoved = [this](Touch* t, Event*) {
        // Ends the glide begun by the tap, which would otherwise keep moving the marker away from
        // the finger.
        _marker->stopAllActions();
        _marker->setPosition(t->getLocation());
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);

    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [](EventKeyboard::KeyCode code, Event*) {
        if (code == EventKeyboard::KeyCode::KEY_BACK) Director::getInstance()->end();
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    // Not flushed here: the host's flush at a normal end writes it.
    UserDefault* store = UserDefault::getInstance();
    store->setIntegerForKey("demoLaunches", store->getIntegerForKey("demoLaunches") + 1);
    return true;
}

}  // namespace host
