/*
 * A button that shows one of three images and turns single-finger touches into began, moved, ended
 * and cancelled callbacks. While it is in a running scene it keeps a touch listener, whose events
 * go to onBegan, onMoved and onEnded; these share _tracking and _touchId, which name the press
 * being followed. Each touch it takes is also passed to the nearest enclosing ScrollView, which
 * can claim the gesture and so end the press. Callbacks may remove the button, so handlers that
 * still need it afterwards hold a reference to themselves.
 */
#include "engine/nodes/ImageButton.h"

#include "engine/core/Director.h"
#include "engine/core/Renderer.h"
#include "engine/core/Touch.h"
#include "engine/nodes/ScrollView.h"
#include "engine/nodes/TextureCache.h"

namespace eng {

ImageButton* ImageButton::create() { return createWith<ImageButton>(); }

ImageButton* ImageButton::create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled) {
    return createWith<ImageButton>(normal, selected, disabled);
}

// The listener's callbacks hold a bare pointer to this button, so it must leave the dispatcher
// before the memory goes. There may be no Director any more at this point, hence the null check.
ImageButton::~ImageButton() {
    for (RefPtr<Texture2D>* t : {&_normal, &_pressed, &_disabled}) t->reset();
    if (_listener) {
        if (Director* d = Director::peekInstance())
            d->getEventDispatcher()->removeEventListener(_listener.get());
        _listener.reset();
    }
}

bool ImageButton::init() {
    _anchor = Vec2::ANCHOR_MIDDLE;
    _cascadeOpacity = true;
    return true;
}

bool ImageButton::init(const std::string& normal, const std::string& selected, const std::string& disabled) {
    init();
    loadTextures(normal, selected, disabled);
    return true;
}

// An empty name clears the slot; draw then falls back to the normal image, or draws nothing if
// that is the empty one.
void ImageButton::setTex(RefPtr<Texture2D>& slot, const std::string& file) {
    slot.reset(file.empty() ? nullptr : TextureCache::getInstance()->addImage(file));
}

void ImageButton::loadTextures(const std::string& normal, const std::string& selected,
                               const std::string& disabled) {
    loadTextureNormal(normal);
    loadTexturePressed(selected);
    loadTextureDisabled(disabled);
}

// The normal image alone sets the button's size, and with it the touch area; without one the size
// is zero.
void ImageButton::loadTextureNormal(const std::string& file) {
    setTex(_normal, file);
    setContentSize(_normal ? _normal->getContentSize() : Size::ZERO);
}

void ImageButton::loadTexturePressed(const std::string& file) { setTex(_pressed, file); }
void ImageButton::loadTextureDisabled(const std::string& file) { setTex(_disabled, file); }

// Disabling during a press drops it silently: no CANCELED is fired, and the rest of that touch is
// ignored because _tracking is off.
void ImageButton::setEnabled(bool e) {
    _enabled = e;
    if (!e) {
        _tracking = false;
        setHighlighted(false);
    }
}

// Updates a live listener at once; otherwise onEnter hands the stored value to the next one.
void ImageButton::setSwallowTouches(bool s) {
    _swallow = s;
    if (_listener) _listener->setSwallowTouches(s);
}

void ImageButton::onEnter() {
    Node::onEnter();
    // One listener at a time: entering again without an exit must not register a second, or each
    // touch would arrive twice.
    if (_listener) return;
    _listener = EventListenerTouchOneByOne::create();
    _listener->setSwallowTouches(_swallow);
    _listener->onTouchBegan = [this](Touch* t, Event*) { return onBegan(t); };
    _listener->onTouchMoved = [this](Touch* t, Event*) { onMoved(t); };
    _listener->onTouchEnded = [this](Touch* t, Event*) { onEnded(t, false); };
    _listener->onTouchCancelled = [this](Touch* t, Event*) { onEnded(t, true); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_listener.get(),
                                                                                          this);
}

// Leaving the scene ends a press without firing a callback. The next onEnter builds a new
// listener.
void ImageButton::onExit() {
    if (_listener) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(_listener.get());
        _listener.reset();
    }
    _tracking = false;
    setHighlighted(false);
    Node::onExit();
}

ScrollView* ImageButton::scrollParent() const {
    for (Node* p = _parent; p; p = p->getParent())
        if (auto* s = dynamic_cast<ScrollView*>(p)) return s;
    return nullptr;
}

// True when the button and all its ancestors are visible, the point lies in its bounding box, and
// no clipping ScrollView above it cuts the point off. The box is in the parent's coordinates, so
// the point is converted into the parent's space, not the button's.
bool ImageButton::hitTest(const Vec2& world) const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    Vec2 p = _parent ? _parent->convertToNodeSpace(world) : world;
    if (!getBoundingBox().containsPoint(p)) return false;
    // Every clipping list on the way up counts, not just the nearest, since lists can be nested.
    for (Node* n = _parent; n; n = n->getParent())
        if (auto* s = dynamic_cast<ScrollView*>(n);
            s && s->isClippingEnabled() && !s->containsWorldPoint(world))
            return false;
    return true;
}

