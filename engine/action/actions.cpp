/*
 * Implements the action kinds that the factory functions at the end hand out; the classes
 * themselves stay private to this unit. A plain action reads the node's current values when it
 * starts, and its update(t) writes a value worked out from them and the progress. Sequence,
 * Together and Repeat turn their own progress into seconds and pass it down as progress for their
 * children, while RepeatForever has no end to measure against and steps its child with frame time.
 * A callback may stop an action in the middle of an update, which clears the target, so updates
 * check the target before touching it. reduceMotion() rewrites the tree before it starts, and
 * Glide then plays a group of motions as one smooth move.
 */
#include "engine/action/actions.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/action/ease.h"
#include "engine/scene/node.h"

namespace engine {
namespace {

// Relative motion: the offset from the start is added to wherever the node is now, so several
// relative actions (and outside moves) running at once add up.
class RelativeMotion : public ActionInterval {
public:
    using ActionInterval::ActionInterval;
    // Aiming happens at every start, so an action reused by a repeat measures again from where the
    // node stands then.
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        start_ = previous_ = target->position();
        aim(start_);
    }
    // Any difference between the node's position and the one written last time came from
    // elsewhere, and is moved into start_ instead of being overwritten. Example: moving by 10 from
    // 0, the node is at 5 at t = 0.5; something else pushes it to 8; start_ becomes 3, and t = 0.6
    // puts it at 3 + 6 = 9. A "to" form therefore ends off its point by whatever others added.
    void update(double t) override {
        Node* node = target();
        if (!node) return;
        Vec2 now = node->position();
        start_ += now - previous_;
        Vec2 p = start_ + offset(t);
        node->setPosition(p);
        previous_ = p;
    }
    bool onlyMoves() const override { return true; }

protected:
    // Called at start with the start position ("to" forms turn their target into a delta here).
    virtual void aim(Vec2 start) {}
    // Distance from the start at progress t; t may lie outside 0 to 1 under an ease.
    virtual Vec2 offset(double t) const = 0;

private:
    // previous_ is the position this action wrote last, or the starting position before the first
    // update.
    Vec2 start_, previous_;
};

class MoveBy : public RelativeMotion {
public:
    MoveBy(double d, Vec2 delta, bool absolute) : RelativeMotion(d), delta_(delta), end_(delta), absolute_(absolute) {}
    const char* kindName() const override { return absolute_ ? "MoveTo" : "MoveBy"; }

protected:
    // end_ keeps the point as given and delta_ is worked out afresh, so a second start from
    // another place still heads for the same point.
    void aim(Vec2 start) override {
        if (absolute_) delta_ = end_ - start;
    }
    Vec2 offset(double t) const override { return delta_ * static_cast<float>(t); }

private:
    Vec2 delta_, end_;
    bool absolute_;
};

class JumpBy : public RelativeMotion {
public:
    JumpBy(double d, Vec2 delta, float height, int jumps, bool absolute)
        : RelativeMotion(d), delta_(delta), end_(delta), height_(height), jumps_(jumps), absolute_(absolute) {}
    const char* kindName() const override { return absolute_ ? "JumpTo" : "JumpBy"; }
    // With no height the arc term is zero and only the straight line along delta_ is left.
    void reduceMotion() override { height_ = 0; }

protected:
    void aim(Vec2 start) override {
        if (absolute_) delta_ = end_ - start;
    }
    Vec2 offset(double t) const override {
        // frac is the progress within the current hop, and 4 * frac * (1 - frac) is a parabola
        // that is 0 at both ends and 1 in the middle. With 2 jumps of height 40, t = 0.25 gives
        // frac 0.5 and the full 40 above the line.
        double frac = std::fmod(t * jumps_, 1.0);
        // Past the end there is no further hop, so an overshooting ease does not lift the node
        // again.
        if (t >= 1) frac = 0;
        double y = height_ * 4 * frac * (1 - frac) + delta_.y * t;
        return {static_cast<float>(delta_.x * t), static_cast<float>(y)};
    }

private:
    Vec2 delta_, end_;
    float height_;
    int jumps_;
    bool absolute_;
};

// Cubic Bezier for one coordinate: a at t = 0, d at t = 1, pulled towards b and c between.
// Progress outside that range extends the curve.
double bezierAt(double a, double b, double c, double d, double t) {
    double u = 1 - t;
    return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}

class BezierBy : public RelativeMotion {
public:
    BezierBy(double d, Vec2 c1, Vec2 c2, Vec2 end, bool absolute)
        : RelativeMotion(d), c1_(c1), c2_(c2), end_(end), given_{c1, c2, end}, absolute_(absolute) {}
    const char* kindName() const override { return absolute_ ? "BezierTo" : "BezierBy"; }

protected:
    // The "to" points are turned into offsets from the start. given_ holds them unchanged, because
    // c1_, c2_ and end_ are overwritten here and a later start has to subtract its own start
    // position from the originals.
    void aim(Vec2 start) override {
        if (!absolute_) return;
        c1_ = given_[0] - start;
        c2_ = given_[1] - start;
        end_ = given_[2] - start;
    }
    Vec2 offset(double t) const override {
        // The first point is 0 because the result is an offset, and the path begins where the node
        // stands.
        return {static_cast<float>(bezierAt(0, c1_.x, c2_.x, end_.x, t)),
                static_cast<float>(bezierAt(0, c1_.y, c2_.y, end_.y, t))};
    }

private:
    Vec2 c1_, c2_, end_;
    Vec2 given_[3];
    bool absolute_;
};

class ScaleTo : public ActionInterval {
public:
    ScaleTo(double d, float sx, float sy, bool relative)
        : ActionInterval(d), endX_(sx), endY_(sy), relative_(relative) {}
    // The goal is fixed at the start. For the relative form endX_ and endY_ are factors, so
    // repeating it compounds: a factor of 2 from scale 1 reaches 2, then 4 on the next pass.
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        startX_ = target->scaleX();
        startY_ = target->scaleY();
        toX_ = relative_ ? startX_ * endX_ : endX_;
        toY_ = relative_ ? startY_ * endY_ : endY_;
    }
    void update(double t) override {
        if (!target()) return;
        float f = static_cast<float>(t);
        // Progress is not clamped, so an overshooting ease carries the scale past its goal for a
        // moment.
        target()->setScale(lerp(startX_, toX_, f), lerp(startY_, toY_, f));
    }
    const char* kindName() const override { return relative_ ? "ScaleBy" : "ScaleTo"; }
    bool onlyMoves() const override { return true; }

private:
    float endX_, endY_, startX_ = 1, startY_ = 1, toX_ = 1, toY_ = 1;
    bool relative_;
};

