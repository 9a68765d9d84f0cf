// Where the tooth brushing puts the mouth, the spots on the teeth and the brush, and how a stroke
// counts: positions in stage coordinates (1024 x 768, ui/stage.h), times in seconds, opacities 0..255.
// Checked at compile time: the spots and the brush on the stage, a spot cleaned in whole strokes.
#pragma once

#include "engine/base/math.h"
#include "games/daycare/day_care_common.h"
#include "ui/stage.h"

namespace toothbrush_layout {

using engine::Vec2;

inline constexpr int kSpots = 8;
inline constexpr Vec2 kSpotAt[kSpots] = {{221, 547}, {220, 485}, {664, 526}, {508, 254},
                                         {350, 512}, {274, 293}, {789, 336}, {636, 288}};
// The mouth, the foam picture lending the puffs their texture, and the win banner stand in the middle.
inline constexpr Vec2 kMiddle{512, 384};
inline constexpr Vec2 kBrushHome{904, 288};
// The brush hangs this far below the finger that holds it.
inline constexpr float kFingerAboveBrush = 40;

// A spot is made at full opacity and laid out at kFull when the opening ends; a stroke takes kStrokeStep.
inline constexpr int kMade = 255;
inline constexpr int kFull = 225;
inline constexpr int kStrokeStep = 15;
static_assert(kFull % kStrokeStep == 0, "a spot is cleaned in whole strokes");

constexpr bool spotsFit() {
    for (Vec2 p : kSpotAt)
        if (!daycare::onStage(p)) return false;
    return daycare::onStage(kBrushHome) && daycare::onStage(kMiddle);
}
static_assert(spotsFit(), "the spots and the brush on the stage");

// The opening holds the touches this long after the spots are laid out.
inline constexpr double kOpeningHold = 0.5;
// The resting brush pulses: down to kBrushPulse over kBrushPulseTime, back as long again.
inline constexpr double kBrushPulseTime = 0.5;
inline constexpr float kBrushPulse = 0.9f;
inline constexpr double kBrushHomeTime = 0.5;
// A foam puff at most about once a frame.
inline constexpr double kPuffGap = 0.01;
// All clean: the brush goes home and away, then the banner grows in, shows and fades.
inline constexpr double kBannerAfterBrush = 1;
inline constexpr double kBannerGrow = 1.0;
inline constexpr double kBannerFade = 0.25;
inline constexpr int kBanners = 5;  // "sfx/win<n>" and the memory game's "TextWin<n>" banners, n from 1

inline constexpr int kPuffZ = 1;

}  // namespace toothbrush_layout
