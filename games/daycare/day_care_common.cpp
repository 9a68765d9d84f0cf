/*
 * Small helpers for the daycare games: a one-shot sparkle burst, a sprite that is not null, and
 * opacity steps that stay in range.
 */
#include "games/daycare/day_care_common.h"

#include <algorithm>

#include "core/lumo_res.h"
#include "engine/scene/particle_emitter.h"
#include "engine/scene/sprite.h"

using namespace engine;

namespace daycare {

void burstSparkles(Node* parent, Vec2 at) {
    if (!parent) return;
    auto sparkles = ParticleEmitter::createFlower();
    ParticleConfig& c = sparkles->config();
    c.duration = 0.3f;
    c.speed = 150.5f;
    c.life = 1.0f;
    c.additive = true;
    c.autoRemoveOnFinish = true;
    // Channels above 1 are clamped by the emitter: the sparkles come out white.
    c.startColor = c.startColorVar = {3.5f, 3.5f, 3.5f, 3.0f};
    c.endColor = c.endColorVar = {3.1f, 3.1f, 3.1f, 3.2f};
    LumoRes::setParticleTexture(sparkles.get(), "gfx/PartikelKinclong1.png", true);
    sparkles->setPosition(at);
    sparkles->setName("sparkles");
    parent->addChild(sparkles, kSparkleZ);
}

RefPtr<Sprite> picture(const std::string& name, bool isPath) {
    // Callers use the result without a null test, so the empty sprite must stay.
    if (RefPtr<Sprite> sprite = LumoRes::createSprite(name, isPath)) return sprite;
    return Sprite::create();
}

// The sum is made as an int and clamped before narrowing: 250 + 20 gives 255, where a byte would
// wrap to 14.
uint8_t stepOpacity(uint8_t opacity, int amount) { return static_cast<uint8_t>(std::clamp(opacity + amount, 0, 255)); }

}  // namespace daycare