enum class Axis { Z, Y };

class RotateTo : public ActionInterval {
public:
    RotateTo(double d, float angle, bool relative, Axis axis)
        : ActionInterval(d), angle_(angle), relative_(relative), axis_(axis) {}
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        start_ = axis_ == Axis::Z ? target->rotation() : target->rotationY();
        if (relative_) {
            diff_ = angle_;
        } else {
            // Start within (-360, 360), then take the shorter way round.
            start_ = std::fmod(start_, 360.0f);
            diff_ = angle_ - start_;
            // From 350 to 10 the difference is -340, which becomes 20: the node turns on through
            // 360 and finishes at a value of 370, which looks the same as 10.
            if (diff_ > 180) diff_ -= 360;
            if (diff_ < -180) diff_ += 360;
        }
    }
    void update(double t) override {
        if (!target()) return;
        float a = start_ + diff_ * static_cast<float>(t);
        if (axis_ == Axis::Z)
            target()->setRotation(a);
        else
            target()->setRotationY(a);
    }
    const char* kindName() const override {
        if (axis_ == Axis::Y) return relative_ ? "RotateYBy" : "RotateYTo";
        return relative_ ? "RotateBy" : "RotateTo";
    }
    bool onlyMoves() const override { return true; }
    // A spin by whole turns ends as it began: only what is left over turns.
    void reduceMotion() override {
        // The remainder lies between -180 and 180, so 720 becomes 0 and 450 becomes 90, but 270
        // becomes -90: the node ends facing the same way having turned the other way round.
        if (relative_) angle_ = std::remainder(angle_, 360.0f);
    }

private:
    float angle_, start_ = 0, diff_ = 0;
    bool relative_;
    Axis axis_;
};

