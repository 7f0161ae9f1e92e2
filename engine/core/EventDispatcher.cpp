/*
 * Keeps the registered listeners and decides which of them hear a touch or key, and in what order.
 * A touch that begins is offered to the ordered listeners, and those that accept it are remembered
 * under its id in _claims; its later events go to them alone. Keys are offered afresh each time.
 * Handlers may add or remove listeners during dispatch, so removal first clears _registered, and
 * purge drops the entries once no dispatch is running.
 */
#include "engine/core/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace eng {

namespace {
// Numbers the nodes from back to front. A parent with children at z -1 and 2 gives 0 to the first
// child, 1 to itself and 2 to the second. The first loop stops at the first child with z of 0 or
// more, so the children must be sorted by z.
void visitOrder(const Node* n, std::unordered_map<const Node*, int>& order, int& counter) {
    const auto& ch = n->getChildren();
    std::size_t i = 0;
    for (; i < ch.size() && ch[i]->getLocalZOrder() < 0; ++i) visitOrder(ch[i], order, counter);
    order[n] = counter++;
    for (; i < ch.size(); ++i) visitOrder(ch[i], order, counter);
}
}  // namespace

EventDispatcher::~EventDispatcher() { removeAllEventListeners(); }

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* l, Node* node) {
    // A listener can be registered once at a time; a second call is ignored and does not move it
    // to another node.
    if (!l || !node || l->_registered) return;
    l->_registered = true;
    l->_node = node;
    l->_fixedPriority = 0;
    _listeners.emplace_back(l);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* l, int priority) {
    // Priority 0 is refused because it marks listeners ordered by the scene graph.
    if (!l || l->_registered || priority == 0) return;
    l->_registered = true;
    l->_node = nullptr;
    l->_fixedPriority = priority;
    _listeners.emplace_back(l);
}

void EventDispatcher::removeEventListener(EventListener* l) {
    if (!l || !l->_registered) return;
    l->_registered = false;
    // Claims hold plain pointers, so they are blanked before purge can free the listener. Entries
    // are nulled and not erased, which leaves the lists the same length.
    for (auto& c : _claims)
        std::replace(c.second.begin(), c.second.end(), l, static_cast<EventListener*>(nullptr));
    purge();
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    for (const auto& l : _listeners)
        if (l->_registered && l->_node == node) {
            l->_registered = false;
            for (auto& c : _claims)
                std::replace(c.second.begin(), c.second.end(), l.get(), static_cast<EventListener*>(nullptr));
        }
    if (recursive)
        for (Node* c : node->getChildren()) removeEventListenersForTarget(c, true);
    purge();
}

void EventDispatcher::removeAllEventListeners() {
    for (const auto& l : _listeners) l->_registered = false;
    _claims.clear();
    purge();
}

void EventDispatcher::purge() {
    // While a dispatch is running the list is left as it is. The outermost dispatch calls this
    // again when its count is back at 0.
    if (_dispatching > 0) return;
    std::vector<RefPtr<EventListener>> keep, gone;
    for (auto& l : _listeners) (l->_registered ? keep : gone).push_back(std::move(l));
    // The cleaned list is in place before the removed listeners are released at the end of the
    // function, so a destructor that calls back in finds it consistent.
    _listeners.swap(keep);
}

std::vector<EventListener*> EventDispatcher::orderedListeners(EventListener::Type type) const {
    std::unordered_map<const Node*, int> order;
    int counter = 0;
    if (Scene* s = Director::getInstance()->getRunningScene()) visitOrder(s, order, counter);
    struct Item {
        EventListener* l;
        int group;  // fixed priority < 0 first, then the scene graph, then fixed > 0
        int key;
        std::size_t seq;
    };
    std::vector<Item> items;
    for (std::size_t i = 0; i < _listeners.size(); ++i) {
        EventListener* l = _listeners[i].get();
        if (!l->_registered || l->getType() != type) continue;
        if (l->_node) {
            auto it = order.find(l->_node);
            // Nodes outside the running scene have no number, so their listeners are passed over,
            // as are those of nodes not running.
            if (it == order.end() || !l->_node->isRunning()) continue;
            // Negated so that nodes in front come first: numbers 0, 1 and 2 become keys 0, -1 and
            // -2, and the node numbered 2 is asked first.
            items.push_back({l, 1, -it->second, i});
        } else {
            // Lower priorities come first on either side of the scene graph: -2, -1, the nodes,
            // then 1 and 2.
            items.push_back({l, l->_fixedPriority < 0 ? 0 : 2, l->_fixedPriority, i});
        }
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.group != b.group) return a.group < b.group;
        if (a.key != b.key) return a.key < b.key;
        // Listeners on the same node or with equal priority keep the order in which they were
        // added.
        return a.seq < b.seq;
    });
    std::vector<EventListener*> out;
    for (auto& it : items) out.push_back(it.l);
    return out;
}

