// Actions: changes to a node over action time (seconds), run by the action manager once per frame.
//
// An action is started on one target, then stepped with the frame's dt. step() answers the time left
// over past the action's end, so a sequence hands it to the next action and long chains of waits and
// calls do not drift (each call lands on the frame nearest its time). update(t) sets the progress
// directly, 0 at the start and 1 at the end (eases may pass beyond both for a moment).
// An action object runs on one target at a time. Main thread only.
//
// Reduced motion (Director::setReducedMotion) calms an action when it is run, through reduceMotion():
// jumps lose their arc, overshooting eases (back, bounce, elastic) become sine eases, a spin by whole
// turns only turns what is left over, an endless loop that only moves, scales or turns holds still,
// and a repeat of such steps, or a run of them in a sequence that come more than three a second,
// takes the straight way, over its own time, to where it would end (a sway, a wobble or a shake that
// ends where it began does not move at all). Times, end positions and calls stay as
// they were, so whatever waits on an action still gets it on the same frame.
#pragma once

#include <cstdint>
#include <limits>

#include "engine/base/ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;
    // Times closer than this count as equal, so float inputs land on the frame they name.
    static constexpr double kTimeEpsilon = 1e-7;

    virtual void startWithTarget(Node* target) { target_ = target; }
    virtual void stop() { target_ = nullptr; }
    virtual bool isDone() const = 0;
    // Advances by dt; answers the part of dt left over once the action is done (0 while running).
    virtual double step(double dt) = 0;
    virtual void update(double t) {}
    // Seconds; infinity for actions that never end.
    virtual double duration() const = 0;
    // Kind name for dumps ("MoveBy", "Sequence" ...).
    virtual const char* kindName() const = 0;
    // Whether the action only moves, scales or turns its target (or waits): no calls, fades, tints or
    // picture changes anywhere inside it.
    virtual bool onlyMoves() const { return false; }
    // Calms the action and everything inside it for reduced motion (above); before it starts.
    virtual void reduceMotion() {}

    Node* target() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    int tag() const { return tag_; }

private:
    friend class ActionManager;
    Node* target_ = nullptr;
    int tag_ = kInvalidTag;
    uint64_t addedInPass_ = 0;
    bool removed_ = false;
};

// An action with a duration: progress is elapsed / duration.
class ActionInterval : public Action {
public:
    explicit ActionInterval(double duration) : duration_(duration < 0 ? 0 : duration) {}
    void startWithTarget(Node* target) override;
    bool isDone() const override { return elapsed_ >= duration_ - kTimeEpsilon; }
    double step(double dt) override;
    double duration() const override { return duration_; }
    double elapsed() const { return elapsed_; }

private:
    double duration_;
    double elapsed_ = 0;
};

// An action that happens at once (zero duration): it runs once on its first step or update(t >= 1).
class ActionInstant : public Action {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return done_; }
    double step(double dt) override;
    void update(double t) override;
    double duration() const override { return 0; }

protected:
    virtual void execute() = 0;

private:
    bool done_ = false;
};

}  // namespace engine
