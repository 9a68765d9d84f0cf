// Pieces the washing game and its tooth-brushing side trip share: the white sparkle burst that
// rewards a finished stage, a sprite maker that never answers null (a missing picture gives an
// empty sprite, already logged by the resource factory, so the game plays on without it), and the
// check their layout tables share. Main thread.
#pragma once

#include <string>

#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "ui/stage.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

namespace daycare {

constexpr int kActive = 1;    // tag of a spot, foam, drop or tuft that can still be worked on
constexpr int kFinished = 0;  // tag once it is done
constexpr int kSparkleZ = 100;

// One burst of white sparkles at `at` in the parent's space; removes itself when finished.
void burstSparkles(engine::Node* parent, engine::Vec2 at);

// LumoRes::createSprite, or an empty sprite when the picture is missing.
engine::RefPtr<engine::Sprite> picture(const std::string& name, bool isPath = false);

// Adds `amount` (may be negative) to an opacity, kept within 0..255.
uint8_t stepOpacity(uint8_t opacity, int amount);

// Inside the stage, off its edges.
constexpr bool onStage(engine::Vec2 p) {
    return p.x > 0 && p.x < stage::kSize.width && p.y > 0 && p.y < stage::kSize.height;
}

}  // namespace daycare
