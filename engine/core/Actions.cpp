/*
 * Computes what the stock actions do to a node as their progress t goes from 0 to 1. Moves,
 * scales, turns and fades read the node's state in startWithTarget and write a value derived from
 * it in update, so a start has to come before the first update. Sequence, Spawn and Repeat turn
 * their own t back into seconds or passes and start, update and stop their children from that. A
 * child may end the whole composite during its update, so they compare _target with the node they
 * began with before going on.
 */
#include "engine/core/Actions.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"

namespace eng {

namespace {
// Slack in seconds, or in passes for Repeat, so that rounding in summed times does not delay an
// end by a frame.
constexpr double kEps = 1e-5;
constexpr float kPi = 3.14159265358979f;
}  // namespace

// Moves stack: a move adds its own progress on top of whatever else moved the target.
bool MoveBy::init(float d, const Vec2& delta) {
    _delta = delta;
    return initWithDuration(d);
}
void MoveBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    _previous = _start = t->getPosition();
}
void MoveBy::update(float t) {
    if (!_target) return;
    Vec2 cur = _target->getPosition();
    // Adds whatever others moved the node since the last update. With start 0 and delta 100, t =
    // 0.5 puts it at 50; if something pushes it to 60, start becomes 10 and the move ends at 110.
    _start += cur - _previous;
    Vec2 p = _start + _delta * t;
    _target->setPosition(p);
    _previous = p;
}
void MoveTo::startWithTarget(Node* t) {
    MoveBy::startWithTarget(t);
    // The distance depends on where the node stands now, so it is worked out at each start and
    // replaces the zero from init.
    _delta = _end - t->getPosition();
}

bool ScaleTo::init(float d, float sx, float sy) {
    _endX = sx;
    _endY = sy;
    return initWithDuration(d);
}
void ScaleTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    _startX = t->getScaleX();
    _startY = t->getScaleY();
    _deltaX = _endX - _startX;
    _deltaY = _endY - _startY;
}
void ScaleTo::update(float t) {
    if (_target) _target->setScale(_startX + _deltaX * t, _startY + _deltaY * t);
}
void ScaleBy::startWithTarget(Node* t) {
    ScaleTo::startWithTarget(t);
    // Here the end values are factors, so the differences from ScaleTo are replaced. Scale 2 with
    // factor 3 gives a delta of 4 and ends at 6.
    _deltaX = _startX * _endX - _startX;
    _deltaY = _startY * _endY - _startY;
}

bool RotateTo::init(float d, float angle) {
    _dst = angle;
    return initWithDuration(d);
}
void RotateTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    // Turn the short way round.
    _start = std::fmod(t->getRotation(), 360.f);
    if (_start > 180) _start -= 360;
    if (_start < -180) _start += 360;
    _diff = _dst - _start;
    while (_diff > 180) _diff -= 360;
    while (_diff < -180) _diff += 360;
}
void RotateTo::update(float t) {
    if (_target) _target->setRotation(_start + _diff * t);
}

bool RotateBy::init(float d, float angle) {
    _delta = angle;
    return initWithDuration(d);
}
void RotateBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    // Not reduced to one turn, so a delta of 720 really spins the node twice.
    _start = t->getRotation();
}
void RotateBy::update(float t) {
    if (_target) _target->setRotation(_start + _delta * t);
}

bool JumpBy::init(float d, const Vec2& delta, float height, int jumps) {
    _delta = delta;
    _height = height;
    // With zero jumps the fraction below would stay 0 and the height would have no effect.
    _jumps = std::max(1, jumps);
    return initWithDuration(d);
}
void JumpBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    _previous = _start = t->getPosition();
}
void JumpBy::update(float t) {
    if (!_target) return;
    float frac = std::fmod(t * _jumps, 1.0f);
    if (t >= 1) frac = 0;
    // 4 * frac * (1 - frac) is a parabola that is 0 at both ends of a hop and 1 in its middle.
    // With 2 jumps, t = 0.25 gives frac 0.5, so the node is at full height.
    float y = _height * 4 * frac * (1 - frac) + _delta.y * t;
    float x = _delta.x * t;
    Vec2 cur = _target->getPosition();
    _start += cur - _previous;
    Vec2 p = _start + Vec2(x, y);
    _target->setPosition(p);
    _previous = p;
}
void JumpTo::startWithTarget(Node* t) {
    JumpBy::startWithTarget(t);
    _delta = _end - t->getPosition();
}

