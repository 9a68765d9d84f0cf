/*
 * Runs a particle simulation on the node's per-frame timer and draws the result. Entering the
 * running scene schedules update, which turns elapsed time into births through emit, checks the
 * duration, then ages, moves and removes particles; draw later submits one mask or picture for
 * each visible one. Both sides meet in the particles_ vector, whose order is not kept. active_
 * gates births alone, so a stopped emitter still moves and draws what is left. Reduced motion is
 * asked for at each step and each birth, and scales values on the way without writing to config_.
 */
#include "engine/scene/particle_emitter.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/platform/director.h"
#include "engine/platform/random.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

// Reduced motion: one particle in three, at half the pace.
constexpr int kReducedMotionShare = 3;
constexpr float kReducedMotionPace = 0.5f;

// Under reduced motion at most a third of the full set is born a second; an emitter that runs for a
// while spreads its third over that time.
float calmEmissionRate(const ParticleConfig& c, int calmMost) {
    float rate = std::min(c.emissionRate, float(std::max(c.totalParticles, 0))) / kReducedMotionShare;
    // For the explosion preset the first line gives min(7000, 700) / 3 = 233 a second, which over
    // 0.1 s would be only some 23 particles. Here 234 / 0.1 = 2340 a second lets the whole reduced
    // set be born in time. The last line keeps the result from exceeding the configured rate.
    if (c.duration > 0) rate = std::max(rate, float(calmMost) / c.duration);
    return std::min(rate, c.emissionRate);
}

// Draws a random number even when the variance is 0, so setting a variance to 0 does not shift the
// later values of a seeded run.
float spread(float value, float variance) { return value + variance * randomMinus1To1(); }

Color4F spreadColor(Color4F c, Color4F v) {
    // Clamps after the spread: a red of 0.7 with variance 0.5 can reach 1.2 and is then held at 1.
    auto one = [](float value, float variance) { return std::clamp(spread(value, variance), 0.0f, 1.0f); };
    // Drawn in this order so that a seeded run gives the same colours everywhere.
    float r = one(c.r, v.r);
    float g = one(c.g, v.g);
    float b = one(c.b, v.b);
    float a = one(c.a, v.a);
    return {r, g, b, a};
}

// A round dot that fades from the middle to its rim.
RefPtr<AlphaMask> softDot(int size) {
    auto mask = AlphaMask::create(size, size);
    float c = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Measures from the pixel's centre, as a share of the radius. At size 32 the four
            // middle pixels have d = 0.044 and a cover of 238, while a corner has d = 1.37. Past
            // the rim 1 - d is negative, and pow with the exponent 1.5 would give NaN, hence the
            // test.
            float d = std::hypot(x + 0.5f - c, y + 0.5f - c) / c;
            float cover = d >= 1 ? 0 : std::pow(1 - d, 1.5f);
            mask->pixels()[size_t(y) * size_t(mask->stride()) + size_t(x)] = uint8_t(std::lround(cover * 255));
        }
    return mask;
}

}  // namespace

ParticleConfig ParticleConfig::sun() {
    ParticleConfig c;
    c.totalParticles = 350;
    c.emissionRate = 350;
    c.life = 1, c.lifeVar = 0.5f;
    c.angle = 90, c.angleVar = 360;
    c.speed = 20, c.speedVar = 5;
    c.startSize = 30, c.startSizeVar = 10;
    c.endSize = kSameAsStart;
    c.startColor = {0.76f, 0.25f, 0.12f, 1}, c.startColorVar = {0, 0, 0, 0};
    // With additive blending black adds nothing, so fading to black makes the particle vanish
    // although its alpha stays 1.
    c.endColor = {0, 0, 0, 1}, c.endColorVar = {0, 0, 0, 0};
    c.additive = true;
    return c;
}

ParticleConfig ParticleConfig::flower() {
    ParticleConfig c;
    c.totalParticles = 250;
    c.life = 4, c.lifeVar = 1;
    // Full set divided by mean life: 62.5 births a second, each living about 4 s, hold the count
    // near 250.
    c.emissionRate = 250 / 4.0f;
    c.angle = 90, c.angleVar = 360;
    c.speed = 80, c.speedVar = 10;
    c.radialAccel = -60;
    c.tangentialAccel = 15;
    c.startSize = 30, c.startSizeVar = 10;
    c.endSize = kSameAsStart;
    c.startColor = {0.5f, 0.5f, 0.5f, 1}, c.startColorVar = {0.5f, 0.5f, 0.5f, 0.5f};
    c.endColor = {0, 0, 0, 1}, c.endColorVar = {0, 0, 0, 0};
    c.additive = true;
    return c;
}

