/*
 * Scrolling here means moving one inner node: children added to the view go into `_inner`, whose y
 * runs from minOffset().y (top of the list showing) up to maxOffsetY() (bottom showing). Touches
 * come through the view's own listener or through interceptTouch(), and both feed beginTrack(),
 * trackMove() and endTrack(). A drag moves `_inner` at once, while update() derives the speed from
 * it and, after release, runs the inertia and the spring back; it also runs timed scrolls. init()
 * must have made `_inner` before children are added or positions asked for.
 */
#include "engine/nodes/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/Renderer.h"

namespace eng {

namespace {
constexpr float kMinInertiaSpeed = 30;  // points per second
constexpr float kFriction = 3;          // inertia decays as exp(-kFriction·t)
constexpr float kSpring = 12;           // bounce-back rate
constexpr float kBarShowTime = 0.8f;    // seconds the bar stays after a move
constexpr float kBarFadeTime = 0.2f;

Vec2 mul(const Vec2& a, const Vec2& b) { return {a.x * b.x, a.y * b.y}; }
}  // namespace

// The lists on screen, in the order they came; the wheel goes to the newest under it.
static std::vector<ScrollView*>& enteredViews() {
    // Holds plain pointers and owns nothing, so a view must take itself out before it dies;
    // onExit() and the destructor both do.
    static std::vector<ScrollView*> views;
    return views;
}

ScrollView::~ScrollView() {
    auto& views = enteredViews();
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
    if (_listener) {
        // The listener's callbacks capture `this`, so it has to leave the dispatcher here if
        // onExit() did not run. A view may outlive the Director, hence the null check.
        if (Director* d = Director::peekInstance())
            d->getEventDispatcher()->removeEventListener(_listener.get());
        _listener.reset();
    }
}

bool ScrollView::init() {
    _inner = Node::create();
    if (!_inner) return false;
    // The base class call is needed: this class's own addChild() would add the container to
    // itself.
    Node::addChild(_inner, 0, INVALID_TAG);
    return true;
}

// ---- geometry

Vec2 ScrollView::axisMask() const {
    switch (_direction) {
        case Direction::VERTICAL:
            return {0, 1};
        case Direction::HORIZONTAL:
            return {1, 0};
        case Direction::BOTH:
            return {1, 1};
        default:
            return {0, 0};
    }
}

// The lowest position the container may take, 0 on an axis where the content fits. A 400-high view
// with a 1000-high container gives y = -600, which lines up the two top edges.
Vec2 ScrollView::minOffset() const {
    const Size& in = _inner->getContentSize();
    return {std::min(0.f, _contentSize.width - in.width), std::min(0.f, _contentSize.height - in.height)};
}

// The highest y, lowered when the container's bottom strip holds nothing to show. With lo = -600,
// a `_contentBottom` of 150 stops the scroll at -150, and one of 700 gives -600, so the list
// cannot scroll at all.
float ScrollView::maxOffsetY() const {
    float lo = minOffset().y;
    return std::clamp(-_contentBottom, lo, 0.f);
}

Vec2 ScrollView::clampOffset(const Vec2& p) const {
    Vec2 lo = minOffset();
    return {std::clamp(p.x, lo.x, 0.f), std::clamp(p.y, lo.y, maxOffsetY())};
}

void ScrollView::setContentBottom(float y) {
    _contentBottom = std::max(0.f, y);
    // Applied at once only when the list is at rest; a drag, a timed scroll or inertia is not made
    // to jump.
    if (!_dragging && !_autoScrolling && !_moving) _inner->setPosition(clampOffset(_inner->getPosition()));
}

// The container is never smaller than the view, which keeps the offset range valid. Every call
// goes back to the top but keeps x. The size is set first because clampOffset() reads it.
void ScrollView::setInnerContainerSize(const Size& s) {
    Size in(std::max(s.width, _contentSize.width), std::max(s.height, _contentSize.height));
    _inner->setContentSize(in);
    _inner->setPosition(clampOffset({_inner->getPositionX(), _contentSize.height - in.height}));
}

const Size& ScrollView::getInnerContainerSize() const { return _inner->getContentSize(); }

// Not clamped, unlike the jump and scroll calls.
void ScrollView::setInnerContainerPosition(const Vec2& p) { _inner->setPosition(p); }
const Vec2& ScrollView::getInnerContainerPosition() const { return _inner->getPosition(); }

void ScrollView::onContentSizeChanged() {
    // The size may change before init() has made the container. A later resize also returns the
    // list to its top.
    if (_inner) setInnerContainerSize(_inner->getContentSize());
}

bool ScrollView::containsWorldPoint(const Vec2& world) const {
    return Rect(0, 0, _contentSize.width, _contentSize.height).containsPoint(convertToNodeSpace(world));
}

// ---- moving

void ScrollView::moveBy(const Vec2& delta) {
    Vec2 d = mul(delta, axisMask());
    // A move across the allowed axis does nothing and does not bring up the bar.
    if (d == Vec2()) return;
    Vec2 p = _inner->getPosition() + d;
    if (!_bounce) {
        p = clampOffset(p);
    } else {
        // Past an edge the list follows the finger at half speed.
        Vec2 c = clampOffset(p);
        p = c + (p - c) * 0.5f;
    }
    _inner->setPosition(p);
    _barTimer = kBarShowTime + kBarFadeTime;
}

void ScrollView::jumpToTop() {
    stopAutoScroll();
    _inner->setPosition(clampOffset({_inner->getPositionX(), minOffset().y}));
}

void ScrollView::jumpToBottom() {
    stopAutoScroll();
    _inner->setPosition(clampOffset({_inner->getPositionX(), 0}));
}

// 0 is the top and 100 the bottom: with offsets from -600 to 0, 25 percent gives -450.
void ScrollView::jumpToPercentVertical(float percent) {
    stopAutoScroll();
    float f = std::clamp(percent, 0.f, 100.f) / 100.f, lo = minOffset().y;
    _inner->setPosition(clampOffset({_inner->getPositionX(), lo + (maxOffsetY() - lo) * f}));
}

float ScrollView::getScrolledPercentVertical() const {
    float lo = minOffset().y, hi = maxOffsetY();
    // Nothing to scroll: reported as the top, and the division below is avoided.
    if (hi <= lo) return 0;
    return std::clamp((_inner->getPositionY() - lo) / (hi - lo) * 100.f, 0.f, 100.f);
}

// `target` is used as given, so callers clamp it first. A duration of zero or less places the list
// at once, which also keeps update() from dividing by zero.
void ScrollView::startAutoScroll(const Vec2& target, float duration, bool attenuated) {
    _moving = false;
    _velocity = Vec2();
    if (duration <= 0) {
        _autoScrolling = false;
        _inner->setPosition(target);
        return;
    }
    _autoScrolling = true;
    _autoFrom = _inner->getPosition();
    _autoTo = target;
    _autoDuration = duration;
    _autoElapsed = 0;
    _autoAttenuated = attenuated;
}

void ScrollView::scrollToTop(float duration, bool attenuated) {
    startAutoScroll(clampOffset({_inner->getPositionX(), minOffset().y}), duration, attenuated);
}

void ScrollView::scrollToBottom(float duration, bool attenuated) {
    startAutoScroll(clampOffset({_inner->getPositionX(), 0}), duration, attenuated);
}

void ScrollView::stopAutoScroll() {
    _autoScrolling = false;
    _moving = false;
    _velocity = Vec2();
}

void ScrollView::update(float dt) {
    if (_barTimer > 0) _barTimer = std::max(0.f, _barTimer - dt);
    // The drag speed below divides by dt.
    if (dt <= 0) return;
    if (_autoScrolling) {
        _autoElapsed += dt;
        float t = std::min(1.f, _autoElapsed / _autoDuration);
        // Attenuated scrolls start fast and slow down: halfway through the time, k is 1 - 0.125 =
        // 0.875.
        float k = _autoAttenuated ? 1 - (1 - t) * (1 - t) * (1 - t) : t;
        _inner->setPosition(_autoFrom + (_autoTo - _autoFrom) * k);
        _barTimer = kBarShowTime + kBarFadeTime;
        if (t >= 1) _autoScrolling = false;
        return;
    }
    if (_dragging) {
        // Averages the old speed with this frame's. A finger held still halves it each frame (300,
        // 150, 75), so a release after a pause does not fling the list.
        _velocity = _velocity * 0.5f + (_dragMoved / dt) * 0.5f;
        _dragMoved = Vec2();
        return;
    }
    if (!_moving) return;
    Vec2 p = _inner->getPosition();
    Vec2 c = clampOffset(p);
    bool outside = !(p == c);
    if (outside && !_bounce) {
        _inner->setPosition(c);
        _moving = false;
        return;
    }
    if (outside) {
        // Brake hard past the edge, then spring back.
        _velocity = _velocity * std::exp(-dt * 8 * kFriction);
        p += _velocity * dt;
        Vec2 c2 = clampOffset(p);
        // Goes a share of the way back: 0.2 of it at 60 frames per second. The cap at 1 keeps a
        // long frame from overshooting the edge.
        p += (c2 - p) * std::min(1.f, dt * kSpring);
        // Both must be small, or the list would stop while still passing through the edge at
        // speed.
        if ((c2 - p).length() < 0.5f && _velocity.length() < kMinInertiaSpeed) {
            p = c2;
            _moving = false;
        }
        _inner->setPosition(p);
    } else {
        // Decay depends on elapsed time, not on the number of frames; about 5 percent of the speed
        // is left after a second.
        _velocity = _velocity * std::exp(-dt * kFriction);
        p += _velocity * dt;
        if (!_bounce) {
            Vec2 cl = clampOffset(p);
            if (!(cl == p)) _velocity = Vec2();
            p = cl;
        }
        _inner->setPosition(p);
        // With bounce on, this step may have crossed the edge; the list then stays in motion so
        // that the next frame can spring it back.
        if (_velocity.length() < kMinInertiaSpeed && clampOffset(p) == p) _moving = false;
    }
    _barTimer = kBarShowTime + kBarFadeTime;
}

// ---- touches

void ScrollView::beginTrack(Touch* t) {
    // Putting a finger down catches a list that is still moving.
    stopAutoScroll();
    _touchId = t->getID();
    _dragging = false;
    _touchStart = _lastTouch = t->getLocation();
    _dragMoved = Vec2();
}

// True once the touch counts as a drag. Until then `_lastTouch` stays at the start, so the first
// drag step covers the whole distance since the touch began.
bool ScrollView::trackMove(Touch* t) {
    Vec2 loc = t->getLocation();
    if (!_dragging && loc.distance(_touchStart) > kDragThreshold) _dragging = true;
    if (_dragging) {
        // Both points are converted so that the list keeps up with the finger in a scaled view: at
        // scale 2, 20 units on screen are 10 here.
        Vec2 d = convertToNodeSpace(loc) - convertToNodeSpace(_lastTouch);
        Vec2 before = _inner->getPosition();
        moveBy(d);
        // Counts what the list really moved, so pushing against a hard edge builds up no speed.
        _dragMoved += _inner->getPosition() - before;
        _lastTouch = loc;
    }
    return _dragging;
}

void ScrollView::endTrack() {
    _touchId = -1;
    bool wasDragging = _dragging;
    _dragging = false;
    if (!wasDragging) return;
    Vec2 p = _inner->getPosition();
    bool outside = !(clampOffset(p) == p);
    if (!_inertia) _velocity = Vec2();
    _velocity = mul(_velocity, axisMask());
    // A list left past its edge has to move even with no speed, to spring back.
    _moving = outside || _velocity.length() >= kMinInertiaSpeed;
}

// For touches the view did not get from its own listener. Only a move that is part of a drag
// returns true; a begin is tracked but not claimed.
bool ScrollView::interceptTouch(EventTouch::EventCode code, Touch* t) {
    if (!t) return false;
    switch (code) {
        case EventTouch::EventCode::BEGAN:
            if (_touchId < 0 && _touchEnabled && containsWorldPoint(t->getLocation())) beginTrack(t);
            return false;
        case EventTouch::EventCode::MOVED:
            return t->getID() == _touchId && trackMove(t);
        default:
            if (t->getID() == _touchId) endTrack();
            return false;
    }
}

bool ScrollView::takesPointAt(const Vec2& w) const {
    if (!_touchEnabled || !isRunning()) return false;
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    if (!containsWorldPoint(w)) return false;
    // A list inside another one takes no point that the outer list clips away.
    for (Node* n = _parent; n; n = n->getParent())
        if (auto* s = dynamic_cast<ScrollView*>(n); s && s->isClippingEnabled() && !s->containsWorldPoint(w))
            return false;
    return true;
}

bool ScrollView::scrollWheelAt(const Vec2& world, float notches) {
    const auto& views = enteredViews();
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        ScrollView* v = *it;
        if (!v->takesPointAt(world)) continue;
        if (v->_dragging || notches == 0) return true;  // the finger holds it; the wheel waits
        v->stopAutoScroll();
        v->_moving = false;
        v->_velocity = Vec2();
        // Positive notches lower y, towards the top of the list.
        const Vec2 step = mul(Vec2(0, -notches * kWheelStep), v->axisMask());
        v->_inner->setPosition(v->clampOffset(v->_inner->getPosition() + step));
        v->_barTimer = kBarShowTime + kBarFadeTime;
        return true;
    }
    return false;
}

