// Particle emitter: emission timing and limits, motion laws, free vs relative particles, presets,
// determinism with the shared random engine, removal when finished.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/director.h"
#include "engine/scene/particle_emitter.h"
#include "engine/scene/scene.h"
#include "engine/testing/driver.h"

using namespace engine;

namespace {

// No spreads, long life, nothing moves unless a test says so.
ParticleConfig still() {
    ParticleConfig c;
    c.totalParticles = 100;
    c.emissionRate = 10;
    // At 100 s of life no particle dies within a test that keeps this value, so the particle count
    // there is the number of births, up to the limit.
    c.life = 100;
    c.speed = 0;
    return c;
}

// Members are built in declaration order: the driver is there before the scene is created, and the
// scene reference is released before the driver goes. A test that needs a clean start or another
// seed makes a new Stage.
struct Stage {
    Driver driver;
    RefPtr<Scene> scene = Scene::create();
    explicit Stage(uint32_t seed = 1) : driver(seed) { driver.runScene(scene); }
    RefPtr<ParticleEmitter> add(const ParticleConfig& c, Vec2 at = {500, 400}) {
        auto e = ParticleEmitter::create(c);
        // The place is set before the emitter joins the scene, so the first particles are already
        // born there. The reduced motion test measures distances from the default (500, 400).
        e->setPosition(at);
        scene->addChild(e);
        return e;
    }
};

TEST(Particles, EmitsAtItsRateUpToTheLimit) {
    struct Case {
        float rate;
        int total;
        double seconds;
        // The times lie half an interval away from a birth, so frame rounding cannot change the
        // count: 0.95 s at 10 a second is 9.5 intervals, hence 9 births, and 1.05 s is 10.5, hence
        // 10.
        size_t expected;
    } cases[] = {
        {10, 100, 0.95, 9},  // one every 0.1 s
        {10, 100, 1.05, 10},
        {1000, 50, 1.0, 50},  // capped by the limit
        {0, 100, 1.0, 0},     // rate 0 emits nothing (a trail at rest)
    };
    for (const Case& k : cases) {
        Stage stage;
        ParticleConfig c = still();
        c.emissionRate = k.rate;
        c.totalParticles = k.total;
        auto e = stage.add(c);
        stage.driver.runFor(k.seconds);
        EXPECT_EQ(e->particleCount(), k.expected) << "rate " << k.rate << " total " << k.total;
    }
}

TEST(Particles, DurationStopsEmissionAndAutoRemoveTakesTheEmitterAway) {
    Stage stage;
    ParticleConfig c = still();
    c.emissionRate = 100;
    c.duration = 0.5f;
    c.life = 0.3f;
    c.autoRemoveOnFinish = true;
    // This reference keeps the emitter alive after it has left the scene, so its count and parent
    // can still be read at the end.
    auto e = stage.add(c);
    stage.driver.runFor(0.4);
    EXPECT_TRUE(e->isActive());
    // Now at 0.6 s, past the 0.5 s of emission. Particles born after about 0.3 s still live, and
    // the youngest die near 0.8 s.
    stage.driver.runFor(0.2);
    EXPECT_FALSE(e->isActive());
    EXPECT_GT(e->particleCount(), 0u) << "living particles finish their life";
    EXPECT_EQ(e->parent(), stage.scene.get());
    // At 0.95 s even the last-born particles are dead, which is when the emitter has to be gone
    // from the scene too.
    stage.driver.runFor(0.35);
    EXPECT_EQ(e->particleCount(), 0u);
    EXPECT_EQ(e->parent(), nullptr);
    EXPECT_EQ(stage.scene->childCount(), 0u);
}

TEST(Particles, WithoutAutoRemoveAFinishedEmitterStaysAndCanRestart) {
    Stage stage;
    ParticleConfig c = still();
    c.duration = 0.2f;
    c.life = 0.1f;
    auto e = stage.add(c);
    stage.driver.runFor(1);
    EXPECT_EQ(e->parent(), stage.scene.get());
    EXPECT_EQ(e->particleCount(), 0u);
    e->resetSystem();
    // One and a half intervals at 10 a second: one particle is born at about 0.1 s and lives until
    // about 0.2 s, so exactly one is alive now. Much longer or shorter runs would change the
    // count.
    stage.driver.runFor(0.15);
    EXPECT_TRUE(e->isActive());
    EXPECT_EQ(e->particleCount(), 1u);
}

TEST(Particles, GravityAndSpeedMoveParticlesAlongTheirAngle) {
    Stage stage;
    ParticleConfig c = still();
    c.totalParticles = 1;
    // About 16 births fall due in the first frame and the limit lets one through, so the
    // particle's age is known to the frame.
    c.emissionRate = 1000;
    c.angle = 180;  // to the left
    c.speed = 60;
    c.gravity = {0, -120};
    auto e = stage.add(c);
    stage.driver.step(61);  // born in the first frame, then 60 more steps
    ASSERT_EQ(e->particleCount(), 1u);
    const Particle& p = e->particles()[0];
    // 61 updates of 1/60 s in all (the birth frame moves it too).
    double t = 61.0 / 60.0;
    EXPECT_NEAR(p.pos.x, -60 * t, 0.01);
    EXPECT_NEAR(p.pos.y, -120 * t * t / 2, 2.5) << "semi-implicit steps: within one step of the closed form";
    // Velocity is updated before position, so the fall runs slightly ahead of the closed form: 61
    // steps give about -63.0 against -62.0. The sign of the difference pins down that order.
    EXPECT_LT(p.pos.y, -120 * t * t / 2);
}

TEST(Particles, RadialAccelerationPullsInAndRadiusModeCircles) {
    {
        Stage stage;
        ParticleConfig c = still();
        c.totalParticles = 1;
        c.emissionRate = 1000;
        c.angle = 0;
        c.speed = 100;
        // A start at 100 against a pull of 400 stops the particle after about 0.25 s, some 12.5
        // units out, so both readings below come after it has turned round.
        c.radialAccel = -400;
        auto e = stage.add(c);
        stage.driver.step(30);
        float outAt30 = e->particles()[0].pos.x;
        stage.driver.step(30);
        EXPECT_LT(e->particles()[0].pos.x, outAt30) << "pulled back towards the emitter";
    }
    {
        Stage stage;
        ParticleConfig c = still();
        c.mode = EmitterMode::Radius;
        c.totalParticles = 1;
        c.emissionRate = 1000;
        c.angle = 0;
        c.startRadius = 100;
        c.endRadius = 0;
        c.life = 2;
        c.rotatePerSecond = 90;
        auto e = stage.add(c);
        stage.driver.step(60);  // 1 s: a quarter turn, half the radius
        const Particle& p = e->particles()[0];
        // Radius 100 shrinking to 0 over 2 s is 50 after 1 s, and 90 degrees on from angle 0
        // points straight up: (0, 50). One frame is 1.5 degrees, about 1.3 units at this radius,
        // which the tolerance covers.
        EXPECT_NEAR(p.pos.x, 0, 1.5);
        EXPECT_NEAR(p.pos.y, 50, 1.5);
    }
}

TEST(Particles, SizeColourAndSpinMoveFromStartToEndAndColoursAreClamped) {
    Stage stage;
    ParticleConfig c = still();
    c.totalParticles = 1;
    c.emissionRate = 1000;
    c.life = 1;
    c.startSize = 40, c.endSize = 0;
    c.startSpin = 0, c.endSpin = 360;
    // Clamping has to come before the blend towards the end colour: halfway from 1 to 0 is the 0.5
    // expected below, while halfway from 3.5 would be 1.75.
    c.startColor = {3.5f, 3.5f, 3.5f, 3.0f};  // clamped to white
    c.endColor = {0, 0, 1, 0};
    auto e = stage.add(c);
    stage.driver.step(1);
    const Particle& born = e->particles()[0];
    EXPECT_LE(born.color.r, 1.0f);
    // One frame of a 1 s life has passed, so red has dropped by a sixtieth, to about 0.98.
    EXPECT_GT(born.color.r, 0.95f);
    stage.driver.step(29);  // half its life
    const Particle& p = e->particles()[0];
    EXPECT_NEAR(p.size, 20, 0.1);
    EXPECT_NEAR(p.spin, 180, 0.5);
    EXPECT_NEAR(p.color.r, 0.5, 0.01);
    EXPECT_NEAR(p.color.b, 1.0, 0.01);
    EXPECT_NEAR(p.color.a, 0.5, 0.01);
}

TEST(Particles, FreeParticlesStayWhereTheyWereBornRelativeOnesFollow) {
    for (auto type : {ParticlePositionType::Free, ParticlePositionType::Relative}) {
        Stage stage;
        ParticleConfig c = still();
        c.positionType = type;
        c.totalParticles = 1;
        c.emissionRate = 1000;
        auto e = stage.add(c, {100, 100});
        // The birth has to happen before the emitter moves, otherwise both types would give the
        // same place.
        stage.driver.step();
        e->setPosition(300, 100);
        stage.driver.step();
        Vec2 expected = type == ParticlePositionType::Free ? Vec2(100, 100) : Vec2(300, 100);
        EXPECT_EQ(e->particleWorldPosition(e->particles()[0]), expected);
    }
}

TEST(Particles, SameSeedSameParticlesAndVariancesSpread) {
    auto run = [](uint32_t seed) {
        Stage stage(seed);
        auto e = stage.add(ParticleConfig::flower());
        stage.driver.runFor(1);
        // The lambda's deduced return type is a value, so the caller gets a copy that outlives the
        // stage destroyed here.
        return e->particles();
    };
    // The runs follow one another in one process, so equal results for the two sevens also show
    // that a new driver starts the random engine afresh.
    auto a = run(7), b = run(7), c = run(8);
    ASSERT_EQ(a.size(), b.size());
    // Keeps the loop from passing on an empty list and makes sure that elements 3 and 4 exist.
    ASSERT_GT(a.size(), 10u);
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].pos, b[i].pos);
        EXPECT_EQ(a[i].color, b[i].color);
    }
    EXPECT_NE(a[3].pos, c[3].pos) << "another seed, other particles";
    EXPECT_NE(a[3].color, a[4].color) << "colour variance spreads the particles";
}