class FadeTo : public ActionInterval {
public:
    // The name is kept as a bare pointer, so it has to outlive the action; string literals do.
    FadeTo(double d, uint8_t to, const char* name) : ActionInterval(d), to_(to), name_(name) {}
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        from_ = target->opacity();
    }
    void update(double t) override {
        if (!target()) return;
        // Clamped because opacity is a single byte: fading from 255 to 0 at t = 1.1 would give
        // -25.5, which does not fit and would show as a flash.
        double v = from_ + (static_cast<double>(to_) - from_) * std::clamp(t, 0.0, 1.0);
        target()->setOpacity(static_cast<uint8_t>(std::lround(v)));
    }
    const char* kindName() const override { return name_; }

private:
    uint8_t to_, from_ = 255;
    const char* name_;
};

class TintTo : public ActionInterval {
public:
    TintTo(double d, Color3B to) : ActionInterval(d), to_(to) {}
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        from_ = target->color();
    }
    void update(double t) override {
        if (!target()) return;
        double f = std::clamp(t, 0.0, 1.0);
        // The subtraction is done in int, so a channel may go down as well as up: 255 to 55 at f =
        // 0.25 gives 205. The clamp above keeps the result within a byte.
        auto mix = [f](uint8_t a, uint8_t b) { return static_cast<uint8_t>(std::lround(a + (b - a) * f)); };
        target()->setColor({mix(from_.r, to_.r), mix(from_.g, to_.g), mix(from_.b, to_.b)});
    }
    const char* kindName() const override { return "TintTo"; }

private:
    Color3B to_, from_;
};

// Changes nothing on the node and only takes up time. It counts as motion, so a wait between two
// moves does not break up a run in Sequence::reduceMotion(), though its seconds are added to the
// run's time.
class Delay : public ActionInterval {
public:
    using ActionInterval::ActionInterval;
    const char* kindName() const override { return "Delay"; }
    bool onlyMoves() const override { return true; }
};

class Call : public ActionInstant {
public:
    Call(std::function<void()> fn, const char* name) : fn_(std::move(fn)), name_(name) {}
    const char* kindName() const override { return name_; }

protected:
    void execute() override {
        // The function may stop this action (and drop the last reference to it).
        RefPtr<Action> keep(this);
        // fn_ is a member, so without the reference held above, dropping the action from inside
        // the call would destroy the function while it is still running.
        if (fn_) fn_();
    }

private:
    std::function<void()> fn_;
    const char* name_;
};

// An instant change to the action's own target.
class TargetCall : public ActionInstant {
public:
    TargetCall(std::function<void(Node&)> fn, const char* name) : fn_(std::move(fn)), name_(name) {}
    const char* kindName() const override { return name_; }

protected:
    void execute() override {
        RefPtr<Action> keep(this);
        // Does nothing once the target has been cleared by a stop.
        if (Node* node = target()) fn_(*node);
    }

private:
    std::function<void(Node&)> fn_;
    const char* name_;
};

RefPtr<Action> instant(std::function<void(Node&)> fn, const char* name) {
    return make<TargetCall>(std::move(fn), name);
}

// True for an empty list.
bool allOnlyMove(const ActionList& list) {
    return std::all_of(list.begin(), list.end(), [](const RefPtr<Action>& a) { return a->onlyMoves(); });
}

void reduceMotionOfAll(const ActionList& list) {
    for (const RefPtr<Action>& a : list) a->reduceMotion();
}

