// The dance vocabulary of the song screen: short names for the engine actions its choreography is
// written in, so that each dance reads as a list of moves per node.
//
// move = relative move, hop = relative jump (one jump unless told), turn = rotate by, turnTo = rotate
// to (degrees, clockwise), toScale = scale to, byScale = multiply the scale, wait = pause; seq runs in
// turn, par runs together, rep repeats. Durations in seconds, distances in design units. Main thread.
#pragma once

#include "engine/action/actions.h"
#include "engine/action/ease.h"

namespace song {

using engine::Action;
using engine::ActionList;
using engine::RefPtr;

// The song's rhythm units.
inline constexpr double kBeat = 0.34;
inline constexpr double kLongBeat = 0.68;
inline constexpr double kHalfBeat = 0.17;
inline constexpr double kQuarterBeat = 0.085;

inline RefPtr<Action> seq(ActionList actions) { return engine::sequence(std::move(actions)); }
inline RefPtr<Action> par(ActionList actions) { return engine::together(std::move(actions)); }
inline RefPtr<Action> rep(unsigned times, RefPtr<Action> action) { return engine::repeat(std::move(action), times); }
inline RefPtr<Action> wait(double d) { return engine::delay(d); }
inline RefPtr<Action> move(double d, float x, float y) { return engine::moveBy(d, {x, y}); }
inline RefPtr<Action> hop(double d, float height, float x = 0, float y = 0, int jumps = 1) {
    return engine::jumpBy(d, {x, y}, height, jumps);
}
inline RefPtr<Action> turn(double d, float degrees) { return engine::rotateBy(d, degrees); }
inline RefPtr<Action> turnTo(double d, float degrees) { return engine::rotateTo(d, degrees); }
inline RefPtr<Action> toScale(double d, float s) { return engine::scaleTo(d, s); }
inline RefPtr<Action> toScale(double d, float sx, float sy) { return engine::scaleTo(d, sx, sy); }
inline RefPtr<Action> byScale(double d, float sx, float sy) { return engine::scaleBy(d, sx, sy); }
inline RefPtr<Action> backOut(RefPtr<Action> action) { return engine::easeBackOut(std::move(action)); }

}  // namespace song