ParticleConfig ParticleConfig::explosion() {
    ParticleConfig c;
    c.totalParticles = 700;
    c.duration = 0.1f;
    // Fills the whole set of 700 within the 0.1 s of emission. Auto-remove stays off, so a caller
    // who wants the node gone afterwards must turn it on.
    c.emissionRate = 700 / 0.1f;
    c.life = 2, c.lifeVar = 1;
    c.angle = 90, c.angleVar = 360;
    c.speed = 70, c.speedVar = 40;
    c.startSize = 15, c.startSizeVar = 10;
    c.endSize = kSameAsStart;
    c.startColor = {0.7f, 0.1f, 0.2f, 1}, c.startColorVar = {0.5f, 0.5f, 0.5f, 0};
    c.endColor = {0.5f, 0.5f, 0.5f, 0}, c.endColorVar = {0.5f, 0.5f, 0.5f, 0};
    return c;
}

ParticleEmitter::ParticleEmitter(const ParticleConfig& config) : config_(config) {
    particles_.reserve(static_cast<size_t>(std::max(config_.totalParticles, 0)));
}

ParticleEmitter::~ParticleEmitter() = default;

// Negative counts become 0. Particles are cut from the back of the vector, which are not
// necessarily the youngest, since update moves the last one into gaps.
void ParticleEmitter::setTotalParticles(int count) {
    config_.totalParticles = std::max(count, 0);
    if (particles_.size() > static_cast<size_t>(config_.totalParticles))
        particles_.resize(static_cast<size_t>(config_.totalParticles));
}

// On failure the picture set before stays in use.
bool ParticleEmitter::setTexture(const std::string& path) {
    RefPtr<Texture> texture = TextureCache::get().load(path);
    if (!texture) {
        log("Particles", "no particle picture %s", path.c_str());
        return false;
    }
    texture_ = std::move(texture);
    return true;
}

// Null brings back the soft dot.
void ParticleEmitter::setTexture(RefPtr<Texture> texture) { texture_ = std::move(texture); }

void ParticleEmitter::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

void ParticleEmitter::stopSystem() {
    active_ = false;
    emitCounter_ = 0;
}

// Scheduled on each entry, because a removal with cleanup ends the node's timers for good.
void ParticleEmitter::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

// The order of the random draws is part of the behaviour: moving one changes what a seeded run
// produces.
void ParticleEmitter::emit(Vec2 originWorld) {
    const ParticleConfig& c = config_;
    const bool calm = Director::get().reducedMotion();
    const float pace = calm ? kReducedMotionPace : 1.0f;
    Particle p;
    p.timeToLive = std::max(0.0f, spread(c.life, c.lifeVar));
    p.pos = {c.posVar.x * randomMinus1To1(), c.posVar.y * randomMinus1To1()};
    p.origin = originWorld;
    p.color = spreadColor(c.startColor, c.startColorVar);
    Color4F end = spreadColor(c.endColor, c.endColorVar);
    if (calm) end.a = 0;
    // Keeps the divisions below finite for a life of 0. Such a particle is removed later in the
    // same update, before it can be drawn.
    float life = std::max(p.timeToLive, 1e-6f);
    p.deltaColor = {(end.r - p.color.r) / life, (end.g - p.color.g) / life, (end.b - p.color.b) / life,
                    (end.a - p.color.a) / life};
    p.size = std::max(0.0f, spread(c.startSize, c.startSizeVar));
    if (c.endSize != ParticleConfig::kSameAsStart) {
        float endSize = std::max(0.0f, spread(c.endSize, c.endSizeVar));
        p.deltaSize = (endSize - p.size) / life;
    }
    p.spin = spread(c.startSpin, c.startSpinVar);
    // The pace slows the spin but not the life, so under reduced motion a turn from 0 to 90
    // degrees ends at 45.
    p.deltaSpin = (spread(c.endSpin, c.endSpinVar) - p.spin) / life * pace;
    float angle = degToRad(spread(c.angle, c.angleVar));
    if (c.mode == EmitterMode::Gravity) {
        float speed = spread(c.speed, c.speedVar) * pace;
        p.dir = Vec2(std::cos(angle), std::sin(angle)) * speed;
        p.radialAccel = spread(c.radialAccel, c.radialAccelVar) * pace;
        p.tangentialAccel = spread(c.tangentialAccel, c.tangentialAccelVar) * pace;
    } else {
        p.radius = spread(c.startRadius, c.startRadiusVar);
        if (c.endRadius != ParticleConfig::kSameAsStart)
            p.deltaRadius = (spread(c.endRadius, c.endRadiusVar) - p.radius) / life;
        p.angle = angle;
        // Despite the field's name this is radians per second, as p.angle is in radians too;
        // update adds the one to the other.
        p.degreesPerSecond = degToRad(spread(c.rotatePerSecond, c.rotatePerSecondVar)) * pace;
    }
    particles_.push_back(p);
}

