/*
 * Moves its target by random offsets, or dims it when reduced motion is on. Starting picks one of
 * the two modes and stores the opacity, each update applies the chosen effect, and stopping undoes
 * it. The last offset links one update to the next and to the stop.
 */
#include "actions/FShake.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "model/Options.h"
#include "ui/UiHelpers.h"

FShake* FShake::create(float duration, float strength) { return create(duration, strength, strength); }

FShake* FShake::create(float duration, float strengthX, float strengthY) {
    return eng::createWithInit<FShake>(
        [&](FShake& a) { return a.initWithDuration(duration, strengthX, strengthY); });
}

bool FShake::initWithDuration(float duration, float strengthX, float strengthY) {
    if (!eng::ActionInterval::initWithDuration(duration)) return false;
    _strengthX = strengthX;
    _strengthY = strengthY;
    return true;
}

void FShake::startWithTarget(eng::Node* target) {
    eng::ActionInterval::startWithTarget(target);
    // Read once per start, so a setting changed mid-run cannot make stop() undo the wrong effect.
    _fade = options::reducedMotion();
    if (target) _opacity = target->getOpacity();
}

void FShake::update(float t) {
    if (!_target) return;
    if (_fade) {
        // Down to 55 % and back up over the shake's time.
        const float dip = 0.45f * std::sin(3.14159265f * std::clamp(t, 0.0f, 1.0f));
        // At t = 0.5 an opacity of 255 becomes 255 * 0.55, rounded to 140.
        _target->setOpacity(static_cast<uint8_t>(std::lround(_opacity * (1 - dip))));
        return;
    }
    float dx = fgRangeRand(-_strengthX, _strengthX);
    float dy = fgRangeRand(-_strengthY, _strengthY);
    eng::Vec2 p = _target->getPosition();
    // With a last offset of 3 and a new one of -2, a target that another action moved to x = 110
    // goes to 105.
    _target->setPosition(p.x - _lastX + dx, p.y - _lastY + dy);
    _lastX = dx;
    _lastY = dy;
}

void FShake::stop() {
    if (_target && _fade) {
        _target->setOpacity(_opacity);
    } else if (_target) {
        eng::Vec2 p = _target->getPosition();
        _target->setPosition(p.x - _lastX, p.y - _lastY);
        // Taken back once: a second stop must not move the target again.
        _lastX = _lastY = 0;
    }
    eng::ActionInterval::stop();
}

FShake* FShake::clone() const { return create(_duration, _strengthX, _strengthY); }
