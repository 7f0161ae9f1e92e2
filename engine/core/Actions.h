/*
 * Declares the ready-made actions that move, scale, rotate, fade or otherwise alter a node, and
 * those that combine other actions. A static create hands its arguments to createWith, in the
 * order the class's init takes them. The inline clone methods build a new action from the stored
 * parameters, so the progress of a run is not carried over. Sequence, Spawn and Repeat hold their
 * parts by RefPtr, while detail::Wrapping forwards start and stop to a single inner action. The
 * eases build on Wrapping and differ in the curve they supply.
 */
#pragma once
// Stock actions: moves, scales, rotations, jumps, Bezier paths, fades, instants,
// composition (sequence, spawn, repeat, speed) and eases.
#include <functional>
#include <initializer_list>
#include <new>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Types.h"

namespace eng {

// Works with an offset, not a place, so the same parameters serve from wherever the target stands.
// The reverse is the negated offset over the same duration: (30, -10) becomes (-30, 10).
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float d, const Vec2& delta) { return createWith<MoveBy>(d, delta); }
    bool init(float d, const Vec2& delta);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    MoveBy* clone() const override { return create(_duration, _delta); }
    MoveBy* reverse() const override { return create(_duration, -_delta); }

protected:
    Vec2 _delta, _start, _previous;
};

// Reuses the data of MoveBy but is given a destination in place of an offset.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float d, const Vec2& to) { return createWith<MoveTo>(d, to); }
    bool init(float d, const Vec2& to) {
        // There is no target to measure from yet, so the destination waits in _end and the base
        // gets a zero delta.
        _end = to;
        return MoveBy::init(d, Vec2());
    }
    void startWithTarget(Node* t) override;
    // Copies _end and not _delta: the clone may start somewhere else and still has to arrive at
    // the same point.
    MoveTo* clone() const override { return create(_duration, _end); }
    // A destination alone does not say where to go back to, so there is no reverse and callers
    // must expect null. Without this override the one from MoveBy would answer with a negated
    // _delta, which is a zero move before the first start.
    MoveTo* reverse() const override { return nullptr; }

private:
    Vec2 _end;
};

class ScaleTo : public ActionInterval {
public:
    // One factor for both axes: s goes in twice because init takes x and y separately.
    static ScaleTo* create(float d, float s) { return createWith<ScaleTo>(d, s, s); }
    static ScaleTo* create(float d, float sx, float sy) { return createWith<ScaleTo>(d, sx, sy); }
    bool init(float d, float sx, float sy);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    ScaleTo* clone() const override { return create(_duration, _endX, _endY); }

protected:
    float _endX = 1, _endY = 1, _startX = 1, _startY = 1, _deltaX = 0, _deltaY = 0;
};

// Inherits init from ScaleTo, so _endX and _endY hold factors here and not final scales. Both
// clone and reverse read them back, so they have to keep the factors as given, even during a run.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float d, float s) { return createWith<ScaleBy>(d, s, s); }
    static ScaleBy* create(float d, float sx, float sy) { return createWith<ScaleBy>(d, sx, sy); }
    void startWithTarget(Node* t) override;
    ScaleBy* clone() const override { return create(_duration, _endX, _endY); }
    // Undoes a factor with its inverse: 2 becomes 0.5 and 0.25 becomes 4. Both factors must be
    // nonzero for the result to be finite.
    ScaleBy* reverse() const override { return create(_duration, 1.f / _endX, 1.f / _endY); }
};

// A clone carries over only the duration and _dst; its _start and _diff begin at zero again.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float d, float angle) { return createWith<RotateTo>(d, angle); }
    bool init(float d, float angle);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    RotateTo* clone() const override { return create(_duration, _dst); }

private:
    float _dst = 0, _start = 0, _diff = 0;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float d, float angle) { return createWith<RotateBy>(d, angle); }
    bool init(float d, float angle);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    RotateBy* clone() const override { return create(_duration, _delta); }
    // Turning back is the same angle with the other sign: 90 becomes -90.
    RotateBy* reverse() const override { return create(_duration, -_delta); }

private:
    float _delta = 0, _start = 0;
};

class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float d, const Vec2& delta, float height, int jumps) {
        return createWith<JumpBy>(d, delta, height, jumps);
    }
    bool init(float d, const Vec2& delta, float height, int jumps);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    JumpBy* clone() const override { return create(_duration, _delta, _height, _jumps); }
    // Only the offset changes sign. Height and jump count stay, so the way back hops in the same
    // direction: (100, 0) with height 50 and 3 jumps becomes (-100, 0) with height 50 and 3 jumps.
    JumpBy* reverse() const override { return create(_duration, -_delta, _height, _jumps); }

