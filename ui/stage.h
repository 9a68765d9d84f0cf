// The design stage: the 1024 x 768 area every screen lays itself out in.
//
// A device wider than 4:3 shows more than the stage: the view's visible area is centred on it, with a
// side margin m = (visible width - 1024) / 2 on each side (0 on a 4:3 device; at most 320 at 1664 wide).
// Every screen layer stands at that margin (LumoScreen does it), so the children of a screen are in stage
// coordinates: (512, 384) is the centre of the frame on every device. What hugs an edge of the frame is
// placed from the edge anchors: the left edge is at x = -m, the right edge at x = 1024 + m, so a button
// 70 from the right edge stands at rightEdge - 70 on every device.
#pragma once

#include "engine/base/math.h"
#include "engine/render/view.h"

namespace stage {

// The stage every screen's tables are written in.
inline constexpr engine::Size kSize{1024, 768};
// The app's design-resolution rule: 1664 x 768 with fixed height, show-all when the frame is wider than
// 13:6, so nothing wider than 1664 is ever visible. Its height is the stage's.
inline constexpr engine::DesignRule kDesignRule{{1664, 768}, engine::ResolutionPolicy::FixedHeight, true};
static_assert(kDesignRule.design.height == kSize.height, "the stage fills the design height");

// Where the stage stands in the visible area (the side margin, and the vertical one, 0 with the fixed
// height rule), from the engine's view as it is now.
engine::Vec2 offset();
// The visible frame in stage coordinates: x from -m, as wide as the visible area.
engine::Rect frame();
inline float leftEdge() { return frame().origin.x; }
inline float rightEdge() { return frame().origin.x + frame().size.width; }

}  // namespace stage