namespace {
float bezierAt(float a, float b, float c, float d, float t) {
    float u = 1 - t;
    // Cubic Bezier weights: the result is a at t = 0 and d at t = 1. The callers pass 0 for a
    // because their path is relative to the start.
    return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}
}  // namespace

bool BezierBy::init(float d, const BezierConfig& c) {
    _config = c;
    return initWithDuration(d);
}
void BezierBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    _previous = _start = t->getPosition();
}
void BezierBy::update(float t) {
    if (!_target) return;
    float x = bezierAt(0, _config.controlPoint_1.x, _config.controlPoint_2.x, _config.endPosition.x, t);
    float y = bezierAt(0, _config.controlPoint_1.y, _config.controlPoint_2.y, _config.endPosition.y, t);
    Vec2 cur = _target->getPosition();
    _start += cur - _previous;
    Vec2 p = _start + Vec2(x, y);
    _target->setPosition(p);
    _previous = p;
}
void BezierTo::startWithTarget(Node* t) {
    BezierBy::startWithTarget(t);
    Vec2 s = t->getPosition();
    // Turns the given positions into offsets from the current one, which is what BezierBy::update
    // expects.
    _config.controlPoint_1 = _toConfig.controlPoint_1 - s;
    _config.controlPoint_2 = _toConfig.controlPoint_2 - s;
    _config.endPosition = _toConfig.endPosition - s;
}

bool FadeTo::init(float d, uint8_t opacity) {
    _to = opacity;
    return initWithDuration(d);
}
void FadeTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    _from = t->getOpacity();
}
void FadeTo::update(float t) {
    // Rounded rather than cut off: halfway from 255 to 0 is 127.5, which becomes 128.
    if (_target) _target->setOpacity(static_cast<uint8_t>(std::lround(_from + (float(_to) - _from) * t)));
}
// Defined here because FadeOut is declared only after FadeIn in the header.
FadeTo* FadeIn::reverse() const { return FadeOut::create(_duration); }

void Show::update(float) {
    if (_target) _target->setVisible(true);
}
void Hide::update(float) {
    if (_target) _target->setVisible(false);
}
void Place::update(float) {
    if (_target) _target->setPosition(_pos);
}
void RemoveSelf::update(float) {
    // This can end the running action itself, so nothing may touch the target after the call.
    if (_target) _target->removeFromParentAndCleanup(_cleanup);
}
void CallFunc::update(float) {
    if (_fn) _fn();
}
void CallFuncN::update(float) {
    if (_fn) _fn(_target);
}

// ---- Sequence
Sequence* Sequence::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
    return createWith<Sequence>(actions);
}
bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    double total = 0;
    for (auto* a : actions) {
        _actions.emplace_back(a);
        // Each start is the sum of the durations before it: 1, 0 and 2 seconds give starts 0, 1
        // and 1 and a total of 3.
        _starts.push_back(total);
        total += a->getDuration();
    }
    return initWithDuration(static_cast<float>(total));
}
Sequence::~Sequence() = default;
void Sequence::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    // Index -1 marked as stopped means that nothing has begun; the first update then starts action
    // 0.
    _current = -1;
    _currentStopped = true;
}
void Sequence::stop() {
    // Only the current action can be running: earlier ones were stopped when they finished and
    // later ones have not been started.
    if (_current >= 0 && !_currentStopped) {
        _currentStopped = true;
        _actions[_current]->stop();
    }
    ActionInterval::stop();
}
void Sequence::update(float t) {
    if (_actions.empty()) return;
    Node* target = _target;
    // At the end the time is pushed past the total, so rounding cannot leave the last action
    // unfinished.
    double now = t >= 1 ? _duration + 1 : double(t) * _duration;
    int n = static_cast<int>(_actions.size());
    // One update can pass through several actions. With durations 1, 0 and 2 and now = 1.5, the
    // first gets its final update, the second starts and ends, and the third is updated with 0.25.
    while (_target == target && target) {
        if (_current < 0 || _currentStopped) {
            if (_current >= 0 && _current + 1 >= n) return;  // all done
            if (_current >= 0 && now + kEps < _starts[_current + 1]) return;
            ++_current;
            _currentStopped = false;
            _actions[_current]->startWithTarget(target);
        }
        FiniteTimeAction* a = _actions[_current].get();
        double start = _starts[_current], d = a->getDuration();
        // An action of length zero ends in the same pass that starts it, so it does not reach the
        // division below.
        if (now + kEps >= start + d) {
            a->update(1);
            if (_target != target) return;  // the step removed us
            // Marked before the call, so that a stop of the whole sequence from inside it does not
            // stop this action again.
            _currentStopped = true;
            a->stop();
            continue;
        }
        a->update(static_cast<float>(std::clamp((now - start) / d, 0.0, 1.0)));
        return;
    }
}
Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> v;
    for (const auto& a : _actions) v.push_back(a->clone());
    return createWithVector(v);
}
Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> v;
    for (auto it = _actions.rbegin(); it != _actions.rend(); ++it) {
        auto* r = (*it)->reverse();
        // Actions without a reverse are left out, so the result can hold fewer actions than this
        // one.
        if (r) v.push_back(r);
    }
    return createWithVector(v);
}