TEST(Particles, PresetsBehaveAsTheirNamesSay) {
    Stage stage;
    auto sun = stage.add(ParticleConfig::sun());
    auto flower = stage.add(ParticleConfig::flower());
    ParticleConfig burst = ParticleConfig::explosion();
    auto explosion = stage.add(burst);
    explosion->setTotalParticles(20);
    explosion->setDuration(3);
    stage.driver.step(2);
    EXPECT_EQ(explosion->particleCount(), 20u) << "an explosion bursts out at once";
    stage.driver.runFor(0.5);
    EXPECT_TRUE(sun->isActive());
    EXPECT_TRUE(flower->isActive());
    EXPECT_TRUE(sun->config().additive);
    EXPECT_TRUE(flower->config().additive);
    EXPECT_FALSE(explosion->config().additive);
    EXPECT_GT(sun->particleCount(), 100u);

    // The burst above had its limit and duration changed, so the untouched preset gets a stage of
    // its own.
    Stage other;
    auto plain = other.add(ParticleConfig::explosion());
    other.driver.runFor(0.2);
    EXPECT_FALSE(plain->isActive()) << "the preset emits for 0.1 s";
    EXPECT_EQ(plain->particleCount(), 700u);
}

TEST(Particles, ReducedMotionGivesAThirdOfTheParticlesBornAThirdAsOftenAtHalfThePaceFadingAsTheyGo) {
    struct Seen {
        size_t most = 0;         // alive at once
        size_t bornInFirst = 0;  // alive after 0.3 s of a steady trail
        float farthest = 0;      // from the emitter
        float alphaNearEnd = 0;  // of the oldest particle shortly before it dies
    };
    auto watch = [](bool reduced) {
        Stage stage;
        // Set once the driver is up and before the emitter is created, so the emitter spends its
        // whole life under the setting.
        Director::get().setReducedMotion(reduced);
        ParticleConfig c;
        c.totalParticles = 12;
        c.emissionRate = 30;
        c.life = 1;
        c.speed = 100;
        c.gravity = {0, -50};
        // Equal start and end colours leave alpha at 1 throughout, so a drop seen near the end can
        // only come from reduced motion.
        c.startColor = c.endColor = {1, 1, 1, 1};
        auto e = stage.add(c);
        Seen seen;
        stage.driver.runFor(0.3);
        seen.bornInFirst = e->particleCount();
        for (int i = 0; i < 120; ++i) {
            stage.driver.step();
            seen.most = std::max(seen.most, e->particleCount());
            for (const Particle& p : e->particles()) {
                seen.farthest = std::max(seen.farthest, (e->particleWorldPosition(p) - Vec2(500, 400)).length());
                // Later matches overwrite earlier ones, so the last reading stays. With under 0.1
                // s left of a 1 s life, a linear fade is below 0.1.
                if (p.timeToLive < 0.1f) seen.alphaNearEnd = p.color.a;
            }
        }
        return seen;
    };
    const Seen lively = watch(false), calm = watch(true);
    EXPECT_EQ(lively.most, 12u);
    EXPECT_EQ(calm.most, 4u);
    EXPECT_EQ(lively.bornInFirst, 9u);  // 30 a second
    // Twelve particles living 1 s allow 12 births a second, whatever the higher configured rate. A
    // third of that is 4 a second, or 1.2 in 0.3 s; a third of the configured 30 would give 3.
    EXPECT_EQ(calm.bornInFirst, 1u);    // a third of the 12 a second
    EXPECT_NEAR(calm.farthest, lively.farthest / 2, lively.farthest * 0.05);
    EXPECT_FLOAT_EQ(lively.alphaNearEnd, 1);
    EXPECT_LT(calm.alphaNearEnd, 0.1f);

    // A burst of six for half a second: two, both born in its half second.
    for (bool reduced : {false, true}) {
        Stage stage;
        Director::get().setReducedMotion(reduced);
        ParticleConfig c = still();
        c.totalParticles = 6;
        c.emissionRate = 350;
        // Life is 100 s here, so a rate worked out from limit and life alone would bring no birth
        // in time. The duration has to count as well for both calm particles to appear.
        c.duration = 0.5f;
        auto e = stage.add(c);
        stage.driver.runFor(0.55);
        EXPECT_FALSE(e->isActive());
        EXPECT_EQ(e->particleCount(), reduced ? 2u : 6u);
    }
}

