/*
 * Defines what passes between input and its handlers: touches, the event objects given to
 * callbacks, and the listeners that hold those callbacks. A Touch keeps its start, previous and
 * current points, and setTouchInfo moves the last two on. An Event carries a type tag, a stop flag
 * and a current target. Listeners are made through create() and get their callbacks filled in
 * afterwards.
 */
#pragma once
#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace eng {

class Node;

// A finger or the mouse. View locations are design points with y down;
// getLocation() gives GL coordinates (y up).
class Touch : public Ref {
public:
    Touch(int id, const Vec2& view) : _id(id), _start(view), _prev(view), _point(view) {}
    int getID() const { return _id; }
    Vec2 getLocationInView() const { return _point; }
    Vec2 getPreviousLocationInView() const { return _prev; }
    Vec2 getStartLocationInView() const { return _start; }
    Vec2 getLocation() const;
    Vec2 getPreviousLocation() const;
    Vec2 getStartLocation() const;
    // The move made by the latest setTouchInfo, in GL coordinates, so a finger going up gives a
    // positive y.
    Vec2 getDelta() const { return getLocation() - getPreviousLocation(); }
    // The old current point becomes the previous one, so call this once per new position: a second
    // call with the same point makes the delta zero.
    void setTouchInfo(const Vec2& view) {
        _prev = _point;
        _point = view;
    }

private:
    int _id;
    Vec2 _start, _prev, _point;
};

// The type tag tells a handler which subclass it holds. Nothing clears the stop flag, so a stopped
// event stays stopped.
class Event {
public:
    enum class Type { TOUCH, KEYBOARD, CUSTOM };
    explicit Event(Type t) : _type(t) {}
    virtual ~Event() = default;
    Type getType() const { return _type; }
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }
    Node* getCurrentTarget() const { return _currentTarget; }
    void setCurrentTarget(Node* n) { _currentTarget = n; }

private:
    Type _type;
    bool _stopped = false;
    // Not owned: the event does not keep the node alive.
    Node* _currentTarget = nullptr;
};

class EventTouch : public Event {
public:
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };
    explicit EventTouch(EventCode c) : Event(Type::TOUCH), _code(c) {}
    EventCode getEventCode() const { return _code; }

private:
    EventCode _code;
};

class EventKeyboard : public Event {
public:
    // The back key shares code 6 with Escape, as on the devices the game targets.
    enum class KeyCode {
        KEY_NONE = 0,
        KEY_PAUSE,
        KEY_SCROLL_LOCK,
        KEY_PRINT,
        KEY_SYSREQ,
        KEY_BREAK,
        KEY_ESCAPE = 6,
        // Equal values, so a switch cannot have a case for both, and KEY_BACKSPACE goes on from 7.
        KEY_BACK = 6,
        KEY_BACKSPACE,
        KEY_TAB,
        KEY_BACK_TAB,
        KEY_RETURN,
        KEY_CAPS_LOCK,
        KEY_SHIFT,
        KEY_CTRL,
        KEY_ALT,
        KEY_MENU,
        KEY_HYPER,
        KEY_INSERT,
        KEY_HOME,
        KEY_PG_UP,
        KEY_DELETE,
        KEY_END,
        KEY_PG_DOWN,
        KEY_LEFT_ARROW,
        KEY_RIGHT_ARROW,
        KEY_UP_ARROW,
        KEY_DOWN_ARROW,
        KEY_SPACE,
        KEY_ENTER,
        KEY_OTHER,
        // Letters, for typing; a keyboard layout's own letter, not the physical key.
        KEY_A,
        // The letters run on without gaps: KEY_C is KEY_A + 2.
        KEY_B,
        KEY_C,
        KEY_D,
        KEY_E,
        KEY_F,
        KEY_G,
        KEY_H,
        KEY_I,
        KEY_J,
        KEY_K,
        KEY_L,
        KEY_M,
        KEY_N,
        KEY_O,
        KEY_P,
        KEY_Q,
        KEY_R,
        KEY_S,
        KEY_T,
        KEY_U,
        KEY_V,
        KEY_W,
        KEY_X,
        KEY_Y,
        KEY_Z
    };
    EventKeyboard(KeyCode k, bool pressed) : Event(Type::KEYBOARD), _key(k), _pressed(pressed) {}
    KeyCode getKeyCode() const { return _key; }
    bool isPressed() const { return _pressed; }

private:
    KeyCode _key;
    bool _pressed;
};

class EventListener : public Ref {
public:
    enum class Type { TOUCH_ONE_BY_ONE, KEYBOARD };
    Type getType() const { return _type; }
    void setEnabled(bool e) { _enabled = e; }
    bool isEnabled() const { return _enabled; }
    Node* getAssociatedNode() const { return _node; }

protected:
    explicit EventListener(Type t) : _type(t) {}

private:
    friend class EventDispatcher;
    Type _type;
    bool _enabled = true;
    // This and the two fields below have no setter; EventDispatcher can write them because it is a
    // friend.
    bool _registered = false;
    Node* _node = nullptr;
    int _fixedPriority = 0;
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create() {
        return createWithInit<EventListenerTouchOneByOne>([](auto&) { return true; });
    }
    // Empty until the owner fills it in; calling an empty std::function throws, so test it first.
    // The result says whether the touch is taken: ImageButton returns false for a press outside
    // it.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved, onTouchEnded, onTouchCancelled;
    void setSwallowTouches(bool s) { _swallow = s; }
    bool isSwallowTouches() const { return _swallow; }

private:
    friend struct Creation;
    // Private, so that listeners come from create(); Creation is a friend in order to reach it.
    EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}
    bool _swallow = false;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create() {
        return createWithInit<EventListenerKeyboard>([](auto&) { return true; });
    }
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed, onKeyReleased;

private:
    friend struct Creation;
    EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
};

}  // namespace eng