void ScrollView::onEnter() {
    Node::onEnter();
    enteredViews().push_back(this);
    scheduleUpdate();
    if (_listener) return;
    _listener = EventListenerTouchOneByOne::create();
    _listener->onTouchBegan = [this](Touch* t, Event*) {
        // One finger at a time: a second touch is refused while the first is tracked.
        if (_touchId >= 0 || !takesPointAt(t->getLocation())) return false;
        beginTrack(t);
        return true;
    };
    _listener->onTouchMoved = [this](Touch* t, Event*) {
        if (t->getID() == _touchId) trackMove(t);
    };
    _listener->onTouchEnded = [this](Touch* t, Event*) {
        if (t->getID() == _touchId) endTrack();
    };
    // A cancelled touch is treated as a release, so the list can still glide or spring back.
    _listener->onTouchCancelled = _listener->onTouchEnded;
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_listener.get(),
                                                                                          this);
}

void ScrollView::onExit() {
    auto& views = enteredViews();
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
    if (_listener) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(_listener.get());
        _listener.reset();
    }
    _touchId = -1;
    _dragging = false;
    unscheduleUpdate();
    Node::onExit();
}

// ---- children go to the container

void ScrollView::addChild(Node* child) { _inner->addChild(child); }
void ScrollView::addChild(Node* child, int z) { _inner->addChild(child, z); }
void ScrollView::addChild(Node* child, int z, int tag) { _inner->addChild(child, z, tag); }
void ScrollView::addChild(Node* child, int z, const std::string& name) { _inner->addChild(child, z, name); }