// ---- Spawn
Spawn* Spawn::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
    return createWith<Spawn>(actions);
}
bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    float d = 0;
    for (auto* a : actions) {
        _actions.emplace_back(a);
        // The group lasts as long as its longest member: 1 and 3 seconds give 3.
        d = std::max(d, a->getDuration());
    }
    return initWithDuration(d);
}
Spawn::~Spawn() = default;
void Spawn::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    _finished.assign(_actions.size(), false);
    for (const auto& a : _actions) a->startWithTarget(t);
}
void Spawn::stop() {
    for (std::size_t i = 0; i < _actions.size(); ++i)
        if (i < _finished.size() && !_finished[i]) {
            _finished[i] = true;
            _actions[i]->stop();
        }
    ActionInterval::stop();
}
void Spawn::update(float t) {
    Node* target = _target;
    double now = double(t) * _duration;
    for (std::size_t i = 0; i < _actions.size() && _target == target; ++i) {
        if (_finished[i]) continue;
        auto* a = _actions[i].get();
        double d = a->getDuration();
        // Each member runs on its own length. In a group of 4 seconds at t = 0.5, a member of 1
        // second is finished while one of 4 seconds gets about 0.5.
        float local = (d <= 0 || t >= 1) ? 1.f : static_cast<float>(std::min(1.0, now / d + 1e-7));
        if (now + kEps >= d) local = 1.f;
        a->update(local);
        // If the update ended the group, stop has already dealt with this member.
        if (local >= 1.f && _target == target) {
            _finished[i] = true;
            a->stop();
        }
    }
}
Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> v;
    for (const auto& a : _actions) v.push_back(a->clone());
    return createWithVector(v);
}
Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> v;
    for (const auto& a : _actions)
        if (auto* r = a->reverse()) v.push_back(r);
    return createWithVector(v);
}

// ---- Repeat
bool Repeat::init(FiniteTimeAction* a, unsigned times) {
    if (!a) return false;
    _inner.reset(a);
    _times = std::max(1u, times);
    // Repeating an action of length zero gives a total of 0, so all its passes run in the first
    // step.
    return initWithDuration(a->getDuration() * _times);
}
void Repeat::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    _done_ = 0;
    _innerRunning = false;
}
void Repeat::stop() {
    if (_innerRunning) {
        _innerRunning = false;
        _inner->stop();
    }
    ActionInterval::stop();
}
void Repeat::update(float t) {
    Node* target = _target;
    double loops = t >= 1 ? double(_times) : double(t) * _times;
    // Completes every pass that is due. With 3 passes and t = 0.5, loops is 1.5: the first pass
    // gets its final update here and the second gets 0.5 below.
    while (_done_ < _times && loops + kEps >= _done_ + 1 && _target == target) {
        if (!_innerRunning) {
            _inner->startWithTarget(target);
            _innerRunning = true;
        }
        _inner->update(1);
        if (_target != target) return;
        _innerRunning = false;
        _inner->stop();
        ++_done_;
    }
    if (_done_ < _times && _target == target) {
        if (!_innerRunning) {
            _inner->startWithTarget(target);
            _innerRunning = true;
        }
        _inner->update(static_cast<float>(std::clamp(loops - _done_, 0.0, 1.0)));
    }
}
Repeat* Repeat::clone() const { return create(_inner->clone(), _times); }
Repeat* Repeat::reverse() const {
    auto* r = _inner->reverse();
    return r ? create(r, _times) : nullptr;
}

