#pragma once
#include <climits>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class Node;

// Keyed timers per target, per-frame updates, and functions posted from other threads.
class Scheduler {
public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned REPEAT_FOREVER = UINT_MAX - 1;

    void schedule(const Callback& cb, void* target, float interval, unsigned repeat, float delay, bool paused,
                  const std::string& key);
    void unschedule(const std::string& key, void* target);
    void unscheduleAllForTarget(void* target);
    bool isScheduled(const std::string& key, const void* target) const;
    void scheduleUpdate(Node* target, bool paused);
    void unscheduleUpdate(const void* target);
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    void unscheduleAll();

    // Safe from any thread; the function runs on the main thread at the start of the next frame.
    void performFunctionInMainThread(std::function<void()> fn);
    void runPostedFunctions();
    // Destroys posted functions unrun (with whatever they hold), for a frame that never comes.
    void dropPostedFunctions();
    void runUpdates(float dt);
    void runTimers(float dt);

private:
    struct Timer {
        std::string key;
        Callback cb;
        double interval, delay, elapsed = 0;
        unsigned repeat;
        unsigned executed = 0;
        bool useDelay;
        uint64_t id;
    };
    struct TargetTimers {
        std::vector<Timer> timers;
        bool paused = false;
    };
    struct UpdateEntry {
        Node* target;
        bool paused;
        bool removed = false;
    };
    Timer* find(void* target, const std::string& key, uint64_t id);
    std::unordered_map<void*, TargetTimers> _timers;
    std::vector<void*> _timerOrder;
    std::vector<UpdateEntry> _updates;
    uint64_t _nextId = 1;
    std::mutex _postMutex;
    std::vector<std::function<void()>> _posted;
};

}  // namespace eng
