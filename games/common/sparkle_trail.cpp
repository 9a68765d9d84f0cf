/*
 * Makes a star emitter that stands silent in the scene and is switched by its emission rate:
 * trailSparkles() moves it and turns it on, stopSparkles() turns it off.
 */
#include "games/common/sparkle_trail.h"

#include "core/lumo_res.h"
#include "engine/scene/particle_emitter.h"

namespace drawing {

engine::RefPtr<engine::ParticleEmitter> makeSparkleTrail() {
    auto sparkles = engine::ParticleEmitter::createSun();
    engine::ParticleConfig& c = sparkles->config();
    c.startColor = c.endColor = {1, 1, 1, 1};
    c.startColorVar = c.endColorVar = {0, 0, 0, 1};
    c.life = 0.25f;
    c.lifeVar = 0.35f;
    c.speed = 150;
    c.speedVar = 125;
    c.posVar = {50, 50};
    c.startSpinVar = 360;
    // Additive light would vanish on a white background; normal blending keeps the stars visible.
    c.additive = false;
    c.emissionRate = 0;
    LumoRes::setParticleTexture(sparkles.get(), "PartikelBintang.png");
    sparkles->setName("sparkles");
    return sparkles;
}

engine::ParticleEmitter* addSparkleTrail(engine::Node& screen, int z) {
    auto sparkles = makeSparkleTrail();
    screen.addChild(sparkles, z);
    return sparkles.get();
}

void trailSparkles(engine::ParticleEmitter* sparkles, engine::Vec2 at) {
    if (!sparkles) return;
    sparkles->setPosition(at);
    sparkles->setEmissionRate(kSparkleRate);
}

void stopSparkles(engine::ParticleEmitter* sparkles) {
    // Only new stars stop; those already out live to their end.
    if (sparkles) sparkles->setEmissionRate(0);
}

}  // namespace drawing