// Reduced motion's straight way: where an action that only moves, scales or turns would leave its
// target (found by running it on a stand-in node), reached over the action's own time with a sine
// in-out ease. The move is relative, so it adds up with other moves; scale and turn are written only
// when they change.
class Glide {
public:
    // Works out the end pose by really running the actions, but on a temporary node that copies
    // the target's pose, so "to" forms and scale factors come out as they would on the target.
    // Sequence and Repeat use it only for actions that just move, which means no callback can fire
    // here. runAll has to stop what it starts, since the temporary node goes away on return.
    void aim(const Node& target, const std::function<void(Node&)>& runAll) {
        from_ = poseOf(target);
        RefPtr<Node> standIn = make<Node>();
        standIn->setPosition(from_.position);
        standIn->setScale(from_.scaleX, from_.scaleY);
        standIn->setRotation(from_.rotation);
        standIn->setRotationY(from_.rotationY);
        runAll(*standIn);
        to_ = poseOf(*standIn);
        auto differ = [](float a, float b) { return std::abs(a - b) > 1e-4f; };
        scales_ = differ(from_.scaleX, to_.scaleX) || differ(from_.scaleY, to_.scaleY);
        // Whole turns end as they began.
        auto turned = [&](float a, float b) { return differ(std::remainder(b - a, 360.0f), 0); };
        // A full spin counts as no turn, so rotation is then left untouched for other actions to
        // use.
        turns_ = turned(from_.rotation, to_.rotation) || turned(from_.rotationY, to_.rotationY);
        if (turns_) {
            // Takes the short way to the same facing: from 0 to 450 becomes 0 to 90. Both axes are
            // reduced because apply() writes both as soon as either one turns.
            to_.rotation = from_.rotation + std::remainder(to_.rotation - from_.rotation, 360.0f);
            to_.rotationY = from_.rotationY + std::remainder(to_.rotationY - from_.rotationY, 360.0f);
        }
        travelled_ = 0;
    }
    void apply(Node* node, double t) {
        if (!node) return;
        const float s = static_cast<float>(ease::sineInOut(std::clamp(t, 0.0, 1.0)));
        // Adds only the part covered since the last call. With 100 to travel, s going from 0.25 to
        // 0.5 adds 25, and whatever other moves did in between is kept.
        node->setPosition(node->position() + (to_.position - from_.position) * (s - travelled_));
        travelled_ = s;
        if (scales_) node->setScale(lerp(from_.scaleX, to_.scaleX, s), lerp(from_.scaleY, to_.scaleY, s));
        if (turns_) {
            node->setRotation(lerp(from_.rotation, to_.rotation, s));
            node->setRotationY(lerp(from_.rotationY, to_.rotationY, s));
        }
    }

private:
    struct Pose {
        Vec2 position;
        float scaleX = 1, scaleY = 1, rotation = 0, rotationY = 0;
    };
    static Pose poseOf(const Node& n) { return {n.position(), n.scaleX(), n.scaleY(), n.rotation(), n.rotationY()}; }

    Pose from_, to_;
    bool scales_ = false, turns_ = false;
    // Share of the way already added to the position; aim() resets it, or a second run would begin
    // by moving backwards.
    float travelled_ = 0;
};

// Plays an action to its end state in one go, without frame time. The final stop() makes it let go
// of the node, so it can be started again on another one.
void runToEnd(Action& action, Node& target) {
    action.startWithTarget(&target);
    action.update(1);
    action.stop();
}

