// The scheduler: per-target timers and per-frame updates, driven by the director once per frame.
//
// A target is any object address (usually a Node). Timers call back every `interval` seconds of action
// time (0 = every frame), after an optional delay, a given number of times or forever; keys are unique
// per target. Per-frame updates run before timers, in priority order (lower first), ties in the order
// they were scheduled. A paused target's timers and updates do not advance. Elapsed time is kept in
// double precision so long chains do not drift. Scheduling or unscheduling from inside a callback is
// safe. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Scheduler {
public:
    using Callback = std::function<void(float dt)>;
    static constexpr unsigned kRepeatForever = ~0u;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // `repeat` extra calls after the first (kRepeatForever = endless). Rescheduling a key replaces it.
    void schedule(const void* target, const std::string& key, Callback callback, float interval,
                  unsigned repeat = kRepeatForever, float delay = 0, bool paused = false);
    void unschedule(const void* target, const std::string& key);
    bool isScheduled(const void* target, const std::string& key) const;

    void scheduleUpdate(const void* target, int priority, Callback callback, bool paused = false);
    void unscheduleUpdate(const void* target);

    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Scales the time every timer sees (1 = normal).
    void setTimeScale(float scale) { timeScale_ = scale; }
    float timeScale() const { return timeScale_; }

    void update(double dt);

private:
    struct Timer;
    struct Update;
    struct Target;
    Target* findTarget(const void* target) const;
    Target& targetFor(const void* target, bool pausedIfNew);
    void markRemoved(Target& target);
    void collectGarbage();

    std::vector<std::unique_ptr<Target>> targets_;  // in order of first use
    std::unordered_map<const void*, Target*> byAddress_;
    std::vector<std::unique_ptr<Update>> updates_;  // sorted by priority, then order scheduled
    uint64_t nextSequence_ = 0;
    float timeScale_ = 1;
    bool updating_ = false;
    bool garbage_ = false;
};

}  // namespace engine
