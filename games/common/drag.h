// One drag at a time: a finger picks a thing up, it follows that finger, and on lifting it lands on a
// target or goes home. Tap, then tap, does the same without a drag.
//
// The finger that picked the thing up owns it: other fingers neither move it nor change its home, and
// while it is held no other finger can pick anything up. The thing keeps the offset at which it was
// grabbed (or is centred on the finger when `centreOnFinger`, or from its first move when
// `centreOnMove`). Points are world coordinates (touch
// locations); the thing moves in its parent's space. cancel() sends a held thing home (the screen
// leaves, the back key, a dialog); retire() is for the screen leaving the stage: from then on any use
// is a misuse (logged, or an assert in debug builds) and does nothing. letGo() drops a held thing where
// it stands, for a screen that moves it on itself (a tool whose work is done while the finger is still
// down). The handlers are set once by the screen, before the first touch. Main thread.
//
// Tap, then tap: a press on a thing that lifts as a tap (TapWatch) leaves the thing lifted where it
// stands, owned by no finger, glowing (a soft warm disc behind it, a little larger than it) and
// wobbling gently
// (a small slow turn; calm mode only glows). The next press of any finger takes it: the thing comes to
// that finger as if it had moved there (it follows with its grab offset and the moved handler runs),
// follows that finger's moves, and the lift drops it exactly as a drag lifted there would: on a
// place, or home. So a tap on a place drops it there, a tap elsewhere sends it home, and a tool taken
// by a tap works under a held finger as it does in a drag. While a thing is lifted nothing is picked.
#pragma once

#include <functional>

#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/node.h"

// Tells a tap from a drag: the press and the lift of one finger that never strayed more than kSlop
// (design units) from where it pressed. Moves in between are allowed while they stay that close; no
// time limit, so a slow small hand still taps.
class TapWatch {
public:
    static constexpr float kSlop = 12;

    void press(const engine::Touch& touch);
    void move(const engine::Touch& touch);
    // Whether this lift ends a tap of the watched finger; the finger is forgotten either way.
    bool lift(const engine::Touch& touch);
    void forget() { finger_ = -1; }

private:
    int finger_ = -1;
    engine::Vec2 pressedAt_;
    bool strayed_ = false;
};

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

    // The name of the glowing copy over a thing lifted by a tap.
    static constexpr const char* kGlowName = "liftGlow";

    void setHandlers(Handlers handlers) { handlers_ = std::move(handlers); }

    // A finger touches down: answers true when it picked something up, or took the thing a tap lifted.
    bool press(const engine::Touch& touch);
    // Only the owning finger moves the thing; answers whether this touch was the owner.
    bool move(const engine::Touch& touch);
    // Only the owning finger drops it (or, after a tap on it, leaves it lifted); answers whether this
    // touch was the owner.
    bool lift(const engine::Touch& touch);
    void cancel();
    // Lets go of a held thing where it stands: no handler runs, and its finger owns nothing any more.
    void letGo();
    void retire();

    // Whether a thing is held by a finger or lifted by a tap.
    bool isHolding() const { return held_ != nullptr; }
    // Whether a thing lifted by a tap waits for the next press.
    bool isWaiting() const { return held_ && finger_ == -1; }
    engine::Node* held() const { return held_.get(); }
    int finger() const { return finger_; }
    engine::Vec2 home() const { return home_; }

private:
    bool usable(const char* what);
    void follow(engine::Vec2 world);
    void release();
    void showLifted();
    void hideLifted();

    Handlers handlers_;
    engine::RefPtr<engine::Node> held_;
    int finger_ = -1;
    engine::Vec2 home_, grab_;
    TapWatch tap_;
    float restingRotation_ = 0;
    bool retired_ = false;
};