// Runs its actions one after the other. Progress is mapped to time so that leftover time flows on.
class Sequence : public ActionInterval {
public:
    // The base class is initialised before the members, so total() reads the list before it is
    // moved from.
    explicit Sequence(ActionList actions) : ActionInterval(total(actions)), actions_(std::move(actions)) {
        timeSteps();
    }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        // Steps are started by update() when their time comes, not here, so each reads the values
        // its predecessors left on the node.
        current_ = 0;
        started_ = false;
        if (glides_)
            glide_.aim(*target, [this](Node& standIn) {
                // The list order matters, as each step starts from the pose the one before it
                // left.
                for (auto& a : actions_) runToEnd(*a, standIn);
            });
    }
    void stop() override {
        // Only the current step can be running: earlier ones were stopped as they finished and
        // later ones have not started. A gliding sequence has nothing to stop, as runToEnd()
        // already did it.
        if (!glides_ && current_ < actions_.size() && started_) actions_[current_]->stop();
        ActionInterval::stop();
    }
    void update(double t) override {
        if (glides_) return glide_.apply(target(), t);
        double now = t * duration();
        // One call may finish several steps. With a 0.5 s wait and a 1 s move, t = 0.4 means 0.6
        // s: the wait ends, and the move starts at once with progress 0.1. Finished steps are not
        // revisited if an ease runs backwards.
        while (current_ < actions_.size()) {
            Action& a = *actions_[current_];
            if (!started_) {
                // A callback in the step just finished may have stopped the whole sequence; the
                // remaining steps must then not start.
                if (!target()) return;
                a.startWithTarget(target());
                started_ = true;
            }
            double d = a.duration();
            double end = starts_[current_] + d;
            // The last action follows the progress to the end (an ease may overshoot) and is
            // stopped with the sequence.
            bool last = current_ + 1 == actions_.size();
            // A last step of zero length is finished here like any other, so a closing call runs
            // as soon as its time is reached.
            if (now + kTimeEpsilon >= end && !(last && d > 0)) {
                a.update(1);
                a.stop();
                ++current_;
                started_ = false;
                continue;
            }
            // A step without length has no time to divide by, so it gets its end progress
            // directly.
            a.update(d > 0 ? (now - starts_[current_]) / d : 1);
            break;
        }
    }
    const char* kindName() const override { return "Sequence"; }
    bool onlyMoves() const override { return allOnlyMove(actions_); }
    // Runs of motion steps that come more than three a second (a wobble, a shake, a quick pulse) glide,
    // each as one step; the whole sequence glides when it is one such run.
    void reduceMotion() override {
        // Children are calmed first, so the steps grouped below are already in their reduced form.
        // This has to happen before the start, because regrouping changes what current_ refers to.
        reduceMotionOfAll(actions_);
        ActionList steps;
        for (size_t i = 0; i < actions_.size();) {
            size_t end = i;
            double time = 0;
            while (end < actions_.size() && actions_[end]->onlyMoves()) time += actions_[end++]->duration();
            const size_t run = end - i;
            // The test is on the average step: four moves of 0.1 s take 0.4 s, under 4/3, and
            // glide; two of 0.4 s take 0.8 s, over 2/3, and stay as they are.
            if (run >= 2 && time < double(run) * kQuickStep) {
                if (run == actions_.size()) {
                    glides_ = true;
                    return;
                }
                // The run becomes one nested step with the same total time, so the outer duration
                // and the moment of every later call stay put.
                auto quick = make<Sequence>(ActionList(actions_.begin() + long(i), actions_.begin() + long(end)));
                quick->glides_ = true;
                steps.push_back(quick);
            } else {
                steps.insert(steps.end(), actions_.begin() + long(i), actions_.begin() + long(end));
            }
            // An empty run means the action at i does more than move. It is copied as it is, which
            // also moves the loop forward.
            if (run == 0) steps.push_back(actions_[end++]);
            i = end;
        }
        actions_ = std::move(steps);
        // The list may now be shorter, so the start times have to be built again to match its
        // indexes.
        timeSteps();
    }

private:
    static double total(const ActionList& list) {
        double sum = 0;
        for (auto& a : list) sum += a->duration();
        return sum;
    }
    // When each step starts.
    void timeSteps() {
        // Each entry is the sum of the durations before it: steps of 0.5, 1 and 0.25 s start at 0,
        // 0.5 and 1.5. An endless step would leave no finite start for those after it.
        starts_.clear();
        double at = 0;
        for (auto& a : actions_) {
            assert(std::isfinite(a->duration()) && "an endless action cannot be part of a sequence");
            starts_.push_back(at);
            at += a->duration();
        }
    }
    static constexpr double kQuickStep = 1.0 / 3;
    ActionList actions_;
    std::vector<double> starts_;
    size_t current_ = 0;
    bool started_ = false, glides_ = false;
    Glide glide_;
};

// Runs its children side by side, all started at once in list order, unlike Sequence, which starts
// them one by one. finished_ is sized at the start, so update() and stop() may only follow
// startWithTarget().
class Together : public ActionInterval {
public:
    explicit Together(ActionList actions) : ActionInterval(longest(actions)), actions_(std::move(actions)) {}
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        finished_.assign(actions_.size(), false);
        for (auto& a : actions_) a->startWithTarget(target);
    }
    void stop() override {
        for (size_t i = 0; i < actions_.size(); ++i)
            if (!finished_[i]) actions_[i]->stop();
        ActionInterval::stop();
    }
    // Children as long as the whole follow its (possibly eased, overshooting) progress and are stopped
    // with it; shorter ones finish when their own time is up.
    void update(double t) override {
        double now = t * duration();
        for (size_t i = 0; i < actions_.size(); ++i) {
            if (finished_[i]) continue;
            Action& a = *actions_[i];
            double d = a.duration();
            // With children of 0.5 s and 2 s, t = 0.3 means 0.6 s: the short one gets its end
            // state and is stopped, the long one gets 0.3. A call beside a longer action counts as
            // shorter and runs on the first update.
            bool shorter = d < duration() - kTimeEpsilon;
            if (shorter && now + kTimeEpsilon >= d) {
                a.update(1);
                a.stop();
                finished_[i] = true;
            } else {
                a.update(d > 0 ? now / d : 1);
            }
        }
    }
    const char* kindName() const override { return "Together"; }
    bool onlyMoves() const override { return allOnlyMove(actions_); }
    void reduceMotion() override { reduceMotionOfAll(actions_); }

