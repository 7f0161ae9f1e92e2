/*
 * Passes transforms, opacity, life-cycle calls and drawing down a tree of nodes. Setters for
 * geometry and z order mark the cached matrix or the parent's child order as stale, and
 * getNodeToParentTransform() or getChildren() rebuilds it on the next call. A parent owns one
 * reference per child, taken in addChildHelper() and given back in detachChild() or the
 * destructor. Actions and timers live in the director's managers under the node's address:
 * onEnter() resumes them, onExit() pauses them and cleanup() removes them.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scene.h"
#include "engine/core/Touch.h"

namespace eng {

namespace {
unsigned g_arrival = 0;
}

Node::Node() = default;

Node::~Node() {
    for (Node* c : _children) {
        // A child can outlive this node through another reference, so its back pointer is cleared
        // before the list's reference goes.
        c->_parent = nullptr;
        RefPtr<Node>::adopt(c).reset();  // the list's reference
    }
    _children.clear();
    if (Director* d = Director::peekInstance()) {
        d->getActionManager()->removeAllActionsFromTarget(this);
        d->getScheduler()->unscheduleAllForTarget(this);
        d->getEventDispatcher()->removeEventListenersForTarget(this);
    }
}

void Node::setPosition(const Vec2& p) {
    _position = p;
    _transformDirty = true;
}

void Node::setAnchorPoint(const Vec2& a) {
    _anchor = a;
    _transformDirty = true;
}

void Node::setContentSize(const Size& s) {
    _contentSize = s;
    _transformDirty = true;
    onContentSizeChanged();
}

uint8_t Node::getDisplayedOpacity() const {
    unsigned op = _opacity;
    // Each step truncates: 128 under a parent at 128 gives 16384 / 255 = 64. A parent that does
    // not cascade ends the walk, so neither it nor anything above it counts.
    for (const Node* p = _parent; p; p = p->_parent) {
        if (!p->_cascadeOpacity) break;
        op = op * p->_opacity / 255;
    }
    return static_cast<uint8_t>(op);
}

void Node::setLocalZOrder(int z) {
    if (z == _localZOrder) return;
    _localZOrder = z;
    if (_parent) _parent->_reorderDirty = true;
}

void Node::addChild(Node* child) { addChild(child, child ? child->_localZOrder : 0); }
void Node::addChild(Node* child, int z) {
    addChildHelper(child, z, child ? child->_tag : INVALID_TAG, child ? child->_name : "");
}
void Node::addChild(Node* child, int z, int tag) { addChildHelper(child, z, tag, child ? child->_name : ""); }
void Node::addChild(Node* child, int z, const std::string& name) {
    addChildHelper(child, z, child ? child->_tag : INVALID_TAG, name);
}

// The addChild() overloads end here. A null child, the node itself and a node that already has a
// parent are silently ignored, so a child must leave its old parent before it can move.
void Node::addChildHelper(Node* child, int z, int tag, const std::string& name) {
    if (!child || child->_parent || child == this) return;
    // The list of children holds a reference (getChildren hands out plain pointers);
    // detachChild and the destructor take it back.
    Node* held = RefPtr<Node>(child).detach();
    child->_localZOrder = z;
    child->_tag = tag;
    child->_name = name;
    // A fresh number on every add puts a child that was removed and added again after siblings of
    // equal z.
    child->_orderOfArrival = ++g_arrival;
    child->_parent = this;
    _children.push_back(held);
    _reorderDirty = true;
    // The parent's own onEnter() has already run, so the newcomer gets its calls here, once its
    // parent link and list entry are in place.
    if (_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// The child must be in the list; both callers see to that. The exit calls come while it is still
// linked, so they can reach the parent. The last reset() may destroy the child, so nothing may use
// it afterwards.
void Node::detachChild(Node* child, bool cleanup) {
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->_parent = nullptr;
    _children.erase(std::find(_children.begin(), _children.end(), child));
    RefPtr<Node>::adopt(child).reset();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->_parent != this) return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* c = getChildByName(name)) removeChild(c, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    while (!_children.empty()) detachChild(_children.back(), cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) _parent->removeChild(this, cleanup);
}

// Searches direct children only, in the list's present order, which may not be sorted yet. With
// duplicate tags the first entry wins.
Node* Node::getChildByTag(int tag) const {
    for (Node* c : _children)
        if (c->_tag == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : _children)
        if (c->_name == name) return c;
    return nullptr;
}

// Children with z 0, 0 and -1, added in that order, come out as third, first, second.
void Node::sortChildrenIfNeeded() const {
    if (!_reorderDirty) return;
    std::stable_sort(_children.begin(), _children.end(), [](const Node* a, const Node* b) {
        if (a->_localZOrder != b->_localZOrder) return a->_localZOrder < b->_localZOrder;
        return a->_orderOfArrival < b->_orderOfArrival;
    });
    _reorderDirty = false;
}

const std::vector<Node*>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return _children;
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->_parent) n = n->_parent;
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

AffineTransform Node::getNodeToParentTransform() const {
    if (!_transformDirty) return _transform;
    // Negated because rotation is clockwise while y points up: at 90 degrees sn is -1 and the
    // point (10, 0) turns to (0, -10).
    float rad = -degToRad(_rotation);
    float cs = std::cos(rad), sn = std::sin(rad);
    if (_rotation == 0) {
        cs = 1;
        sn = 0;
    }
    AffineTransform t;
    t.a = cs * _scaleX;
    t.b = sn * _scaleX;
    t.c = -sn * _scaleY;
    t.d = cs * _scaleY;
    Vec2 ap = getAnchorPointInPoints();
    Vec2 pos = _ignoreAnchor ? _position + ap : _position;
    // Chosen so that the anchor point lands on pos. Size 100 x 50, anchor (0.5, 0.5), scale 2 and
    // position (200, 100) give ap (50, 25) and an offset of (100, 50).
    t.tx = pos.x - (t.a * ap.x + t.c * ap.y);
    t.ty = pos.y - (t.b * ap.x + t.d * ap.y);
    _transform = t;
    _transformDirty = false;
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // The parent goes on the left, so a point passes through the node's own matrix first and the
    // root's last.
    for (const Node* p = _parent; p; p = p->_parent) t = p->getNodeToParentTransform() * t;
    return t;
}

Rect Node::getBoundingBox() const {
    // With either scale at zero the box shrinks to the point where the node's origin lands in its
    // parent.
    if (_scaleX == 0 || _scaleY == 0) {
        Vec2 p = getNodeToParentTransform().apply({0, 0});
        return Rect(p.x, p.y, 0, 0);
    }
    return getNodeToParentTransform().applyToRect(Rect(0, 0, _contentSize.width, _contentSize.height));
}

Vec2 Node::convertToNodeSpace(const Vec2& world) const { return getWorldToNodeTransform().apply(world); }
Vec2 Node::convertToWorldSpace(const Vec2& local) const { return getNodeToWorldTransform().apply(local); }
Vec2 Node::convertToNodeSpaceAR(const Vec2& world) const {
    return convertToNodeSpace(world) - getAnchorPointInPoints();
}
Vec2 Node::convertToWorldSpaceAR(const Vec2& local) const {
    return convertToWorldSpace(local + getAnchorPointInPoints());
}
Vec2 Node::convertTouchToNodeSpace(const Touch* t) const { return convertToNodeSpace(t->getLocation()); }

Action* Node::runAction(Action* a) {
    if (!a) return nullptr;
    // The last argument is true outside a running tree; the resume() in onEnter() later sets the
    // action going.
    Director::getInstance()->getActionManager()->addAction(a, this, !_running);
    return a;
}
void Node::stopAllActions() { Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this); }
void Node::stopAction(Action* a) { Director::getInstance()->getActionManager()->removeAction(a); }
void Node::stopActionByTag(int tag) {
    Director::getInstance()->getActionManager()->removeActionByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}
int Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

void Node::scheduleUpdate() { Director::getInstance()->getScheduler()->scheduleUpdate(this, !_running); }
void Node::unscheduleUpdate() { Director::getInstance()->getScheduler()->unscheduleUpdate(this); }
void Node::schedule(const Callback& cb, const std::string& key) {
    schedule(cb, 0, Scheduler::REPEAT_FOREVER, 0, key);
}
void Node::schedule(const Callback& cb, float interval, const std::string& key) {
    schedule(cb, interval, Scheduler::REPEAT_FOREVER, 0, key);
}
void Node::schedule(const Callback& cb, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    Director::getInstance()->getScheduler()->schedule(cb, this, interval, repeat, delay, !_running, key);
}
void Node::scheduleOnce(const Callback& cb, float delay, const std::string& key) {
    schedule(cb, 0, 0, delay, key);
}
void Node::unschedule(const std::string& key) {
    Director::getInstance()->getScheduler()->unschedule(key, this);
}
void Node::unscheduleAllCallbacks() { Director::getInstance()->getScheduler()->unscheduleAllForTarget(this); }
bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance()->getScheduler()->isScheduled(key, this);
}

// _running is set before the children are called, so a node added by a callback is entered by
// addChildHelper(). The loop walks a copy, which lacks that newcomer and so does not enter it
// twice, and whose iterators survive changes to the list.
void Node::onEnter() {
    _running = true;
    resume();
    for (Node* c : std::vector<Node*>(getChildren())) c->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    for (Node* c : std::vector<Node*>(getChildren())) c->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    for (Node* c : std::vector<Node*>(getChildren())) c->onExitTransitionDidStart();
}

// Actions and timers are paused but kept, so a node removed without cleanup takes them up again
// when it re-enters.
void Node::onExit() {
    pause();
    _running = false;
    for (Node* c : std::vector<Node*>(getChildren())) c->onExit();
}

void Node::cleanup() {
    Director* d = Director::getInstance();
    d->getActionManager()->removeAllActionsFromTarget(this);
    d->getScheduler()->unscheduleAllForTarget(this);
    d->getEventDispatcher()->removeEventListenersForTarget(this);
    for (Node* c : std::vector<Node*>(getChildren())) c->cleanup();
}

void Node::pause() {
    Director* d = Director::getInstance();
    d->getScheduler()->pauseTarget(this);
    d->getActionManager()->pauseTarget(this);
}

void Node::resume() {
    Director* d = Director::getInstance();
    d->getScheduler()->resumeTarget(this);
    d->getActionManager()->resumeTarget(this);
}

// Draws back to front: with children at z -1, 0 and 2, the node's own draw() falls between the
// first and the second.
void Node::visit(Renderer& r, const AffineTransform& parentToWorld, uint8_t parentOpacity) {
    if (!isDrawn()) return;
    AffineTransform world = parentToWorld * getNodeToParentTransform();
    uint8_t op = static_cast<uint8_t>(unsigned(_opacity) * parentOpacity / 255);
    uint8_t childOp = _cascadeOpacity ? op : 255;
    // This is the live list, not a copy, so draw() must not add or remove children, or the index
    // would slip.
    const auto& ch = getChildren();
    std::size_t i = 0;
    for (; i < ch.size() && ch[i]->_localZOrder < 0; ++i) ch[i]->visit(r, world, childOp);
    draw(r, world, op);
    for (; i < ch.size(); ++i) ch[i]->visit(r, world, childOp);
}

}  // namespace eng