TEST(Particles, LoweringTheLimitDropsParticlesAndAMissingTextureIsLogged) {
    Stage stage;
    ParticleConfig c = still();
    c.emissionRate = 1000;
    auto e = stage.add(c);
    // Ten frames at 1000 a second make about 166 births due, enough to fill the limit of 100.
    stage.driver.step(10);
    EXPECT_EQ(e->particleCount(), 100u);
    // No step follows before the count is read: the surplus has to go within the call itself.
    e->setTotalParticles(10);
    EXPECT_EQ(e->particleCount(), 10u);
    EXPECT_FALSE(e->setTexture("no/such/picture.png"));
    EXPECT_EQ(e->texture(), nullptr);
    EXPECT_TRUE(stage.driver.logged("no/such/picture.png"));
}

}  // namespace

#include "engine/render/texture.h"
#include "render_test_support.h"

namespace {

TEST(ParticlesGolden, AdditiveSparklesOverABackground) {
    // The golden picture depends on the seed, and with it on the order in which the emitters use
    // random numbers and on the frames run. Changing any of these can mean a new picture.
    Stage stage(3);
    auto root = Node::create();
    ParticleConfig c = ParticleConfig::sun();
    c.totalParticles = 120;
    c.emissionRate = 120;
    c.speed = 60, c.speedVar = 20;
    c.posVar = {10, 10};
    c.startSize = 24, c.startSizeVar = 8, c.endSize = 4;
    auto sun = ParticleEmitter::create(c);
    sun->setPosition(80, 80);
    // A textured, normally blended burst beside it: the test picture turned by its spin.
    ParticleConfig b = ParticleConfig::explosion();
    b.totalParticles = 12;
    // White from start to end without variance leaves the test picture's own colours to be seen.
    b.startColor = {1, 1, 1, 1}, b.startColorVar = {0, 0, 0, 0};
    b.endColor = {1, 1, 1, 1}, b.endColorVar = {0, 0, 0, 0};
    b.startSpinVar = 360;
    // Outlasts the 0.75 s run, so no particle of the burst has died when the frame is drawn.
    b.life = 3, b.lifeVar = 0;
    b.startSize = 20, b.startSizeVar = 0;
    auto burst = ParticleEmitter::create(b);
    burst->setTexture(rendertest::quadrantPicture(20, 16));
    burst->setPosition(230, 80);
    stage.scene->addChild(sun);
    stage.scene->addChild(burst);
    stage.driver.runFor(0.75);
    ASSERT_GT(sun->particleCount(), 50u);
    // Moved under a plain root to draw into a small frame.
    sun->removeFromParent(false);
    burst->removeFromParent(false);
    root->addChild(sun);
    root->addChild(burst);
    // The background has a red of only 20, so a value above 200 at the sun's centre has to come
    // from the dots.
    auto frame = rendertest::render(*root, 320, 160, {20, 30, 60, 255});
    // Additive: where the dots overlap the middle gets brighter than any one dot's colour.
    EXPECT_GT(rendertest::channels(frame.pixel(80, 80)).r, 200);
    rendertest::expectGolden(frame, "particles_additive", {.tolerance = 6, .maxBadPixels = 30});
}

}  // namespace