void EventDispatcher::dispatchTouch(EventTouch::EventCode code, Touch* touch) {
    if (!_enabled || !touch) return;
    ++_dispatching;
    EventTouch ev(code);
    if (code == EventTouch::EventCode::BEGAN) {
        auto ls = orderedListeners(EventListener::Type::TOUCH_ONE_BY_ONE);
        // Keeps the listeners alive through the loop, even if a handler gives up other references
        // to them.
        std::vector<RefPtr<EventListener>> held(ls.begin(), ls.end());
        auto& claims = _claims[touch->getID()];
        claims.clear();
        for (auto* base : ls) {
            auto* l = static_cast<EventListenerTouchOneByOne*>(base);
            // Checked just before each call, since an earlier handler may have removed or disabled
            // this listener after the order was made.
            if (!l->_registered || !l->isEnabled() || !l->onTouchBegan) continue;
            ev.setCurrentTarget(l->_node);
            if (l->onTouchBegan(touch, &ev)) {
                // Looked up again because the handler may have called removeAllEventListeners,
                // which clears the map and would leave the earlier reference dangling.
                _claims[touch->getID()].push_back(l);
                if (l->isSwallowTouches()) break;
            }
            if (ev.isStopped()) break;
        }
    } else {
        auto it = _claims.find(touch->getID());
        if (it != _claims.end()) {
            // Works on a copy, as handlers may change _claims. For an end or a cancel the entry
            // goes before they run, so the id is free for a new touch.
            std::vector<EventListener*> ls = it->second;
            if (code == EventTouch::EventCode::ENDED || code == EventTouch::EventCode::CANCELLED)
                _claims.erase(it);
            std::vector<RefPtr<EventListener>> held(ls.begin(), ls.end());
            for (auto* base : ls) {
                auto* l = static_cast<EventListenerTouchOneByOne*>(base);
                // Null entries are listeners removed since the touch began.
                if (!l || !l->_registered || !l->isEnabled()) continue;
                ev.setCurrentTarget(l->_node);
                if (code == EventTouch::EventCode::MOVED && l->onTouchMoved) l->onTouchMoved(touch, &ev);
                if (code == EventTouch::EventCode::ENDED && l->onTouchEnded) l->onTouchEnded(touch, &ev);
                if (code == EventTouch::EventCode::CANCELLED && l->onTouchCancelled)
                    l->onTouchCancelled(touch, &ev);
                if (ev.isStopped()) break;
            }
        }
    }
    --_dispatching;
    purge();
}

void EventDispatcher::dispatchKey(EventKeyboard::KeyCode key, bool pressed) {
    if (!_enabled) return;
    ++_dispatching;
    EventKeyboard ev(key, pressed);
    auto ls = orderedListeners(EventListener::Type::KEYBOARD);
    std::vector<RefPtr<EventListener>> held(ls.begin(), ls.end());
    for (auto* base : ls) {
        auto* l = static_cast<EventListenerKeyboard*>(base);
        if (!l->_registered || !l->isEnabled()) continue;
        ev.setCurrentTarget(l->_node);
        auto& fn = pressed ? l->onKeyPressed : l->onKeyReleased;
        if (fn) fn(key, &ev);
        if (ev.isStopped()) break;
    }
    // Released before purge, so that purge, with the cleaned list in place, drops the references
    // to removed listeners last.
    held.clear();
    --_dispatching;
    purge();
}

}  // namespace eng
