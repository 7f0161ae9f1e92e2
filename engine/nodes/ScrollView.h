#pragma once
// A clipped view onto a larger inner container that the player drags. Children added
// to the view go into the container. Buttons inside report their touches here, so a
// drag that starts on a button still scrolls and cancels the button's press.
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Touch.h"

namespace eng {

class ScrollView : public Node {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    // Movement (in points) after which a touch is a drag rather than a tap.
    static constexpr float kDragThreshold = 7;

    ENG_CREATE_FUNC(ScrollView)
    ~ScrollView() override;
    bool init() override;

    void setDirection(Direction d) { _direction = d; }
    // The container is never smaller than the view; changing its size shows its top.
    void setInnerContainerSize(const Size& s);
    const Size& getInnerContainerSize() const;
    Node* getInnerContainer() const { return _inner; }
    void setInnerContainerPosition(const Vec2& p);
    const Vec2& getInnerContainerPosition() const;

    void setBounceEnabled(bool b) { _bounce = b; }
    void setInertiaScrollEnabled(bool e) { _inertia = e; }
    void setScrollBarEnabled(bool e) { _scrollBar = e; }
    void setClippingEnabled(bool e) { _clipping = e; }
    bool isClippingEnabled() const { return _clipping; }
    void setTouchEnabled(bool e) { _touchEnabled = e; }
    bool isTouchEnabled() const { return _touchEnabled; }

    // The lowest container y that holds content (0, the default: the container's bottom). The
    // list scrolls down only until that line reaches the view's bottom edge, so a container
    // taller than its content never scrolls into empty space.
    void setContentBottom(float y);

    void jumpToTop();
    void jumpToBottom();
    void jumpToPercentVertical(float percent);
    // `attenuated`: ease out instead of a constant speed.
    void scrollToTop(float duration, bool attenuated);
    void scrollToBottom(float duration, bool attenuated);
    // 0 at the top, 100 at the bottom.
    float getScrolledPercentVertical() const;
    void stopAutoScroll();
    bool isScrolling() const { return _dragging || _autoScrolling || _moving; }

    // Points a mouse-wheel notch moves the list.
    static constexpr float kWheelStep = 60;
    // A mouse wheel turned over the world point, `notches` away from the user (positive:
    // the list shows what lies above): the topmost running, visible list under the point
    // scrolls, never past its ends. False when no list is there.
    static bool scrollWheelAt(const Vec2& world, float notches);
    // True when the world point lies inside the visible rectangle.
    bool containsWorldPoint(const Vec2& world) const;
    // Touches of children (buttons) pass through here; true once the touch is a drag.
    bool interceptTouch(EventTouch::EventCode code, Touch* t);

    // Children go to the inner container.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    template <class T>
    T getChildByTag(int tag) const {
        return dynamic_cast<T>(getChildByTag(tag));
    }
    const std::vector<Node*>& getChildren() const;
    std::size_t getChildrenCount() const;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void visit(Renderer& r, const AffineTransform& parentToWorld, uint8_t parentOpacity) override;
    std::string getDescription() const override { return "ScrollView"; }

protected:
    ScrollView() = default;
    void onContentSizeChanged() override;

private:
    Vec2 minOffset() const;  // lowest container position (bottom/right shown)
    Vec2 clampOffset(const Vec2& p) const;
    float maxOffsetY() const;  // highest container position (the content's bottom shown)
    Vec2 axisMask() const;
    void moveBy(const Vec2& delta);
    void startAutoScroll(const Vec2& target, float duration, bool attenuated);
    void beginTrack(Touch* t);
    bool trackMove(Touch* t);
    void endTrack();
    void drawScrollBar(Renderer& r, const AffineTransform& m, uint8_t opacity);
    bool takesPointAt(const Vec2& world) const;

    Node* _inner = nullptr;
    float _contentBottom = 0;
    Direction _direction = Direction::VERTICAL;
    bool _bounce = false, _inertia = true, _scrollBar = true, _clipping = true, _touchEnabled = true;
    RefPtr<EventListenerTouchOneByOne> _listener;

    int _touchId = -1;
    bool _dragging = false;
    Vec2 _touchStart, _lastTouch;
    Vec2 _velocity, _dragMoved;
    bool _moving = false;  // inertia or bounce-back
    bool _autoScrolling = false;
    Vec2 _autoFrom, _autoTo;
    float _autoDuration = 0, _autoElapsed = 0;
    bool _autoAttenuated = false;
    float _barTimer = 0;
};

}  // namespace eng
