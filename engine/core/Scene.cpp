/*
 * Sets up window-sized scenes and layers, and fades from one scene to another. A transition is
 * itself a scene that holds references to the other two without making them its children, so it
 * forwards their life-cycle and visit calls by hand. Its onEnter() starts a sequence on the cover:
 * fade it in, switch _phase, fade it out, then let finish() hand _in to the director. Its onExit()
 * retires the outgoing scene.
 */
#include "engine/core/Scene.h"

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Renderer.h"

namespace eng {

bool Scene::init() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setIgnoreAnchorPointForPosition(true);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

bool Layer::init() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setIgnoreAnchorPointForPosition(true);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

LayerColor* LayerColor::create(const Color4B& c) {
    Size s = Director::getInstance()->getWinSize();
    return create(c, s.width, s.height);
}

LayerColor* LayerColor::create(const Color4B& c, float w, float h) {
    return createWithInit<LayerColor>([&](LayerColor& l) { return l.initWithColor(c, w, h); });
}

bool LayerColor::initWithColor(const Color4B& c, float w, float h) {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setIgnoreAnchorPointForPosition(true);
    setContentSize({w, h});
    setColor({c.r, c.g, c.b});
    // Alpha is kept as the node's opacity, which draw() receives already combined with the
    // parents'.
    setOpacity(c.a);
    return true;
}

void LayerColor::draw(Renderer& r, const AffineTransform& m, uint8_t opacity) {
    r.drawRect(m, Rect(0, 0, _contentSize.width, _contentSize.height), Color4B(_color, opacity));
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    return createWithInit<TransitionFade>(
        [&](TransitionFade& t) { return t.initWith(duration, scene, color); });
}

bool TransitionFade::initWith(float d, Scene* s, const Color3B& c) {
    if (!s || !Scene::init()) return false;
    _duration = d;
    _color = c;
    _in = s;
    // Null when no scene is running; onEnter(), onExit() and visit() test for that.
    _out = Director::getInstance()->getRunningScene();
    _cover = LayerColor::create(Color4B(c, 0));
    addChild(_cover, 1000);
    return true;
}

TransitionFade::~TransitionFade() {
    _in.reset();
    _out.reset();
}

uint8_t TransitionFade::coverOpacity() const { return _cover ? _cover->getOpacity() : 0; }

void TransitionFade::onEnter() {
    // Comes first so that the cover is already running when its action is added below.
    Scene::onEnter();
    // No input while the screens change hands.
    Director::getInstance()->getEventDispatcher()->setEnabled(false);
    if (_out) _out->onExitTransitionDidStart();
    _in->onEnter();
    _phase = 0;
    // A duration of 1 gives 0.5 up to opacity 255 and 0.5 back to 0. _phase changes while the
    // cover is at 255, which hides the swap.
    float half = _duration / 2;
    _cover->runAction(Sequence::create(FadeTo::create(half, 255), CallFunc::create([this] { _phase = 1; }),
                                       FadeTo::create(half, 0), CallFunc::create([this] { finish(); })));
}

void TransitionFade::finish() { Director::getInstance()->setRunningSceneFromTransition(_in.get()); }

void TransitionFade::onExit() {
    Scene::onExit();
    if (_out) {
        // The test keeps a scene that has already left from getting a second onExit().
        if (_out->isRunning()) _out->onExit();
        _out->cleanup();
        _out.reset();
    }
    Director::getInstance()->getEventDispatcher()->setEnabled(true);
    // _in has been running since onEnter(), so this is the one entry call it still lacks.
    _in->onEnterTransitionDidFinish();
}

void TransitionFade::visit(Renderer& r, const AffineTransform& parent, uint8_t parentOpacity) {
    if (_phase == 0 && _out) _out->visit(r, parent, parentOpacity);
    if (_phase == 1) _in->visit(r, parent, parentOpacity);
    // Comes last so that the cover lies over whichever scene was drawn.
    Scene::visit(r, parent, parentOpacity);
}

}  // namespace eng
