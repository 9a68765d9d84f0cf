// How the drawing games paint into their sheet: a hidden brush sprite is tinted, placed, shown,
// drawn once into the sheet (a render texture) and hidden again, so the brush itself never appears on
// screen. A stroke between two successive finger points lays one dot per unit of distance, from the
// current point back towards the previous one, so a fast drag still leaves a continuous line.
//
// Points are in world (screen) coordinates; they are converted into the sheet's own space, so a sheet
// that has moved still receives the dot under the finger. Main thread.
#pragma once

#include "engine/base/color.h"
#include "engine/base/math.h"

namespace engine {
class RenderTexture;
class Sprite;
}  // namespace engine

namespace drawing {

// One dot of the brush at `at`.
void paintDot(engine::RenderTexture& sheet, engine::Sprite& brush, engine::Vec2 at, engine::Color3B color);
// Dots at current + (k / d) * (previous - current) for k = 0, 1, ... while k < d (d = the distance);
// answers how many were laid.
int paintStroke(engine::RenderTexture& sheet, engine::Sprite& brush, engine::Vec2 previous, engine::Vec2 current,
                engine::Color3B color);

}  // namespace drawing
