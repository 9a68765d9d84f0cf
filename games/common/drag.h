// One drag at a time: a finger picks a thing up, it follows that finger, and on lifting it lands on a
// target or goes home.
//
// The finger that picked the thing up owns it: other fingers neither move it nor change its home, and
// while it is held no other finger can pick anything up. The thing keeps the offset at which it was
// grabbed (or is centred on the finger when `centreOnFinger`, or from its first move when
// `centreOnMove`). Points are world coordinates (touch
// locations); the thing moves in its parent's space. cancel() sends a held thing home (the screen
// leaves, the back key, a dialog); retire() is for the screen leaving the stage: from then on any use
// is a misuse (logged, or an assert in debug builds) and does nothing. The handlers are set once by
// the screen, before the first touch. Main thread.
#pragma once

#include <functional>

#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/node.h"

class Drag {
public:
    struct Handlers {
        // The thing under a press, or null for none (the touch is then not the drag's).
        std::function<engine::Node*(engine::Vec2 world)> pick;
        // Picked up (a sound, a bigger scale, to the front). Optional.
        std::function<void(engine::Node& thing)> lifted;
        // After each move of the owning finger, the thing already moved. Optional.
        std::function<void(engine::Node& thing, engine::Vec2 world)> moved;
        // Lifted at `world`: true when the thing found its place there (the handler put it there),
        // false to send it home. Optional: without it every drop goes home.
        std::function<bool(engine::Node& thing, engine::Vec2 world)> dropped;
        // Sends the thing back to `home` (its position when it was picked up, in its parent's space).
        // Optional: without it the thing is put back at once.
        std::function<void(engine::Node& thing, engine::Vec2 home)> goHome;
        bool centreOnFinger = false;
        // Centred on the finger from its first move on rather than at the press: a press alone leaves
        // the thing where it is.
        bool centreOnMove = false;
    };

    void setHandlers(Handlers handlers) { handlers_ = std::move(handlers); }

    // A finger touches down: answers true when it picked something up.
    bool press(const engine::Touch& touch);
    // Only the owning finger moves the thing; answers whether this touch was the owner.
    bool move(const engine::Touch& touch);
    // Only the owning finger drops it; answers whether this touch was the owner.
    bool lift(const engine::Touch& touch);
    void cancel();
    void retire();

    bool isHolding() const { return held_ != nullptr; }
    engine::Node* held() const { return held_.get(); }
    int finger() const { return finger_; }
    engine::Vec2 home() const { return home_; }

private:
    bool usable(const char* what);
    void follow(engine::Vec2 world);
    void release();

    Handlers handlers_;
    engine::RefPtr<engine::Node> held_;
    int finger_ = -1;
    engine::Vec2 home_, grab_;
    bool retired_ = false;
};
