// The trail of little stars that follows the finger over the drawing games' boards: emission 0 until
// the finger moves (100 per second), 0 again when it lifts.
#pragma once

#include "engine/base/ref.h"

namespace engine {
class ParticleEmitter;
}

namespace drawing {

inline constexpr float kSparkleRate = 100;

engine::RefPtr<engine::ParticleEmitter> makeSparkleTrail();

}  // namespace drawing
