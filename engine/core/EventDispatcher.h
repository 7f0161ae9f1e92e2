#pragma once
#include <map>
#include <vector>

#include "engine/core/Touch.h"

namespace eng {

class Node;

// Listeners attached to nodes are called topmost first (reverse draw order);
// touches are not swallowed unless a listener asks. Moved/ended/cancelled go to the
// listeners whose began claimed the touch.
class EventDispatcher {
public:
    ~EventDispatcher();
    void addEventListenerWithSceneGraphPriority(EventListener* l, Node* node);
    void addEventListenerWithFixedPriority(EventListener* l, int priority);
    void removeEventListener(EventListener* l);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();
    void setEnabled(bool e) { _enabled = e; }
    bool isEnabled() const { return _enabled; }

    void dispatchTouch(EventTouch::EventCode code, Touch* touch);
    void dispatchKey(EventKeyboard::KeyCode key, bool pressed);

private:
    std::vector<EventListener*> orderedListeners(EventListener::Type type) const;
    void purge();
    std::vector<RefPtr<EventListener>> _listeners;
    std::map<int, std::vector<EventListener*>> _claims;
    bool _enabled = true;
    int _dispatching = 0;
};

}  // namespace eng