void ParticleEmitter::update(float dt) {
    const ParticleConfig& c = config_;
    const bool calm = Director::get().reducedMotion();
    const int most = std::max(c.totalParticles, 0);
    // Rounds up, so a small set keeps at least one: 100 gives 34, 1 gives 1, 0 gives 0.
    const int calmMost = (most + kReducedMotionShare - 1) / kReducedMotionShare;
    const auto limit = static_cast<size_t>(calm ? calmMost : most);
    const float rate = calm ? calmEmissionRate(c, calmMost) : c.emissionRate;
    const Vec2 gravity = calm ? c.gravity * kReducedMotionPace : c.gravity;
    if (active_ && rate > 0) {
        double interval = 1.0 / rate;
        Vec2 origin = convertToWorldSpace({0, 0});
        // The counter stands still while the set is full, so time spent full is not paid back as a
        // burst. Leftover time carries over: at 100 a second a step of 0.025 s gives two births
        // and keeps 0.005 s.
        if (particles_.size() < limit) emitCounter_ += dt;
        while (particles_.size() < limit && emitCounter_ > interval) {
            emit(origin);
            emitCounter_ -= interval;
        }
    }
    if (active_) {
        elapsed_ += dt;
        // Tested after the births, so the step that crosses the duration still emits. kForever
        // needs its own test, since any elapsed time is greater than -1.
        if (c.duration != ParticleConfig::kForever && elapsed_ > c.duration) stopSystem();
    }

    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // Fills the gap with the last particle instead of shifting the rest. i is not
            // advanced, because the particle moved here has not been stepped yet.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        if (c.mode == EmitterMode::Gravity) {
            Vec2 radial;
            // A particle exactly at the centre has no outward direction, and dividing by its
            // length of 0 would give NaN. Otherwise (3, 4) gives radial (0.6, 0.8) and tangential
            // (-0.8, 0.6), a quarter turn counter-clockwise.
            if (p.pos.x != 0 || p.pos.y != 0) radial = p.pos / p.pos.length();
            Vec2 tangential(-radial.y, radial.x);
            Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + gravity;
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // Rebuilt from angle and radius at each step, so the offset set at birth does not last
            // in this mode.
            p.pos = {std::cos(p.angle) * p.radius, std::sin(p.angle) * p.radius};
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.spin += p.deltaSpin * dt;
        ++i;
    }

    // Must stay the last step: once keep is released the emitter may be destroyed, and c refers to
    // its member.
    if (!active_ && particles_.empty() && c.autoRemoveOnFinish && parent()) {
        RefPtr<Node> keep(this);  // the parent may hold the last reference
        removeFromParent(true);
    }
}

Vec2 ParticleEmitter::particleWorldPosition(const Particle& p) const {
    AffineTransform world = nodeToWorldTransform();
    if (config_.positionType == ParticlePositionType::Relative) return world.apply(p.pos);
    // The birth origin replaces the emitter's present translation, but its present scale and
    // rotation still apply. draw computes the same position inline, so change both together.
    return p.origin + world.applyVector(p.pos);
}

