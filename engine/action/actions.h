// The action kinds, made by factory functions (durations in seconds, angles in degrees clockwise).
//
// Moves, jumps and Bezier paths are relative: several running at once on one node add up, and a
// "to" form is its "by" form aimed at the target from where the node stands when it starts.
// Scale, rotate, fade and tint write their value every frame. Composition: sequence hands left-over
// time on; together (spawn) runs all at once and ends with the longest; repeat runs N times;
// repeatForever never ends and may not be put inside a sequence.
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/action/action.h"
#include "engine/base/color.h"
#include "engine/base/math.h"

namespace engine {

using ActionList = std::vector<RefPtr<Action>>;

RefPtr<Action> moveBy(double duration, Vec2 delta);
RefPtr<Action> moveTo(double duration, Vec2 position);
RefPtr<Action> jumpBy(double duration, Vec2 delta, float height, int jumps);
RefPtr<Action> jumpTo(double duration, Vec2 position, float height, int jumps);
// Cubic Bezier from the start through two control points to the end; "by" points are relative to the
// start, "to" points are in the parent's space.
RefPtr<Action> bezierBy(double duration, Vec2 control1, Vec2 control2, Vec2 end);
RefPtr<Action> bezierTo(double duration, Vec2 control1, Vec2 control2, Vec2 end);
RefPtr<Action> scaleTo(double duration, float scale);
RefPtr<Action> scaleTo(double duration, float scaleX, float scaleY);
RefPtr<Action> scaleBy(double duration, float factor);
RefPtr<Action> scaleBy(double duration, float factorX, float factorY);
// Takes the shorter way round.
RefPtr<Action> rotateTo(double duration, float degrees);
RefPtr<Action> rotateBy(double duration, float degrees);
// Turns about the vertical axis.
RefPtr<Action> rotateYTo(double duration, float degrees);
RefPtr<Action> rotateYBy(double duration, float degrees);
RefPtr<Action> fadeIn(double duration);
RefPtr<Action> fadeOut(double duration);
RefPtr<Action> fadeTo(double duration, uint8_t opacity);
RefPtr<Action> tintTo(double duration, Color3B color);
RefPtr<Action> delay(double duration);

RefPtr<Action> call(std::function<void()> fn);
RefPtr<Action> show();
RefPtr<Action> hide();
RefPtr<Action> toggleVisibility();
RefPtr<Action> removeSelf(bool cleanup = true);
RefPtr<Action> place(Vec2 position);

RefPtr<Action> sequence(ActionList actions);
RefPtr<Action> together(ActionList actions);
RefPtr<Action> repeat(RefPtr<Action> action, unsigned times);
RefPtr<Action> repeatForever(RefPtr<Action> action);

}  // namespace engine
