// How the drawing games paint into their sheet: a hidden brush sprite is tinted, placed, shown,
// drawn once into the sheet (a render texture) and hidden again, so the brush itself never appears on
// screen. A stroke between two successive finger points lays one dot per unit of distance, from the
// current point back towards the previous one, so a fast drag still leaves a continuous line.
//
// Points are in world (screen) coordinates; they are converted into the sheet's own space, so a sheet
// that has moved still receives the dot under the finger.
//
// One finger owns a stroke (StrokeFinger): the first finger down on the board takes it, and other
// fingers are ignored until that one lifts, so a second finger neither draws nor bends the line.
// Main thread.
#pragma once

#include "engine/base/color.h"
#include "engine/base/math.h"
#include "engine/input/event_dispatcher.h"

namespace engine {
class Node;
class RenderTexture;
class Sprite;
}  // namespace engine

namespace drawing {

class StrokeFinger {
public:
    // A finger touches down: answers true when it took the stroke (no other finger holds one).
    bool take(const engine::Touch& touch) {
        if (finger_ != kNone) return false;
        finger_ = touch.id;
        return true;
    }
    bool owns(const engine::Touch& touch) const { return finger_ != kNone && touch.id == finger_; }
    // A finger lifts: answers true when it was the owner, which gives the stroke up.
    bool release(const engine::Touch& touch) {
        if (!owns(touch)) return false;
        finger_ = kNone;
        return true;
    }

private:
    static constexpr int kNone = -1;
    int finger_ = kNone;
};

// The drawing sheet, a render texture of `size` cleared to `clear`, centred at `centre`, named "sheet".
engine::RenderTexture* addSheet(engine::Node& screen, engine::Size size, engine::Vec2 centre, engine::Color4B clear,
                                int z);
// The brush the sheet is painted with: hidden, named "brush"; null (logged) when its picture is missing.
engine::Sprite* addBrush(engine::Node& screen, const char* picture, int z);

// One dot of the brush at `at`.
void paintDot(engine::RenderTexture& sheet, engine::Sprite& brush, engine::Vec2 at, engine::Color3B color);
// Dots at current + (k / d) * (previous - current) for k = 0, 1, ... while k < d (d = the distance);
// answers how many were laid.
int paintStroke(engine::RenderTexture& sheet, engine::Sprite& brush, engine::Vec2 previous, engine::Vec2 current,
                engine::Color3B color);

}  // namespace drawing