bool ParticleEmitter::textureIsWhite() {
    if (!texture_) return false;
    // The pixel scan below is repeated only for another texture or a new version of it. draw
    // checks ready() before coming here.
    if (whiteChecked_ == texture_.get() && whiteVersion_ == texture_->version()) return white_;
    whiteChecked_ = texture_.get();
    whiteVersion_ = texture_->version();
    white_ = true;
    const uint32_t* px = texture_->pixels();
    for (size_t i = 0, n = size_t(texture_->width()) * size_t(texture_->height()); i < n && white_; ++i) {
        int a = int(px[i] >> 24);
        // Takes colours as multiplied by alpha, where white equals its alpha in each channel:
        // half-covered white is 128 throughout and passes, a pure red of 128 has green 0 and
        // fails. Gaps up to 8 are tolerated.
        for (int shift : {16, 8, 0})
            if (a - int((px[i] >> shift) & 0xFF) > 8) white_ = false;
    }
    return white_;
}

void ParticleEmitter::draw(Renderer& renderer, const AffineTransform& transform) {
    // A picture still being decoded on a worker is not waited for: its particles appear once it is.
    if (particles_.empty() || (texture_ && !texture_->ready())) return;
    AffineTransform world = nodeToWorldTransform();
    float det = world.a * world.d - world.b * world.c;
    std::optional<AffineTransform> targetToWorld = world.inverted();
    if (std::abs(det) < 1e-12f || !targetToWorld) return;
    // Goes from world back to node space and on to the space being drawn into, since free
    // particles are placed in world space. It is the identity when transform equals the world
    // transform.
    AffineTransform worldToTarget = transform * *targetToWorld;
    AffineTransform linear{world.a, world.b, world.c, world.d, 0, 0};
    bool relative = config_.positionType == ParticlePositionType::Relative;

    // Untextured particles are soft dots; white textures are drawn as shapes in the particle's colour
    // (one solid source, no tinted copies); other textures are tinted copies of the picture.
    static RefPtr<AlphaMask> dot = softDot(32);
    // A null mask means tinted copies, and happens only with a texture set, so the code below may
    // use texture_ without a test.
    const AlphaMask* mask = texture_ ? (textureIsWhite() ? &texture_->alphaMask() : nullptr) : dot.get();
    float pw = float(mask ? mask->width() : texture_->width());
    float ph = float(mask ? mask->height() : texture_->height());
    Color3B node = displayedColor();
    float nodeOpacity = displayedOpacity() / 255.0f;
    BlendMode blend = config_.additive ? BlendMode::Additive : BlendMode::Normal;
    auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };

    for (const Particle& p : particles_) {
        if (p.size <= 0) continue;
        uint8_t opacity = byte(p.color.a * nodeOpacity);
        if (opacity == 0) continue;
        Vec2 at = relative ? world.apply(p.pos) : p.origin + world.applyVector(p.pos);
        // The width sets the scale and the height follows: a 64 by 32 picture at size 16 is drawn
        // 16 by 8.
        float scale = p.size / pw;
        float r = -degToRad(p.spin), cr = std::cos(r), sr = std::sin(r);
        AffineTransform local{cr * scale, sr * scale, -sr * scale, cr * scale, 0, 0};
        // Puts the picture's middle at the origin, so that it spins about its centre. An unturned
        // 32-pixel dot at size 16 has scale 0.5 and is shifted by -8 each way.
        local.tx = -(local.a * pw + local.c * ph) * 0.5f;
        local.ty = -(local.b * pw + local.d * ph) * 0.5f;
        // Applied from right to left: picture pixels to a centred, spun square in node units, then
        // the emitter's scale and rotation, then the world position, then the target.
        AffineTransform m = worldToTarget * AffineTransform::translation(at.x, at.y) * linear * local;
        Color3B c{byte(p.color.r * node.r / 255.0f), byte(p.color.g * node.g / 255.0f),
                  byte(p.color.b * node.b / 255.0f)};
        if (mask) {
            MaskDraw d;
            d.mask = mask;
            d.transform = m;
            d.color = {c.r, c.g, c.b, opacity};
            d.blend = blend;
            renderer.drawMask(d);
        } else {
            PictureDraw d;
            d.texture = texture_.get();
            d.transform = m;
            d.tint = c;
            d.opacity = opacity;
            d.blend = blend;
            renderer.drawPicture(d);
        }
    }
}

}  // namespace engine
