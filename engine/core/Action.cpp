/*
 * Turns frame time into progress for interval actions: a step adds dt to the elapsed time, hands
 * the clamped fraction to update, then records whether the duration is reached. startWithTarget
 * has to run before stepping, because it binds the node and rewinds the clock.
 */
#include "engine/core/Action.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace eng {

void Action::startWithTarget(Node* target) { _originalTarget = _target = target; }

void Action::stop() { _target = nullptr; }

void Action::step(float) {}

void Action::update(float) {}

bool ActionInterval::initWithDuration(float d) {
    _duration = d;
    _elapsed = 0;
    _firstTick = true;
    _done = false;
    return true;
}

bool ActionInterval::isDone() const { return _done; }

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0;
    _firstTick = true;
    _done = false;
}

void ActionInterval::step(float dt) {
    // The first step after a start ignores its dt, so a frame that was already under way does not
    // shorten the action.
    if (_firstTick) {
        _firstTick = false;
        _elapsed = 0;
    } else {
        _elapsed += dt;
    }
    // Tolerance: durations are reached by sums of 1/60 s frames.
    const double eps = 1e-5;
    float t = _duration <= 0 ? 1.f : static_cast<float>(std::clamp(_elapsed / _duration, 0.0, 1.0));
    if (_duration > 0 && _elapsed + eps >= _duration) t = 1.f;
    update(t);
    // Set after update, so the last call with t = 1 has happened before isDone reports true.
    _done = _duration <= 0 || _elapsed + eps >= _duration;
}

}  // namespace eng
