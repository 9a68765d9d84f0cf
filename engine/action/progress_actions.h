// Actions that fill or empty a ProgressBar over time (percentages 0..100, durations in seconds).
//
// progressTo starts from the bar's percentage when the action starts; progressFromTo sets `from`
// first. Run on anything other than a ProgressBar they do nothing (and log once per start).
// Main thread only.
#pragma once

#include "engine/action/action.h"

namespace engine {

RefPtr<Action> progressTo(double duration, float percent);
RefPtr<Action> progressFromTo(double duration, float from, float to);

}  // namespace engine