// ---- RepeatForever
bool RepeatForever::init(ActionInterval* a) { return wrap(a) && initWithDuration(a->getDuration()); }
void RepeatForever::step(float dt) {
    Node* target = _target;
    // Drives the inner action's clock directly; this action's own elapsed time is not advanced.
    _inner->step(dt);
    if (_target != target || !target) return;
    if (_inner->isDone()) {
        // Time beyond the end is carried into the next round, so a loop does not drift: a 1 second
        // action at 1.02 begins again 0.02 in.
        double over = _inner->getElapsed() - _inner->getDuration();
        _inner->stop();
        _inner->startWithTarget(target);
        // The first step after a start drops its dt, so it is spent on zero before the excess is
        // passed on.
        _inner->step(0);
        if (over > 0 && _target == target) _inner->step(static_cast<float>(over));
    }
}
RepeatForever* RepeatForever::clone() const { return create(_inner->clone()); }
RepeatForever* RepeatForever::reverse() const {
    auto* r = _inner->reverse();
    return r ? create(r) : nullptr;
}

// ---- Speed
bool Speed::init(ActionInterval* a, float speed) {
    _speed = speed;
    return wrap(a);
}
void Speed::step(float dt) { _inner->step(dt * _speed); }
bool Speed::isDone() const { return _inner->isDone(); }
Speed* Speed::clone() const { return create(_inner->clone(), _speed); }

// ---- Eases
bool ActionEase::init(ActionInterval* inner) { return wrap(inner) && initWithDuration(inner->getDuration()); }
// Only the inner update is called, not its step, so the outer action alone keeps the time.
void ActionEase::update(float t) { _inner->update(ease(t)); }

namespace easing {
float backIn(float t) {
    const float o = 1.70158f;
    // Dips below 0 before rising: at t = 0.5 the result is about -0.088.
    return t * t * ((o + 1) * t - o);
}
float backOut(float t) {
    const float o = 1.70158f;
    t -= 1;
    // The mirror of backIn, 1 - backIn(1 - t), so it goes above 1 before settling.
    return t * t * ((o + 1) * t + o) + 1;
}
float bounceOut(float t) {
    // Four parabolas that meet at 1, where the bounces land; their turning points are 0, 0.75,
    // 0.9375 and 0.984375.
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
float elasticIn(float t, float period) {
    // The ends are returned exactly, because the formula leaves a small remainder at t = 0.
    if (t <= 0 || t >= 1) return t <= 0 ? 0.f : 1.f;
    float s = period / 4;
    t -= 1;
    return -std::pow(2.f, 10 * t) * std::sin((t - s) * 2 * kPi / period);
}
float elasticOut(float t, float period) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0.f : 1.f;
    float s = period / 4;
    return std::pow(2.f, -10 * t) * std::sin((t - s) * 2 * kPi / period) + 1;
}
// The check gives exactly 1 at the end, where the cosine of a rounded pi / 2 is not quite 0.
float sineIn(float t) { return t >= 1 ? 1.f : -std::cos(t * kPi / 2) + 1; }
float sineOut(float t) { return t >= 1 ? 1.f : std::sin(t * kPi / 2); }
float rateIn(float t, float rate) { return std::pow(t, rate); }
float rateOut(float t, float rate) { return std::pow(t, 1 / rate); }
float rateInOut(float t, float rate) {
    // Doubled so that each half has its own curve. With rate 2, t = 0.25 gives 0.125 and t = 0.75
    // gives 0.875.
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, rate);
    return 1.0f - 0.5f * std::pow(2 - t, rate);
}
}  // namespace easing

}  // namespace eng
