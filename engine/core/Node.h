/*
 * Declares the base class that scenes and layers build on: a node stores its own placement, look
 * and children, and the rest of the engine drives it through virtual hooks. Scale, rotation and
 * anchor-mode setters store the value and raise a dirty flag, leaving the matrix work to the const
 * transform getters, which is why the cache is mutable. Drawing passes down the tree through
 * visit(), which takes the parent's transform and opacity, while draw() takes the node's own. Time
 * reaches a node through update(), called by the scheduler, and through keyed callbacks.
 */
#pragma once
// The scene-graph node: transform, children ordered by z then addition, actions,
// keyed schedules and the visit/draw walk.
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace eng {

// Declared but not included, since this header needs just pointers and references to them; Scene
// derives from Node, so including its header here would be circular.
class Action;
class Scene;
class Renderer;
class Touch;

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;
    // create() allocates, runs init() and autoreleases, so the caller owns no reference: retain
    // the node or hand it to an owner before the pool drains. If init() returns false the node is
    // deleted and create() returns null. A subclass needs its own ENG_CREATE_FUNC, or the
    // inherited create() still builds a plain Node.
    ENG_CREATE_FUNC(Node)
    virtual bool init() { return true; }
    ~Node() override;

    // Transform
    virtual void setPosition(const Vec2& p);
    // Goes through the virtual Vec2 overload, as do setPositionX and setPositionY, so a subclass
    // that overrides that one sees these changes too.
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return _position; }
    // Writes through both pointers without a check, so neither may be null.
    void getPosition(float* x, float* y) const {
        *x = _position.x;
        *y = _position.y;
    }
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    virtual void setAnchorPoint(const Vec2& a);
    const Vec2& getAnchorPoint() const { return _anchor; }
    // The anchor is a fraction of the content size: (0.5, 0.5) on a 200 by 100 node gives (100,
    // 50). It ignores scale.
    Vec2 getAnchorPointInPoints() const {
        return {_anchor.x * _contentSize.width, _anchor.y * _contentSize.height};
    }
    // Layers and scenes: the position places the bottom-left corner, while scaling and
    // rotation still turn about the anchor point (the centre).
    void setIgnoreAnchorPointForPosition(bool ignore) {
        _ignoreAnchor = ignore;
        _transformDirty = true;
    }
    virtual void setContentSize(const Size& s);
    const Size& getContentSize() const { return _contentSize; }
    virtual void setScale(float s) {
        _scaleX = _scaleY = s;
        _transformDirty = true;
    }
    // Not virtual, like setScaleX and setScaleY: an override of setScale(float) does not see
    // changes made here. Such an override also hides this overload unless the subclass adds a
    // using declaration.
    void setScale(float sx, float sy) {
        _scaleX = sx;
        _scaleY = sy;
        _transformDirty = true;
    }
    void setScaleX(float s) {
        _scaleX = s;
        _transformDirty = true;
    }
    void setScaleY(float s) {
        _scaleY = s;
        _transformDirty = true;
    }
    // Reports the horizontal factor alone; after setScale(2, 3) it returns 2, so use the per-axis
    // getters when the factors may differ.
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // Degrees, clockwise on screen.
    virtual void setRotation(float deg) {
        _rotation = deg;
        _transformDirty = true;
    }
    float getRotation() const { return _rotation; }

    virtual void setVisible(bool v) { _visible = v; }
    bool isVisible() const { return _visible; }
    // Hidden or flattened to nothing: the visit skips the node and its children, so
    // nothing under it is drawn or rasterised (a list of closed stages costs nothing).
    bool isDrawn() const { return _visible && _scaleX != 0 && _scaleY != 0; }

    // Opacity cascades to children; colour does not.
    virtual void setOpacity(uint8_t o) { _opacity = o; }
    uint8_t getOpacity() const { return _opacity; }
    uint8_t getDisplayedOpacity() const;
    void setCascadeOpacityEnabled(bool e) { _cascadeOpacity = e; }
    bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }
    virtual void setColor(const Color3B& c) { _color = c; }
    const Color3B& getColor() const { return _color; }

    // Stored without a check for duplicates among siblings, so keeping tags distinct is up to the
    // caller.
    void setTag(int t) { _tag = t; }
    int getTag() const { return _tag; }
    void setName(const std::string& n) { _name = n; }
    const std::string& getName() const { return _name; }
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return _localZOrder; }
    // The bare pointer is stored as given, with no copy and no retain, so what it points at must
    // outlive its use through getUserData().
    void setUserData(void* d) { _userData = d; }
    void* getUserData() const { return _userData; }

    // Children
    virtual void addChild(Node* child);
    // The overloads are separate virtuals. A subclass that overrides one hides the others by name
    // unless it brings them back with a using declaration.
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // T must be written out as a pointer type, as in getChildByTag<Layer*>(3). A child of another
    // type gives null, just as a missing one does.
    template <class T>
    T getChildByTag(int tag) const {
        return dynamic_cast<T>(getChildByTag(tag));
    }
    // Children in draw order (z, then order of addition).
    const std::vector<Node*>& getChildren() const;
    // Reads the size without sorting, since order does not affect the count.
    std::size_t getChildrenCount() const { return _children.size(); }
    Node* getParent() const { return _parent; }
    Scene* getScene() const;

    // Geometry
    Rect getBoundingBox() const;
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    // Inverts the whole node-to-world transform on each call, so keep the result when converting
    // many points.
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(const Vec2& world) const;
    Vec2 convertToWorldSpace(const Vec2& local) const;
    Vec2 convertToNodeSpaceAR(const Vec2& world) const;
    Vec2 convertToWorldSpaceAR(const Vec2& local) const;
    Vec2 convertTouchToNodeSpace(const Touch* t) const;

    // Actions
    Action* runAction(Action* a);
    void stopAllActions();
    void stopAction(Action* a);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    int getNumberOfRunningActions() const;

    // Schedules. Keys are per node; scheduling a key again replaces the old timer.
    using Callback = std::function<void(float)>;
    void scheduleUpdate();
    void unscheduleUpdate();
    // Scheduler::runUpdates calls this with the frame's time step while the node has an active,
    // unpaused update entry. Unscheduling from inside it is allowed, because the entry is just
    // flagged during the loop.
    virtual void update(float) {}
    void schedule(const Callback& cb, const std::string& key);  // every frame
    void schedule(const Callback& cb, float interval, const std::string& key);
    void schedule(const Callback& cb, float interval, unsigned repeat, float delay, const std::string& key);
    void scheduleOnce(const Callback& cb, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // Life cycle
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions, schedules and listeners of this node and all its children.
    virtual void cleanup();
    bool isRunning() const { return _running; }
    void pause();
    void resume();

    // Drawing
    virtual void visit(Renderer& r, const AffineTransform& parentToWorld, uint8_t parentOpacity);
    // Empty by default, so a plain node can serve as a group for its children; LayerColor is one
    // class that overrides it.
    virtual void draw(Renderer&, const AffineTransform& /*nodeToWorld*/, uint8_t /*opacity*/) {}

    // Debug description used by tests.
    virtual std::string getDescription() const { return "Node"; }

protected:
    Node();
    void sortChildrenIfNeeded() const;
    virtual void onContentSizeChanged() {}

    Vec2 _position;
    Vec2 _anchor{0, 0};
    Size _contentSize;
    float _scaleX = 1, _scaleY = 1, _rotation = 0;
    bool _visible = true;
    bool _ignoreAnchor = false;
    uint8_t _opacity = 255;
    bool _cascadeOpacity = true;
    Color3B _color;
    int _tag = INVALID_TAG;
    std::string _name;
    int _localZOrder = 0;
    // Breaks ties between children of equal z, keeping them in the order they were added.
    unsigned _orderOfArrival = 0;
    void* _userData = nullptr;
    Node* _parent = nullptr;
    // Mutable, with the flag below, so that the const getChildren() can put the list in draw order
    // when it is asked for.
    mutable std::vector<Node*> _children;
    mutable bool _reorderDirty = false;
    bool _running = false;
    // Starts true because the cached matrix has not been computed yet. Code that writes a geometry
    // field directly must set it, or the old matrix stays in use.
    mutable bool _transformDirty = true;
    mutable AffineTransform _transform;

private:
    void addChildHelper(Node* child, int z, int tag, const std::string& name);
    void detachChild(Node* child, bool cleanup);
};

}  // namespace eng
