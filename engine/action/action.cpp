/*
 * Turns frame time into progress: step() calls update(), where subclasses do their work.
 */
#include "engine/action/action.h"

#include <algorithm>

namespace engine {

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
}

double ActionInterval::step(double dt) {
    elapsed_ += dt;
    if (duration_ <= 0) {
        update(1);
        return elapsed_;
    }
    update(std::min(1.0, elapsed_ / duration_));
    // A 1 s action at 0.9 s stepped by 0.3 answers 0.2. max() covers ending within kTimeEpsilon
    // early, when the difference is negative.
    return isDone() ? std::max(0.0, elapsed_ - duration_) : 0.0;
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

double ActionInstant::step(double dt) {
    update(1);
    return dt;
}

void ActionInstant::update(double t) {
    if (done_ || t < 1 - kTimeEpsilon) return;
    done_ = true;
    execute();
}

}  // namespace engine