// The touch callback runs before the click callback, and a click comes only with ENDED.
void ImageButton::fire(TouchEventType t) {
    RefPtr<ImageButton> keep(this);  // a callback may remove this button
    if (_touchCallback) _touchCallback(this, t);
    if (t == TouchEventType::ENDED && _clickCallback) _clickCallback(this);
}

void ImageButton::setHighlighted(bool h) { _highlighted = h; }

// The state is reset before the callback, so code run from it sees a button no longer pressed.
// Callers must hold a reference if they use the button afterwards.
void ImageButton::letGo() {
    _tracking = false;
    setHighlighted(false);
    fire(TouchEventType::CANCELED);
}

// Returning true claims the touch, so its later moves and its end come here as well; false leaves
// it to others.
bool ImageButton::onBegan(Touch* t) {
    if (Director::getInstance()->touchesDown() > 1) {
        // A second finger, here or anywhere: a pinch or a grab of the screen, no tap.
        RefPtr<ImageButton> keep(this);
        if (_tracking) letGo();
        return false;
    }
    if (!_enabled || !_touchEnabled || !isRunning() || !hitTest(t->getLocation())) return false;
    _tracking = true;
    _touchId = t->getID();
    // Compared again in onEnded to tell whether another touch began during this press.
    _begunAt = Director::getInstance()->touchesBegun();
    setHighlighted(true);
    // The list hears of the touch from its start, so it can still take over when the finger begins
    // to drag.
    if (ScrollView* s = scrollParent()) s->interceptTouch(EventTouch::EventCode::BEGAN, t);
    // The callback may have destroyed the button, so nothing after this line may use a member.
    fire(TouchEventType::BEGAN);
    return true;
}

void ImageButton::onMoved(Touch* t) {
    RefPtr<ImageButton> keep(this);
    bool dragged = false;
    // The list is told even when the press is already over, so a drag that began on the button
    // goes on scrolling.
    if (ScrollView* s = scrollParent()) dragged = s->interceptTouch(EventTouch::EventCode::MOVED, t);
    if (!_tracking || t->getID() != _touchId) return;
    // The list took the gesture, or the finger left the button: the press is over.
    if (dragged || !hitTest(t->getLocation()))
        letGo();
    else
        fire(TouchEventType::MOVED);
}

void ImageButton::onEnded(Touch* t, bool cancelled) {
    RefPtr<ImageButton> keep(this);
    if (ScrollView* s = scrollParent())
        s->interceptTouch(cancelled ? EventTouch::EventCode::CANCELLED : EventTouch::EventCode::ENDED, t);
    if (!_tracking || t->getID() != _touchId) return;
    _tracking = false;
    setHighlighted(false);
    // A second finger during the press spoils the tap even if it has lifted again: if 7 was noted
    // at the start and the value is now 8, the press ends as CANCELED.
    const bool alone = Director::getInstance()->touchesBegun() == _begunAt;
    const bool inside = !cancelled && _enabled && alone && hitTest(t->getLocation());
    fire(inside ? TouchEventType::ENDED : TouchEventType::CANCELED);
}

void ImageButton::visit(Renderer& r, const AffineTransform& parentToWorld, uint8_t parentOpacity) {
    if (!isDrawn()) return;
    AffineTransform world = parentToWorld * getNodeToParentTransform();
    if (_highlighted && _pressedAction && _zoomScale != 0) {
        float s = 1 + _zoomScale;
        float cx = _contentSize.width / 2, cy = _contentSize.height / 2;
        // Scales about the centre. With width 100 and _zoomScale 0.1, s is 1.1 and the offset 50 -
        // 55 = -5, so the edges land at -5 and 105 and the middle stays at 50. Only the drawing
        // grows; hitTest does not see this matrix.
        world = world * AffineTransform{s, 0, 0, s, cx - s * cx, cy - s * cy};
    }
    uint8_t op = static_cast<uint8_t>(unsigned(_opacity) * parentOpacity / 255);
    // Without cascading, children start from full opacity and ignore the parents' fading too.
    uint8_t childOp = _cascadeOpacity ? op : 255;
    const auto& ch = getChildren();
    std::size_t i = 0;
    // Children with negative z-order go behind the image, the rest in front. This relies on the
    // list being sorted by z-order, as the loop stops at the first child that is not negative.
    for (; i < ch.size() && ch[i]->getLocalZOrder() < 0; ++i) ch[i]->visit(r, world, childOp);
    draw(r, world, op);
    for (; i < ch.size(); ++i) ch[i]->visit(r, world, childOp);
}

void ImageButton::draw(Renderer& r, const AffineTransform& m, uint8_t opacity) {
    // A missing disabled or pressed image leaves the normal one showing.
    Texture2D* tex = _normal.get();
    if (!_enabled && _disabled)
        tex = _disabled.get();
    else if (_enabled && _highlighted && _pressed)
        tex = _pressed.get();
    if (!tex || opacity == 0) return;
    Size ts = tex->getContentSize();
    // Other images keep their own size, centred on the normal one.
    AffineTransform t =
        m * AffineTransform{
                1, 0, 0, 1, (_contentSize.width - ts.width) / 2, (_contentSize.height - ts.height) / 2};
    r.drawQuad(tex, t, ts, Color4B(_color, opacity), BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

}  // namespace eng