protected:
    Vec2 _delta, _start, _previous;
    float _height = 0;
    int _jumps = 1;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float d, const Vec2& to, float height, int jumps) {
        return createWith<JumpTo>(d, to, height, jumps);
    }
    bool init(float d, const Vec2& to, float height, int jumps) {
        _end = to;
        // The offset is left at zero as in MoveTo, but height and jump count do not depend on the
        // target and are passed on at once.
        return JumpBy::init(d, Vec2(), height, jumps);
    }
    void startWithTarget(Node* t) override;
    JumpTo* clone() const override { return create(_duration, _end, _height, _jumps); }
    // Null for the same reason as in MoveTo; the inherited reverse would return a JumpBy.
    JumpTo* reverse() const override { return nullptr; }

private:
    Vec2 _end;
};

// Used by both BezierBy and BezierTo, so the struct itself does not tell whether its points are
// offsets or positions. That depends on the action it is given to.
struct BezierConfig {
    Vec2 endPosition, controlPoint_1, controlPoint_2;
};

class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float d, const BezierConfig& c) { return createWith<BezierBy>(d, c); }
    bool init(float d, const BezierConfig& c);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    BezierBy* clone() const override { return create(_duration, _config); }

protected:
    BezierConfig _config;
    Vec2 _start, _previous;
};

class BezierTo : public BezierBy {
public:
    static BezierTo* create(float d, const BezierConfig& c) { return createWith<BezierTo>(d, c); }
    bool init(float d, const BezierConfig& c) {
        // Kept apart from the _config of the base. The clone reads this copy, so the points passed
        // in survive whatever happens to _config during a run.
        _toConfig = c;
        return BezierBy::init(d, c);
    }
    void startWithTarget(Node* t) override;
    BezierTo* clone() const override { return create(_duration, _toConfig); }

private:
    BezierConfig _toConfig;
};

class FadeTo : public ActionInterval {
public:
    // Opacity runs from 0 to 255. A larger int is reduced modulo 256 on conversion, so 256 would
    // arrive as 0.
    static FadeTo* create(float d, uint8_t opacity) { return createWith<FadeTo>(d, opacity); }
    bool init(float d, uint8_t opacity);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    FadeTo* clone() const override { return create(_duration, _to); }

protected:
    uint8_t _to = 255, _from = 255;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float d) { return createWith<FadeIn>(d, 255); }
    FadeIn* clone() const override { return create(_duration); }
    // The opposite fade is not a FadeIn, so the return type is the common base. FadeOut is
    // declared further down, which is why it cannot be created inline here.
    FadeTo* reverse() const override;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float d) { return createWith<FadeOut>(d, 0); }
    FadeOut* clone() const override { return create(_duration); }
    FadeTo* reverse() const override { return FadeIn::create(_duration); }
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float d) { return createWith<DelayTime>(d); }
    bool init(float d) { return initWithDuration(d); }
    // The duration is the whole effect: the action takes up time, for example between two steps of
    // a Sequence, and leaves the node alone.
    void update(float) override {}
    DelayTime* clone() const override { return create(_duration); }
    DelayTime* reverse() const override { return create(_duration); }
};

class Show : public ActionInstant {
public:
    static Show* create() { return createWith<Show>(); }
    bool init() { return true; }
    void update(float) override;
    Show* clone() const override { return create(); }
};

class Hide : public ActionInstant {
public:
    static Hide* create() { return createWith<Hide>(); }
    bool init() { return true; }
    void update(float) override;
    Hide* clone() const override { return create(); }
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& p) { return createWith<Place>(p); }
    bool init(const Vec2& p) {
        _pos = p;
        return true;
    }
    void update(float) override;
    Place* clone() const override { return create(_pos); }

private:
    Vec2 _pos;
};

class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true) { return createWith<RemoveSelf>(cleanup); }
    bool init(bool cleanup) {
        _cleanup = cleanup;
        return true;
    }
    void update(float) override;
    RemoveSelf* clone() const override { return create(_cleanup); }

private:
    bool _cleanup = true;
};

// Stores a copy of the function, and a clone copies it again. Captured values therefore live as
// long as the action, and captured raw pointers must stay valid for as long as it or a clone can
// still run.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(const std::function<void()>& fn) { return createWith<CallFunc>(fn); }
    bool init(const std::function<void()>& fn) {
        _fn = fn;
        return true;
    }
    void update(float) override;
    CallFunc* clone() const override { return create(_fn); }

private:
    std::function<void()> _fn;
};

// Like CallFunc, but the function receives a node, so it need not capture one and can be shared by
// clones on different nodes.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(const std::function<void(Node*)>& fn) { return createWith<CallFuncN>(fn); }
    bool init(const std::function<void(Node*)>& fn) {
        _fn = fn;
        return true;
    }
    void update(float) override;
    CallFuncN* clone() const override { return create(_fn); }