void ScrollView::removeChild(Node* child, bool cleanup) {
    // Other nodes, such as the container itself, are direct children of the view and go to the
    // base class.
    if (child && child->getParent() == _inner)
        _inner->removeChild(child, cleanup);
    else
        Node::removeChild(child, cleanup);
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) { _inner->removeAllChildrenWithCleanup(cleanup); }
Node* ScrollView::getChildByTag(int tag) const { return _inner->getChildByTag(tag); }
Node* ScrollView::getChildByName(const std::string& name) const { return _inner->getChildByName(name); }
const std::vector<Node*>& ScrollView::getChildren() const { return _inner->getChildren(); }
std::size_t ScrollView::getChildrenCount() const { return _inner->getChildrenCount(); }

// ---- drawing

void ScrollView::visit(Renderer& r, const AffineTransform& parentToWorld, uint8_t parentOpacity) {
    if (!isDrawn()) return;
    AffineTransform world = parentToWorld * getNodeToParentTransform();
    if (_clipping) r.pushClip(world.applyToRect(Rect(0, 0, _contentSize.width, _contentSize.height)));
    Node::visit(r, parentToWorld, parentOpacity);
    // Drawn after the children so that it lies over them, and before the clip is popped.
    if (_scrollBar) drawScrollBar(r, world, static_cast<uint8_t>(unsigned(_opacity) * parentOpacity / 255));
    if (_clipping) r.popClip();
}

void ScrollView::drawScrollBar(Renderer& r, const AffineTransform& m, uint8_t opacity) {
    if (_barTimer <= 0 || opacity == 0) return;
    float lo = minOffset().y, hi = maxOffsetY();
    if (hi <= lo || _direction == Direction::HORIZONTAL || _direction == Direction::NONE) return;
    float viewH = _contentSize.height, scrolled = hi - lo;
    // The bar's share of the view equals the view's share of the content: 400 high with 600 to
    // scroll gives 160. Long lists stop at 20 so the bar stays visible.
    float barH = std::max(20.f, viewH * viewH / (viewH + scrolled));
    float shown = std::clamp((_inner->getPositionY() - lo) / scrolled, 0.f, 1.f);  // 0 at the top
    float y = (viewH - barH) * (1 - shown);
    // Full strength until the last 0.2 seconds of the timer; 0.1 left gives half.
    float fade = std::min(1.f, _barTimer / kBarFadeTime);
    auto a = static_cast<uint8_t>(102.f * fade * float(opacity) / 255.f);
    r.drawRect(m, Rect(_contentSize.width - 6, y, 4, barH), Color4B(52, 65, 87, a));
}

}  // namespace eng
