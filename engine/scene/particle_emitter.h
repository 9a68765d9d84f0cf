// ParticleEmitter: a node that emits short-lived particles (sparkles, stars, puffs) and draws them.
//
// Everything about the particles is one ParticleConfig (a definition struct with defaults); the presets
// sun, flower and explosion are configs to start from and change. Particles leave the emitter's
// position (its node origin; its anchor and content size play no part), spread by the position
// variance, and either fly (gravity mode: speed along an angle, gravity, radial and tangential
// acceleration) or circle the emitter (radius mode: start/end radius, degrees per second). Their size,
// colour and spin move linearly from start to end values over their life; every "Var" field is a
// symmetric spread drawn from the engine's shared random engine (engine/platform/random.h), so a
// seeded run repeats exactly. Colours are clamped to 0..1 when a particle is born.
//
// Free particles stay where they were born when the emitter moves (trails); relative ones move with it.
// The emitter's own scale and rotation apply to its particles, and its displayed opacity and colour
// multiply theirs. The duration is how long it emits (-1 = for ever); once it has stopped and its last
// particle has died it removes itself from its parent when auto-remove is on. Without a texture each
// particle is a soft round dot of the particle's colour.
//
// Under reduced motion (Director::setReducedMotion) an emitter keeps a third of its particles (at
// least one) and gives birth to at most a third of its full set a second (one that emits for a set
// time spreads its third over that time), they fly and spin at half the pace, and each fades out
// over its life, so sparkles and bursts come fewer, slower and softer; the config is left as set.
//
// Units: design units, seconds, degrees. Angles: 0 = right, 90 = up (counter-clockwise); spin: degrees
// clockwise like node rotation. Sizes are the particle's width in design units. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/math.h"
#include "engine/scene/node.h"

namespace engine {

class Texture;

enum class EmitterMode { Gravity, Radius };
enum class ParticlePositionType { Free, Relative };

struct ParticleConfig {
    static constexpr float kForever = -1;
    // For endSize / endRadius: keep the start value.
    static constexpr float kSameAsStart = -1;

    EmitterMode mode = EmitterMode::Gravity;
    ParticlePositionType positionType = ParticlePositionType::Free;
    int totalParticles = 100;     // most alive at once
    float duration = kForever;    // seconds of emission
    float emissionRate = 100;     // particles per second
    float life = 1, lifeVar = 0;  // seconds
    float angle = 90, angleVar = 0;
    Vec2 posVar;

    // Gravity mode.
    float speed = 0, speedVar = 0;
    Vec2 gravity;
    float radialAccel = 0, radialAccelVar = 0;
    float tangentialAccel = 0, tangentialAccelVar = 0;

    // Radius mode.
    float startRadius = 0, startRadiusVar = 0;
    float endRadius = kSameAsStart, endRadiusVar = 0;
    float rotatePerSecond = 0, rotatePerSecondVar = 0;

    float startSize = 16, startSizeVar = 0;
    float endSize = kSameAsStart, endSizeVar = 0;
    float startSpin = 0, startSpinVar = 0;
    float endSpin = 0, endSpinVar = 0;
    Color4F startColor{1, 1, 1, 1}, startColorVar{0, 0, 0, 0};
    Color4F endColor{1, 1, 1, 0}, endColorVar{0, 0, 0, 0};

    bool additive = false;
    bool autoRemoveOnFinish = false;

    // Warm glowing embers that stay around the emitter; additive, endless.
    static ParticleConfig sun();
    // Soft petals that swirl outwards and fade; additive, endless.
    static ParticleConfig flower();
    // A burst of bright specks flying out at once (0.1 s of emission); normal blending.
    static ParticleConfig explosion();
};

struct Particle {
    Vec2 pos;     // from the birth point (free) or the emitter (relative), node units
    Vec2 origin;  // world position of the emitter at birth (free particles)
    Color4F color, deltaColor;
    float size = 0, deltaSize = 0;
    float spin = 0, deltaSpin = 0;
    float timeToLive = 0;
    // Gravity mode.
    Vec2 dir;
    float radialAccel = 0, tangentialAccel = 0;
    // Radius mode.
    float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
};

class ParticleEmitter : public Node {
public:
    explicit ParticleEmitter(const ParticleConfig& config = {});
    static RefPtr<ParticleEmitter> create(const ParticleConfig& config = {}) { return make<ParticleEmitter>(config); }
    static RefPtr<ParticleEmitter> createSun() { return create(ParticleConfig::sun()); }
    static RefPtr<ParticleEmitter> createFlower() { return create(ParticleConfig::flower()); }
    static RefPtr<ParticleEmitter> createExplosion() { return create(ParticleConfig::explosion()); }
    ~ParticleEmitter() override;

    // Every setting; changes apply to particles born from now on.
    ParticleConfig& config() { return config_; }
    const ParticleConfig& config() const { return config_; }
    // Lowers or raises the particle limit; particles beyond a lowered limit are dropped.
    void setTotalParticles(int count);
    void setEmissionRate(float perSecond) { config_.emissionRate = perSecond; }
    void setDuration(float seconds) { config_.duration = seconds; }
    void setBlendAdditive(bool on) { config_.additive = on; }
    void setAutoRemoveOnFinish(bool on) { config_.autoRemoveOnFinish = on; }

    // The picture of one particle (through the texture cache); false (logged) when it cannot load.
    [[nodiscard]] bool setTexture(const std::string& path);
    void setTexture(RefPtr<Texture> texture);
    Texture* texture() const { return texture_.get(); }

    // Emits again from the start, without the particles alive now.
    void resetSystem();
    // Stops emitting; living particles finish their life.
    void stopSystem();
    bool isActive() const { return active_; }
    double elapsed() const { return elapsed_; }
    size_t particleCount() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Where a particle is now, in world space.
    Vec2 particleWorldPosition(const Particle& p) const;

    // One step of the simulation (called every frame while the emitter runs).
    void update(float dt) override;
    void onEnter() override;
    void draw(Renderer& renderer, const AffineTransform& transform) override;
    const char* kindName() const override { return "ParticleEmitter"; }

private:
    void emit(Vec2 originWorld);
    // Whether the texture is white with coverage only (it can then be drawn as a mask).
    bool textureIsWhite();

    ParticleConfig config_;
    RefPtr<Texture> texture_;
    std::vector<Particle> particles_;
    bool active_ = true;
    double elapsed_ = 0;
    double emitCounter_ = 0;
    const Texture* whiteChecked_ = nullptr;
    uint64_t whiteVersion_ = 0;
    bool white_ = false;
};

}  // namespace engine