private:
    std::function<void(Node*)> _fn;
};

namespace detail {
// The actions of a variadic create, without the trailing nullptr callers may pass.
inline void pushAction(std::vector<FiniteTimeAction*>& v, FiniteTimeAction* a) {
    // A typed pointer that happens to be null is dropped too, so an optional action can be passed
    // without a check.
    if (a) v.push_back(a);
}
// A literal nullptr matches this overload exactly and adds nothing, wherever it stands in the
// list.
inline void pushAction(std::vector<FiniteTimeAction*>&, std::nullptr_t) {}
template <class... A>
std::vector<FiniteTimeAction*> collectActions(A... actions) {
    // The comma fold expands from left to right, so the vector keeps the argument order: (a,
    // nullptr, b, nullptr) gives {a, b}.
    std::vector<FiniteTimeAction*> v;
    (pushAction(v, actions), ...);
    return v;
}
}  // namespace detail

// Runs its actions one after the other; instant ones take effect when reached.
class Sequence : public ActionInterval {
public:
    template <class... A>
    static Sequence* create(A... actions) {
        // The temporary vector holds plain pointers and owns nothing. Lasting references are those
        // in the RefPtr list of the Sequence.
        return createWithVector(detail::collectActions(actions...));
    }
    static Sequence* createWithVector(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;
    bool init(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* t) override;
    void stop() override;
    void update(float t) override;
    Sequence* clone() const override;
    Sequence* reverse() const override;

private:
    std::vector<RefPtr<FiniteTimeAction>> _actions;
    std::vector<double> _starts;
    int _current = -1;  // index of the action now running
    // Starts out true because no action is running while _current is -1.
    bool _currentStopped = true;
};

// Has one _finished entry per position where Sequence has a single current index, because several
// of its actions can be under way at once.
class Spawn : public ActionInterval {
public:
    template <class... A>
    static Spawn* create(A... actions) {
        return createWithVector(detail::collectActions(actions...));
    }
    static Spawn* createWithVector(const std::vector<FiniteTimeAction*>& actions);
    ~Spawn() override;
    bool init(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* t) override;
    void stop() override;
    void update(float t) override;
    Spawn* clone() const override;
    Spawn* reverse() const override;

private:
    std::vector<RefPtr<FiniteTimeAction>> _actions;
    std::vector<bool> _finished;
};

namespace detail {
// An action that runs another inside it and keeps it alive while it holds it: the inner
// action starts with it and stops before it.
template <class Base>
class Wrapping : public Base {
public:
    void startWithTarget(Node* t) override {
        // The wrapper starts first and stops last, so the inner action runs strictly within its
        // lifetime. Neither method tests _inner, so an action whose wrap failed must not be
        // started or stopped.
        Base::startWithTarget(t);
        _inner->startWithTarget(t);
    }
    void stop() override {
        _inner->stop();
        Base::stop();
    }

protected:
    bool wrap(ActionInterval* a) {
        // The result tells init whether there is anything to wrap: a null action leaves _inner
        // empty and gives false.
        _inner.reset(a);
        return a != nullptr;
    }
    RefPtr<ActionInterval> _inner;
};
}  // namespace detail

// Holds a FiniteTimeAction, so instant actions can be repeated as well. Wrapping accepts only an
// ActionInterval, which is why this class keeps its own inner pointer and start and stop methods.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* a, unsigned times) { return createWith<Repeat>(a, times); }
    bool init(FiniteTimeAction* a, unsigned times);
    void startWithTarget(Node* t) override;
    void stop() override;
    void update(float t) override;
    Repeat* clone() const override;
    Repeat* reverse() const override;

private:
    RefPtr<FiniteTimeAction> _inner;
    unsigned _times = 1, _done_ = 0;
    bool _innerRunning = false;
};

// It counts as an ActionInterval, so the compiler accepts it inside a Sequence or an ease, yet it
// has no end of its own.
class RepeatForever : public detail::Wrapping<ActionInterval> {
public:
    static RepeatForever* create(ActionInterval* a) { return createWith<RepeatForever>(a); }
    bool init(ActionInterval* a);
    void step(float dt) override;
    // Never done, so the action goes on until something removes or stops it.
    bool isDone() const override { return false; }
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
};

// Derives from plain Action and not from FiniteTimeAction. It therefore cannot be a part of a
// Sequence, Spawn or Repeat, nor be wrapped by an ease; put the Speed on the outside, around the
// composed action.
class Speed : public detail::Wrapping<Action> {
public:
    static Speed* create(ActionInterval* a, float speed) { return createWith<Speed>(a, speed); }
    bool init(ActionInterval* a, float speed);
    void step(float dt) override;
    bool isDone() const override;
    // Replaces the stored factor only. The inner action is not restarted, and clones made earlier
    // keep their own factor.
    void setSpeed(float s) { _speed = s; }
    Speed* clone() const override;

private:
    float _speed = 1;
};