private:
    static double longest(const ActionList& list) {
        double m = 0;
        for (auto& a : list) m = std::max(m, a->duration());
        return m;
    }
    ActionList actions_;
    std::vector<bool> finished_;
};

// Plays one action object several times by restarting it, so a relative action builds on the
// previous pass. With times_ at 0 the duration is 0 and the inner action is not started.
class Repeat : public ActionInterval {
public:
    Repeat(RefPtr<Action> inner, unsigned times)
        : ActionInterval(inner->duration() * times), inner_(std::move(inner)), times_(times) {}
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        done_ = 0;
        if (glides_) {
            glide_.aim(*target, [this](Node& standIn) {
                for (unsigned i = 0; i < times_; ++i) runToEnd(*inner_, standIn);
            });
        } else if (times_ > 0) {
            inner_->startWithTarget(target);
        }
    }
    void stop() override {
        // Once all passes are counted, update() has already stopped the inner action.
        if (!glides_ && done_ < times_) inner_->stop();
        ActionInterval::stop();
    }
    void update(double t) override {
        if (glides_) return glide_.apply(target(), t);
        double d = inner_->duration();
        double now = t * duration();
        while (done_ < times_) {
            double loopStart = done_ * d;
            // With a 1 s body repeated 3 times, t = 0.8 means 2.4 s: two passes finish and the
            // third is set to 0.4. A body of zero length does not get into this branch, so the
            // division is sound and all its passes run in one update.
            if (now + kTimeEpsilon < loopStart + d) {
                inner_->update((now - loopStart) / d);
                break;
            }
            inner_->update(1);
            inner_->stop();
            ++done_;
            // No restart after the last pass, nor after a callback has stopped the repeat.
            if (done_ < times_ && target()) inner_->startWithTarget(target());
        }
    }
    const char* kindName() const override { return "Repeat"; }
    bool onlyMoves() const override { return inner_->onlyMoves(); }
    void reduceMotion() override {
        inner_->reduceMotion();
        // Unlike in a sequence, speed does not matter: any repeat of pure motion glides. Five
        // moves by 10 become one move by 50 over the same total time.
        glides_ = inner_->onlyMoves();
    }

private:
    RefPtr<Action> inner_;
    unsigned times_;
    unsigned done_ = 0;
    bool glides_ = false;
    Glide glide_;
};

// Driven by step() alone; update() is not overridden, as there is no end to measure progress
// against.
class RepeatForever : public Action {
public:
    explicit RepeatForever(RefPtr<Action> inner) : inner_(std::move(inner)) {}
    void startWithTarget(Node* target) override {
        Action::startWithTarget(target);
        // While still_ is set the inner action is neither started nor stopped, so the flag must
        // not change during a run.
        if (!still_) inner_->startWithTarget(target);
    }
    void stop() override {
        if (!still_) inner_->stop();
        Action::stop();
    }
    bool isDone() const override { return false; }
    double step(double dt) override {
        if (still_) return 0;
        // Each pass hands its left-over time to the next; a zero-length body runs once per frame.
        double left = inner_->step(dt);
        // With a 0.1 s body and a 0.25 s frame, two passes finish and a third begins with the
        // remaining 0.05 s. The guard limits the restarts in one frame when the body is tiny
        // compared with dt, and the target check ends the loop if a callback stopped this action.
        for (int guard = 0; inner_->isDone() && target() && guard < 1000; ++guard) {
            inner_->stop();
            inner_->startWithTarget(target());
            if (inner_->duration() <= 0 || left <= 0) break;
            left = inner_->step(left);
        }
        return 0;
    }
    double duration() const override { return std::numeric_limits<double>::infinity(); }
    const char* kindName() const override { return "RepeatForever"; }
    void reduceMotion() override {
        inner_->reduceMotion();
        // The action still counts as running and does not finish; it just leaves the node where it
        // is.
        still_ = inner_->onlyMoves();  // an endless sway, pulse or spin holds still
    }

private:
    RefPtr<Action> inner_;
    bool still_ = false;
};

}  // namespace

