// Eases: pure curves from progress t (0..1) to eased progress, and the action that applies one to
// another action's progress. Back and elastic curves overshoot; bounce and elastic end exactly at 1.
#pragma once

#include "engine/action/action.h"

namespace engine {

namespace ease {
double rateIn(double t, double rate);
double rateOut(double t, double rate);
double rateInOut(double t, double rate);
double sineIn(double t);
double sineOut(double t);
double sineInOut(double t);
double backIn(double t);
double backOut(double t);
double backInOut(double t);
double bounceOut(double t);
double elasticOut(double t, double period);
// Progress in `steps` equal jumps: still in between, at the end exactly at 1.
double steps(double t, double steps);
}  // namespace ease

RefPtr<Action> easeRateIn(RefPtr<Action> action, double rate);
RefPtr<Action> easeRateOut(RefPtr<Action> action, double rate);
RefPtr<Action> easeRateInOut(RefPtr<Action> action, double rate);
RefPtr<Action> easeSineIn(RefPtr<Action> action);
RefPtr<Action> easeSineOut(RefPtr<Action> action);
RefPtr<Action> easeSineInOut(RefPtr<Action> action);
RefPtr<Action> easeBackIn(RefPtr<Action> action);
RefPtr<Action> easeBackOut(RefPtr<Action> action);
RefPtr<Action> easeBackInOut(RefPtr<Action> action);
RefPtr<Action> easeBounceOut(RefPtr<Action> action);
RefPtr<Action> easeElasticOut(RefPtr<Action> action, double period = 0.3);
// The wrapped action moves on in `steps` equal jumps over its duration and stands still in between: a
// slow glide updated fewer times a second, so fewer frames have anything to redraw.
RefPtr<Action> easeSteps(RefPtr<Action> action, int steps);

}  // namespace engine