// Eases wrap an interval action and bend its time.
class ActionEase : public detail::Wrapping<ActionInterval> {
public:
    bool init(ActionInterval* inner);
    void update(float t) override;
    // The one thing a concrete ease must supply. It is const, so the curve has to follow from t
    // and the stored parameters, not from earlier calls.
    virtual float ease(float t) const = 0;
};

namespace easing {
// Plain functions of time that know nothing of actions. The ease classes below forward to them, so
// a curve can also be used without an action.
float backIn(float t);
float backOut(float t);
float bounceOut(float t);
float elasticIn(float t, float period);
float elasticOut(float t, float period);
float sineIn(float t);
float sineOut(float t);
float rateIn(float t, float rate);
float rateOut(float t, float rate);
float rateInOut(float t, float rate);
}  // namespace easing

// Defines an ease without parameters. It adds no init, so create relies on the one in ActionEase.
// The clone copies the inner action as well, because two eases sharing one inner action would
// disturb each other's run; an ease without an inner action clones to null.
#define ENG_SIMPLE_EASE(Name, fn)                                                           \
    class Name : public ActionEase {                                                        \
    public:                                                                                 \
        static Name* create(ActionInterval* a) { return createWith<Name>(a); }              \
        float ease(float t) const override { return fn(t); }                                \
        Name* clone() const override { return _inner ? create(_inner->clone()) : nullptr; } \
    };
ENG_SIMPLE_EASE(EaseBackIn, easing::backIn)
ENG_SIMPLE_EASE(EaseBackOut, easing::backOut)
ENG_SIMPLE_EASE(EaseBounceOut, easing::bounceOut)
ENG_SIMPLE_EASE(EaseSineIn, easing::sineIn)
ENG_SIMPLE_EASE(EaseSineOut, easing::sineOut)
#undef ENG_SIMPLE_EASE

class EaseElasticIn : public ActionEase {
public:
    // The default belongs to this function alone; init always wants an explicit period.
    static EaseElasticIn* create(ActionInterval* a, float period = 0.3f) {
        return createWith<EaseElasticIn>(a, period);
    }
    // Hides the init of ActionEase that takes one argument, so the period cannot be left out by
    // mistake. The return value is that of the base.
    bool init(ActionInterval* a, float period) {
        _period = period;
        return ActionEase::init(a);
    }
    float ease(float t) const override { return easing::elasticIn(t, _period); }
    // Passes _period on explicitly. Otherwise the clone of an ease made with 0.5 would fall back
    // to the default of 0.3.
    EaseElasticIn* clone() const override { return _inner ? create(_inner->clone(), _period) : nullptr; }

private:
    float _period = 0.3f;
};

// Same build as EaseElasticIn, with the other elastic curve.
class EaseElasticOut : public ActionEase {
public:
    static EaseElasticOut* create(ActionInterval* a, float period = 0.3f) {
        return createWith<EaseElasticOut>(a, period);
    }
    bool init(ActionInterval* a, float period) {
        _period = period;
        return ActionEase::init(a);
    }
    float ease(float t) const override { return easing::elasticOut(t, _period); }
    EaseElasticOut* clone() const override { return _inner ? create(_inner->clone(), _period) : nullptr; }

private:
    float _period = 0.3f;
};

// Defines an ease with a rate. Unlike the elastic eases, create has no default, so callers must
// choose a rate; the 2 in the field only stands until init has run. The clone takes the rate along
// with a copy of the inner action.
#define ENG_RATE_EASE(Name, fn)                                                                    \
    class Name : public ActionEase {                                                               \
    public:                                                                                        \
        static Name* create(ActionInterval* a, float rate) { return createWith<Name>(a, rate); }   \
        bool init(ActionInterval* a, float rate) {                                                 \
            _rate = rate;                                                                          \
            return ActionEase::init(a);                                                            \
        }                                                                                          \
        float ease(float t) const override { return fn(t, _rate); }                                \
        Name* clone() const override { return _inner ? create(_inner->clone(), _rate) : nullptr; } \
                                                                                                   \
    private:                                                                                       \
        float _rate = 2;                                                                           \
    };
ENG_RATE_EASE(EaseIn, easing::rateIn)
ENG_RATE_EASE(EaseOut, easing::rateOut)
ENG_RATE_EASE(EaseInOut, easing::rateInOut)
#undef ENG_RATE_EASE

}  // namespace eng