// The last argument picks the form: false for an offset from the start, true for a point to reach.
RefPtr<Action> moveBy(double d, Vec2 delta) { return make<MoveBy>(d, delta, false); }
RefPtr<Action> moveTo(double d, Vec2 p) { return make<MoveBy>(d, p, true); }
RefPtr<Action> jumpBy(double d, Vec2 delta, float h, int n) { return make<JumpBy>(d, delta, h, n, false); }
RefPtr<Action> jumpTo(double d, Vec2 p, float h, int n) { return make<JumpBy>(d, p, h, n, true); }
RefPtr<Action> bezierBy(double d, Vec2 c1, Vec2 c2, Vec2 end) { return make<BezierBy>(d, c1, c2, end, false); }
RefPtr<Action> bezierTo(double d, Vec2 c1, Vec2 c2, Vec2 end) { return make<BezierBy>(d, c1, c2, end, true); }
RefPtr<Action> scaleTo(double d, float s) { return make<ScaleTo>(d, s, s, false); }
RefPtr<Action> scaleTo(double d, float sx, float sy) { return make<ScaleTo>(d, sx, sy, false); }
RefPtr<Action> scaleBy(double d, float f) { return make<ScaleTo>(d, f, f, true); }
RefPtr<Action> scaleBy(double d, float fx, float fy) { return make<ScaleTo>(d, fx, fy, true); }
RefPtr<Action> rotateTo(double d, float a) { return make<RotateTo>(d, a, false, Axis::Z); }
RefPtr<Action> rotateBy(double d, float a) { return make<RotateTo>(d, a, true, Axis::Z); }
RefPtr<Action> rotateYTo(double d, float a) { return make<RotateTo>(d, a, false, Axis::Y); }
RefPtr<Action> rotateYBy(double d, float a) { return make<RotateTo>(d, a, true, Axis::Y); }
// Fades start from the node's present opacity, so fadeIn shows nothing on a node that is already
// opaque.
RefPtr<Action> fadeIn(double d) { return make<FadeTo>(d, 255, "FadeIn"); }
RefPtr<Action> fadeOut(double d) { return make<FadeTo>(d, 0, "FadeOut"); }
RefPtr<Action> fadeTo(double d, uint8_t o) { return make<FadeTo>(d, o, "FadeTo"); }
RefPtr<Action> tintTo(double d, Color3B c) { return make<TintTo>(d, c); }
RefPtr<Action> delay(double d) { return make<Delay>(d); }

RefPtr<Action> call(std::function<void()> fn) { return make<Call>(std::move(fn), "Call"); }
RefPtr<Action> show() {
    return instant([](Node& n) { n.setVisible(true); }, "Show");
}
// Visibility is separate from opacity: hide() leaves the opacity alone, and fadeOut() does not
// clear the visible flag.
RefPtr<Action> hide() {
    return instant([](Node& n) { n.setVisible(false); }, "Hide");
}
RefPtr<Action> toggleVisibility() {
    return instant([](Node& n) { n.setVisible(!n.isVisible()); }, "ToggleVisibility");
}
RefPtr<Action> removeSelf(bool cleanup) {
    return instant([cleanup](Node& n) { n.removeFromParent(cleanup); }, "RemoveSelf");
}
// Sets the position outright. A move running on the same node takes this as an outside change and
// carries on from the new place.
RefPtr<Action> place(Vec2 p) {
    return instant([p](Node& n) { n.setPosition(p); }, "Place");
}

RefPtr<Action> sequence(ActionList actions) { return make<Sequence>(std::move(actions)); }
RefPtr<Action> together(ActionList actions) { return make<Together>(std::move(actions)); }
// The action must not be null, as its duration is read while the repeat is being built.
RefPtr<Action> repeat(RefPtr<Action> action, unsigned times) { return make<Repeat>(std::move(action), times); }
RefPtr<Action> repeatForever(RefPtr<Action> action) { return make<RepeatForever>(std::move(action)); }

}  // namespace engine
