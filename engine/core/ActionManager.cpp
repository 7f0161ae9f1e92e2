/*
 * Steps the running actions of each node and removes those that are done. Removal only empties a
 * slot and parks the action in _retired; compact later erases the empty slots, drops nodes without
 * actions and releases the parked ones. While _updating is above zero compact does nothing, so
 * actions may add or remove actions, even themselves, from inside their own step.
 */
#include "engine/core/ActionManager.h"

#include <algorithm>

#include "engine/core/Action.h"
#include "engine/core/Node.h"

namespace eng {

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() { removeAllActions(); }

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    // The paused argument counts only for a node that has no entry yet; a known node keeps its
    // current pause state.
    auto [it, inserted] = _targets.try_emplace(target);
    if (inserted) {
        it->second.paused = paused;
        _order.push_back(target);
    }
    // The entry may have been emptied earlier in this same update and not yet compacted, so it has
    // to be marked as in use again.
    it->second.empty = false;
    it->second.actions.emplace_back(action);
    action->startWithTarget(target);
}

void ActionManager::retire(Element& e, std::size_t index) {
    // Moving the pointer out leaves a null slot, so the indexes of the other actions stay valid
    // for a loop in progress.
    RefPtr<Action> a = std::move(e.actions[index]);
    if (!a) return;
    a->stop();
    // Keeps the action alive until compact, since it may be the one whose step is on the call
    // stack.
    _retired.push_back(std::move(a));
}

void ActionManager::removeAllActions() {
    // Walks a copy because each removal can compact and so shorten _order.
    for (Node* t : std::vector<Node*>(_order)) removeAllActionsFromTarget(t);
    compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto it = _targets.find(target);
    if (it == _targets.end()) return;
    for (std::size_t i = 0; i < it->second.actions.size(); ++i) retire(it->second, i);
    it->second.empty = true;
    if (_updating == 0) compact();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    auto it = _targets.find(action->getOriginalTarget());
    if (it == _targets.end()) return;
    auto& v = it->second.actions;
    for (std::size_t i = 0; i < v.size(); ++i)
        if (v[i] == action) {
            retire(it->second, i);
            break;
        }
    if (_updating == 0) compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    auto it = _targets.find(target);
    if (it == _targets.end()) return;
    auto& v = it->second.actions;
    for (std::size_t i = 0; i < v.size(); ++i)
        if (v[i] && v[i]->getTag() == tag) {
            retire(it->second, i);
            break;
        }
    if (_updating == 0) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    auto it = _targets.find(target);
    if (it == _targets.end()) return nullptr;
    for (const auto& a : it->second.actions)
        if (a && a->getTag() == tag) return a.get();
    return nullptr;
}

int ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    auto it = _targets.find(target);
    if (it == _targets.end()) return 0;
    int n = 0;
    for (const auto& a : it->second.actions)
        if (a) ++n;
    return n;
}

int ActionManager::getNumberOfRunningActions() const {
    int n = 0;
    for (auto& [t, e] : _targets)
        for (const auto& a : e.actions)
            if (a) ++n;
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    auto it = _targets.find(target);
    if (it != _targets.end()) it->second.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    auto it = _targets.find(target);
    if (it != _targets.end()) it->second.paused = false;
}

void ActionManager::update(float dt) {
    ++_updating;
    // A copy, so that changes to _order do not disturb the loop. A node that gets its first action
    // during this update waits for the next one.
    std::vector<Node*> order = _order;
    for (Node* target : order) {
        auto it = _targets.find(target);
        if (it == _targets.end() || it->second.paused || it->second.empty) continue;
        RefPtr<Node> keepTarget(target);  // an action may remove its own target from the scene
        // An action that runs another on the same node (an image change starting its
        // animation) has it stepped in this same frame, so it takes effect on time.
        for (std::size_t i = 0;; ++i) {
            // Looked up again on each round: a step can add nodes, which may rehash the map and
            // invalidate iterators, or remove this one.
            auto eit = _targets.find(target);
            if (eit == _targets.end() || i >= eit->second.actions.size() || eit->second.paused) break;
            RefPtr<Action> a = eit->second.actions[i];
            if (!a) continue;
            a->step(dt);
            eit = _targets.find(target);
            // The step may have removed the action already. Its slot is then null and no longer
            // equals a, so it is not stopped twice.
            if (eit != _targets.end() && i < eit->second.actions.size() && eit->second.actions[i] == a &&
                a->isDone())
                retire(eit->second, i);
        }
    }
    --_updating;
    compact();
}

void ActionManager::compact() {
    if (_updating > 0) return;
    for (auto it = _targets.begin(); it != _targets.end();) {
        auto& v = it->second.actions;
        v.erase(std::remove(v.begin(), v.end(), nullptr), v.end());
        if (v.empty()) {
            // Used only as a value to compare; the node itself may no longer exist.
            const Node* t = it->first;
            _order.erase(std::remove(_order.begin(), _order.end(), t), _order.end());
            it = _targets.erase(it);
        } else {
            ++it;
        }
    }
    std::vector<RefPtr<Action>> retired;
    // Swapped into a local first, because releasing an action can run destructors that reach this
    // manager again; they then find _retired empty and usable.
    retired.swap(_retired);
    retired.clear();
}

}  // namespace eng
