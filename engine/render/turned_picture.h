// Internal to engine/render: the compositor's own loop for turned pictures (rotated or skewed), drawn
// with bilinear filtering, tint and opacity applied per channel, and source-over blending, because
// pixman's general transformed path costs several times more per pixel. It walks only the pixels
// each row of the turned rectangle touches, four at a time with SSE4.1 inside the picture (7-bit
// weights; eight at a time with AVX2, to the same pixels) and one at a time at its rim, where texels
// outside count as transparent so edges are smooth as with pixman. Groups whose samples are all
// transparent leave the target untouched. It reads the untinted picture, so turned sprites sharing a
// picture share its cache lines. Without SSE4.1, turned pictures go through pixman. Any thread, on
// disjoint rows.
#pragma once

#include "engine/render/compositor.h"

namespace engine {

// Whether the loop handles this command (normal blending, turned, no edge padding).
bool isTurnedPicture(const Renderer::Command& c);
// Whether every pixel on the border of the command's source rectangle is transparent (zero): then a
// sample reaching past the picture mixes only transparent texels and the loop skips it.
bool hasClearRim(const Renderer::Command& c);
// Whether inner pixels go eight at a time where the processor allows (the default), else four at a
// time; both give the same pixels (tests compare them).
void useEightPixelLoop(bool use);
// Starts a frame for the samples kept of still turned pictures (before each composite, with no
// compositing task running): those not drawn in the frame before are dropped.
void beginTurnedPictureFrame();
// Draws the part of the command inside `region` (target pixels).
void drawTurnedPicture(const Renderer::Command& c, const RenderTarget& target, const PixelRect& region);

}  // namespace engine
