// The trail of little stars that follows the finger over the drawing games' boards: emission 0 until
// the finger moves (100 per second), 0 again when it lifts.
#pragma once

#include "engine/base/math.h"
#include "engine/base/ref.h"

namespace engine {
class Node;
class ParticleEmitter;
}  // namespace engine

namespace drawing {

inline constexpr float kSparkleRate = 100;

engine::RefPtr<engine::ParticleEmitter> makeSparkleTrail();
// A trail made and added to `screen` at z-order `z`.
engine::ParticleEmitter* addSparkleTrail(engine::Node& screen, int z);
// The finger moved to `at` (the trail's parent's space): the trail follows it and emits. Both take a
// missing trail (null) as nothing to do.
void trailSparkles(engine::ParticleEmitter* sparkles, engine::Vec2 at);
void stopSparkles(engine::ParticleEmitter* sparkles);

}  // namespace drawing
