#pragma once
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"

namespace eng {

class Action;
class Node;

// Owns running actions. Targets are stepped in the order they first got an action,
// actions of a target in the order they were run.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    int getNumberOfRunningActionsInTarget(const Node* target) const;
    int getNumberOfRunningActions() const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    void update(float dt);

private:
    struct Element {
        std::vector<RefPtr<Action>> actions;  // null slots are removed after the step
        bool paused = false;
        bool empty = false;  // every action removed: the node may be gone, never touch it
    };
    void retire(Element& e, std::size_t index);
    void compact();
    std::unordered_map<const Node*, Element> _targets;
    std::vector<Node*> _order;
    std::vector<RefPtr<Action>> _retired;
    int _updating = 0;
};

}  // namespace eng
