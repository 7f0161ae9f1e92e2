/*
 * Defines the life cycle that actions share: startWithTarget binds a node, step takes frame time,
 * update takes progress and stop unbinds the node. Interval actions spread update over a duration,
 * while instant ones call it once with 1 and are then done. Whoever drives an action calls start
 * first, then step until isDone, then stop.
 */
#pragma once
// Action base classes. Interval actions are meant to be subclassed: override
// startWithTarget, update, stop, clone and reverse as needed.
#include <cfloat>

#include "engine/core/Ref.h"

namespace eng {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;
    // Null means that this action has no copy; a null from reverse likewise means it cannot be
    // reversed.
    virtual Action* clone() const { return nullptr; }
    virtual Action* reverse() const { return nullptr; }
    virtual bool isDone() const { return true; }
    virtual void startWithTarget(Node* target);
    // Called once when the action ends or is removed early.
    virtual void stop();
    virtual void step(float dt);
    // t runs from 0 to 1 over the action's duration.
    virtual void update(float t);
    Node* getTarget() const { return _target; }
    void setTarget(Node* t) { _target = t; }
    // Still set after stop has cleared _target, so ActionManager uses it to find the entry an
    // action belongs to.
    Node* getOriginalTarget() const { return _originalTarget; }
    int getTag() const { return _tag; }
    void setTag(int t) { _tag = t; }

protected:
    Node* _target = nullptr;
    Node* _originalTarget = nullptr;
    int _tag = INVALID_TAG;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float d) { _duration = d; }
    FiniteTimeAction* clone() const override { return nullptr; }
    FiniteTimeAction* reverse() const override { return nullptr; }

protected:
    float _duration = 0;
};

class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float d);
    float getElapsed() const { return static_cast<float>(_elapsed); }
    bool isDone() const override;
    void step(float dt) override;
    void startWithTarget(Node* target) override;
    ActionInterval* clone() const override { return nullptr; }
    ActionInterval* reverse() const override { return nullptr; }

protected:
    // A double, so that adding many small frame times loses little precision.
    double _elapsed = 0;
    bool _firstTick = true;
    bool _done = false;
};

class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return _done; }
    void startWithTarget(Node* target) override {
        FiniteTimeAction::startWithTarget(target);
        // Cleared on every start so that the same object can run again.
        _done = false;
    }
    void step(float) override {
        update(1);
        _done = true;
    }
    ActionInstant* clone() const override { return nullptr; }
    ActionInstant* reverse() const override { return nullptr; }

protected:
    bool _done = false;
};

}  // namespace eng
