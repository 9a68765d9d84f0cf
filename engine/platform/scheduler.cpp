/*
 * Runs two lists each frame: first one flat list of updates across all targets, then the timers,
 * target by target. Callbacks may call back into the scheduler, so while update() runs, removal
 * only sets a flag and collectGarbage() erases the entries at the end; outside a pass the
 * unscheduling calls collect at once. Entries sit behind unique_ptr, so pointers and references to
 * them survive growth of the vectors. A target's record, with its pause state, is dropped at
 * collection once it has neither timers nor an update.
 */
#include "engine/platform/scheduler.h"

#include <algorithm>

namespace engine {

struct Scheduler::Timer {
    std::string key;
    Callback callback;
    double interval = 0;
    double delay = 0;
    double elapsed = 0;
    unsigned repeat = 0;
    unsigned fired = 0;
    bool delayed = false;
    bool removed = false;
    // The pass that was running when the timer was added, or 0 if none was; update() skips the
    // timer for the rest of that pass.
    uint64_t addedInPass = 0;
};

struct Scheduler::Update {
    const void* target = nullptr;
    int priority = 0;
    uint64_t sequence = 0;
    Callback callback;
    bool removed = false;
    uint64_t addedInPass = 0;
};

struct Scheduler::Target {
    const void* address = nullptr;
    bool paused = false;
    std::vector<std::unique_ptr<Timer>> timers;
    // Points into updates_ without owning. It must be cleared or replaced whenever that update is
    // marked removed, or it dangles after the next collection.
    Update* update = nullptr;
};

namespace {
// A timer interval or delay within this of the elapsed time counts as reached.
constexpr double kEpsilon = 1e-7;
// Starts at 1 and is raised before each pass, so it does not match the 0 that marks entries added
// outside a pass.
uint64_t gPass = 1;
}  // namespace

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

Scheduler::Target* Scheduler::findTarget(const void* target) const {
    auto it = byAddress_.find(target);
    return it == byAddress_.end() ? nullptr : it->second;
}

// pausedIfNew counts only when the record is created; a target already known keeps its current
// pause state.
Scheduler::Target& Scheduler::targetFor(const void* target, bool pausedIfNew) {
    if (Target* t = findTarget(target)) return *t;
    targets_.push_back(std::make_unique<Target>());
    Target& t = *targets_.back();
    t.address = target;
    t.paused = pausedIfNew;
    byAddress_[target] = &t;
    return t;
}

void Scheduler::schedule(const void* target, const std::string& key, Callback callback, float interval, unsigned repeat,
                         float delay, bool paused) {
    Target& t = targetFor(target, paused);
    for (auto& timer : t.timers)
        if (timer->key == key && !timer->removed) {
            // Only marked, since this timer's callback may be the one running now; update() sees
            // the flag and leaves its catch-up loop.
            timer->removed = true;
            garbage_ = true;
        }
    auto timer = std::make_unique<Timer>();
    timer->key = key;
    timer->callback = std::move(callback);
    // A negative interval becomes 0, which fires every frame.
    timer->interval = std::max(0.0f, interval);
    timer->delay = std::max(0.0f, delay);
    timer->delayed = delay > 0;
    timer->repeat = repeat;
    timer->addedInPass = updating_ ? gPass : 0;
    t.timers.push_back(std::move(timer));
    if (!updating_) collectGarbage();
}

void Scheduler::unschedule(const void* target, const std::string& key) {
    Target* t = findTarget(target);
    if (!t) return;
    for (auto& timer : t->timers)
        if (timer->key == key) timer->removed = true;
    garbage_ = true;
    if (!updating_) collectGarbage();
}

bool Scheduler::isScheduled(const void* target, const std::string& key) const {
    Target* t = findTarget(target);
    if (!t) return false;
    return std::any_of(t->timers.begin(), t->timers.end(),
                       [&](auto& timer) { return timer->key == key && !timer->removed; });
}

void Scheduler::scheduleUpdate(const void* target, int priority, Callback callback, bool paused) {
    Target& t = targetFor(target, paused);
    if (t.update) t.update->removed = true;
    auto u = std::make_unique<Update>();
    u->target = target;
    u->priority = priority;
    u->sequence = nextSequence_++;
    u->callback = std::move(callback);
    u->addedInPass = updating_ ? gPass : 0;
    t.update = u.get();
    // The new sequence number is the highest so far, so the entry lands behind others of equal
    // priority: among priorities 0, 1, 1, 2 a new 1 goes to index 3.
    auto at = std::upper_bound(updates_.begin(), updates_.end(), u, [](auto& a, auto& b) {
        return a->priority != b->priority ? a->priority < b->priority : a->sequence < b->sequence;
    });
    updates_.insert(at, std::move(u));
    garbage_ = true;
    if (!updating_) collectGarbage();
}

void Scheduler::unscheduleUpdate(const void* target) {
    Target* t = findTarget(target);
    if (!t || !t->update) return;
    t->update->removed = true;
    t->update = nullptr;
    garbage_ = true;
    if (!updating_) collectGarbage();
}

void Scheduler::markRemoved(Target& t) {
    for (auto& timer : t.timers) timer->removed = true;
    if (t.update) t.update->removed = true;
    t.update = nullptr;
    garbage_ = true;
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    Target* t = findTarget(target);
    if (!t) return;
    markRemoved(*t);
    if (!updating_) collectGarbage();
}

void Scheduler::unscheduleAll() {
    // Marked first, collected once: collecting removes targets from the list being walked.
    for (auto& t : targets_) markRemoved(*t);
    if (!updating_) collectGarbage();
}

// Has no effect on a target without a record, since there is nowhere to keep the flag.
void Scheduler::pauseTarget(const void* target) {
    if (Target* t = findTarget(target)) t->paused = true;
}

void Scheduler::resumeTarget(const void* target) {
    if (Target* t = findTarget(target)) t->paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const {
    Target* t = findTarget(target);
    return t && t->paused;
}

void Scheduler::update(double dt) {
    dt *= timeScale_;
    ++gPass;
    updating_ = true;
    for (size_t i = 0; i < updates_.size(); ++i) {
        Update* u = updates_[i].get();
        if (u->removed || u->addedInPass == gPass) continue;
        Target* t = findTarget(u->target);
        if (t && t->paused) continue;
        Callback cb = u->callback;  // the callback may unschedule itself
        cb(static_cast<float>(dt));
    }
    for (size_t i = 0; i < targets_.size(); ++i) {
        // Sizes and elements are read afresh each round because a callback may add timers or
        // targets and make the vectors reallocate.
        for (size_t j = 0; j < targets_[i]->timers.size(); ++j) {
            Target& t = *targets_[i];
            if (t.paused) break;
            Timer& timer = *t.timers[j];
            if (timer.removed || timer.addedInPass == gPass) continue;
            timer.elapsed += dt;
            // The delay stands in for the first interval: with delay 1 and interval 0.5 the first
            // call is due at 1 s and the next at 1.5 s.
            if (timer.delayed) {
                if (timer.elapsed + kEpsilon < timer.delay) continue;
                timer.elapsed -= timer.delay;
                timer.delayed = false;
            } else if (timer.elapsed + kEpsilon < timer.interval) {
                continue;
            } else if (timer.interval > 0) {
                // The remainder is kept, not zeroed: with interval 0.1 a first frame of 0.25 fires
                // twice and leaves 0.05 towards the next call.
                timer.elapsed -= timer.interval;
            } else {
                timer.elapsed = 0;
            }
            // A frame fires a timer at most once per interval reached; a long frame catches up.
            for (int guard = 0; guard < 100; ++guard) {
                // One frame makes at most 100 calls per timer; time beyond that stays in elapsed
                // for later frames.
                Callback cb = timer.callback;
                cb(static_cast<float>(timer.interval > 0 ? timer.interval : dt));
                if (timer.removed) break;
                // fired is compared before it is raised, so repeat 0 gives one call and repeat 2
                // gives three.
                if (timer.repeat != kRepeatForever && timer.fired++ >= timer.repeat) {
                    timer.removed = true;
                    garbage_ = true;
                    break;
                }
                if (timer.interval <= 0 || timer.elapsed + kEpsilon < timer.interval) break;
                timer.elapsed -= timer.interval;
            }
        }
    }
    updating_ = false;
    collectGarbage();
}

// Must not run during a pass: erasing would shift the indices and free the timer in use. Targets
// go last, since whether one is empty shows only after its timers have been erased.
void Scheduler::collectGarbage() {
    std::erase_if(updates_, [](auto& u) { return u->removed; });
    for (auto& t : targets_) std::erase_if(t->timers, [](auto& timer) { return timer->removed; });
    std::erase_if(targets_, [&](auto& t) {
        if (!t->timers.empty() || t->update) return false;
        byAddress_.erase(t->address);
        return true;
    });
    garbage_ = false;
}

}  // namespace engine
