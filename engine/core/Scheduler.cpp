/*
 * Runs time-driven calls for the main loop: per-frame updates, keyed timers and functions posted
 * from other threads. Timers sit in a hash map by target, with a separate list holding the order
 * in which targets are served. Callbacks may change these containers while they are being walked,
 * so the loops rely on snapshots, ids and removal flags. The mutex guards the posted queue alone;
 * the rest must stay on one thread. Targets are held as bare pointers and must be unscheduled
 * before they die.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace eng {

namespace {
// Frame times are sums of 1/60; a small tolerance keeps "1.0 s later" on frame 60.
constexpr double kEps = 1e-5;
}  // namespace

void Scheduler::schedule(const Callback& cb, void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    // The paused argument counts just when the target has no entry yet; a further timer takes on
    // the target's current state.
    auto [it, inserted] = _timers.try_emplace(target);
    if (inserted) {
        it->second.paused = paused;
        _timerOrder.push_back(target);
    }
    // A negative interval becomes 0, which fires on each frame. The fresh id tells this timer from
    // an earlier one with the same key.
    Timer t{key, cb, std::max(0.0, double(interval)), double(delay), 0, repeat, 0, delay > 0, _nextId++};
    for (auto& old : it->second.timers) {
        if (old.key == key) {  // same key: the new timer replaces the old one
            old = std::move(t);
            return;
        }
    }
    it->second.timers.push_back(std::move(t));
}

// Leaves the target's entry in place even when its list becomes empty; runTimers prunes it at the
// end of its pass.
void Scheduler::unschedule(const std::string& key, void* target) {
    auto it = _timers.find(target);
    if (it == _timers.end()) return;
    auto& v = it->second.timers;
    v.erase(std::remove_if(v.begin(), v.end(), [&](const Timer& t) { return t.key == key; }), v.end());
}

void Scheduler::unscheduleAllForTarget(void* target) {
    _timers.erase(target);
    _timerOrder.erase(std::remove(_timerOrder.begin(), _timerOrder.end(), target), _timerOrder.end());
    unscheduleUpdate(target);
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    auto it = _timers.find(const_cast<void*>(target));
    if (it == _timers.end()) return false;
    for (auto& t : it->second.timers)
        if (t.key == key) return true;
    return false;
}

void Scheduler::scheduleUpdate(Node* target, bool paused) {
    // An entry flagged as removed does not count, so a node can unschedule and reschedule within
    // one frame and gets a new entry.
    for (auto& u : _updates)
        if (u.target == target && !u.removed) return;
    _updates.push_back({target, paused});
}

// Flags instead of erasing, because update() may call this while runUpdates is indexing the list.
void Scheduler::unscheduleUpdate(const void* target) {
    for (auto& u : _updates)
        if (u.target == target) u.removed = true;
}

// Marks existing entries and keeps elapsed time: a 1.0 s timer paused at 0.3 still needs 0.7 after
// resuming. With no entry, nothing is remembered.
void Scheduler::pauseTarget(void* target) {
    auto it = _timers.find(target);
    if (it != _timers.end()) it->second.paused = true;
    for (auto& u : _updates)
        if (u.target == target) u.paused = true;
}

void Scheduler::resumeTarget(void* target) {
    auto it = _timers.find(target);
    if (it != _timers.end()) it->second.paused = false;
    for (auto& u : _updates)
        if (u.target == target) u.paused = false;
}

void Scheduler::unscheduleAll() {
    _timers.clear();
    _timerOrder.clear();
    _updates.clear();
}

void Scheduler::performFunctionInMainThread(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(_postMutex);
    _posted.push_back(std::move(fn));
}

void Scheduler::runPostedFunctions() {
    std::vector<std::function<void()>> fns;
    {
        std::lock_guard<std::mutex> lock(_postMutex);
        // Taking the queue and running it unlocked lets a function post another without deadlock;
        // that one waits for the next call.
        fns.swap(_posted);
    }
    for (auto& f : fns) f();
}

void Scheduler::dropPostedFunctions() {
    // Declared before the lock so it is destroyed after the unlock; destructors of captured
    // objects may then post without deadlock.
    std::vector<std::function<void()>> fns;
    std::lock_guard<std::mutex> lock(_postMutex);
    fns.swap(_posted);
}

void Scheduler::runUpdates(float dt) {
    // Entries added during the loop wait for the next frame; removed ones are skipped.
    std::size_t n = _updates.size();
    // The second bound matters when an update calls unscheduleAll() and empties the list.
    for (std::size_t i = 0; i < n && i < _updates.size(); ++i) {
        // A copy, since update() may add entries and reallocate the vector.
        UpdateEntry e = _updates[i];
        if (e.removed || e.paused) continue;
        e.target->update(dt);
    }
    _updates.erase(
        std::remove_if(_updates.begin(), _updates.end(), [](const UpdateEntry& u) { return u.removed; }),
        _updates.end());
}

// The id must match as well as the key, so a snapshot of a replaced timer finds nothing. The
// pointer holds until the timer containers change.
Scheduler::Timer* Scheduler::find(void* target, const std::string& key, uint64_t id) {
    auto it = _timers.find(target);
    if (it == _timers.end()) return nullptr;
    for (auto& t : it->second.timers)
        if (t.key == key && t.id == id) return &t;
    return nullptr;
}

void Scheduler::runTimers(float dt) {
    struct Due {
        void* target;
        std::string key;
        uint64_t id;
    };
    // Snapshot first: callbacks may add, replace or cancel timers.
    std::vector<Due> snapshot;
    for (void* target : _timerOrder) {
        auto it = _timers.find(target);
        if (it == _timers.end() || it->second.paused) continue;
        for (auto& t : it->second.timers) snapshot.push_back({target, t.key, t.id});
    }
    for (auto& d : snapshot) {
        Timer* t = find(d.target, d.key, d.id);
        if (!t) continue;
        auto tit = _timers.find(d.target);
        // Checked again because an earlier callback in this pass may have paused the target.
        if (tit->second.paused) continue;
        t->elapsed += dt;
        bool fire = false;
        double passed = 0;
        if (t->useDelay) {
            if (t->elapsed + kEps >= t->delay) {
                fire = true;
                passed = t->elapsed;
                // The excess counts towards the first interval: a 0.5 delay reached at 0.6 leaves
                // 0.1. The clamp covers firing slightly early within the tolerance.
                t->elapsed = std::max(0.0, t->elapsed - t->delay);
                t->useDelay = false;
            }
        } else if (t->interval <= 0) {
            fire = true;
            passed = t->elapsed;
            t->elapsed = 0;
        } else if (t->elapsed + kEps >= t->interval) {
            fire = true;
            passed = t->elapsed;
            // Fires at most once a frame and carries the rest over: interval 0.5 with 0.3 frames
            // fires at 0.6, keeps 0.1, and fires again at 1.2.
            t->elapsed = std::max(0.0, t->elapsed - t->interval);
        }
        if (!fire) continue;
        Callback cb = t->cb;  // the timer may be replaced or removed inside the callback
        unsigned executed = ++t->executed;
        // Repeat counts the calls after the first: 0 gives one call, 2 gives three.
        bool last = t->repeat != REPEAT_FOREVER && executed > t->repeat;
        // Removed before the call, so the callback can schedule the same key again without losing
        // the new timer. From here t must not be used.
        if (last) unschedule(d.key, d.target);
        cb(static_cast<float>(passed));
    }
    // Drop targets whose timers are all gone.
    _timerOrder.erase(std::remove_if(_timerOrder.begin(), _timerOrder.end(),
                                     [&](void* tg) {
                                         auto it = _timers.find(tg);
                                         if (it == _timers.end()) return true;
                                         if (it->second.timers.empty()) {
                                             _timers.erase(it);
                                             return true;
                                         }
                                         return false;
                                     }),
                      _timerOrder.end());
}

}  // namespace eng
