/*
 * Plays the animated splash and then goes to the menu. init puts the pictures on the stage in
 * their start state and collects their moves in _plan instead of starting them. The scene's own
 * action then starts the sound and the whole plan in one go and waits kLength before finishing. A
 * lifted finger ends it sooner; both ways meet in finish, which acts once. The sequences don't
 * wait for one another but keep together by their durations alone, so changing one puts it out of
 * step with the rest.
 */
#include "screens/scene_opening.h"

#include "audio/lumo_audio.h"
#include "core/global_var.h"
#include "core/lumo_res.h"
#include "engine/action/actions.h"
#include "engine/action/animate.h"
#include "engine/action/ease.h"
#include "engine/action/progress_actions.h"
#include "engine/platform/director.h"
#include "engine/render/texture.h"
#include "engine/scene/color_layer.h"
#include "engine/scene/particle_emitter.h"
#include "engine/scene/progress_bar.h"
#include "engine/scene/sprite.h"
#include "engine/scene/transition.h"
#include "ui/screen_table.h"

using namespace engine;

namespace {
constexpr const char* kCloudStrip = "gfx/SceneOpening/Awan.png";
constexpr Vec2 kBurstAt{512, 440};

// With no sideways or upward distance the node lands where it took off, so jumps can be chained
// without drifting.
RefPtr<Action> jumpInPlace(double duration, float height) { return jumpBy(duration, {0, 0}, height, 1); }
// The two jumps every dancer ends with.
RefPtr<Action> closingJumps() { return sequence({jumpInPlace(0.5, 30), jumpInPlace(0.25, 10)}); }
// Hops of 0.7 s, 25 sideways, alternating, starting to the left (dir -1) or right (dir 1).
RefPtr<Action> hopsForever(float dir, float arc) {
    // The second hop takes back the 25 of the first, so a cloud stays around its place however
    // long the loop runs. A negative arc makes it dip instead of rise.
    return repeatForever(sequence({jumpBy(0.7, {25 * dir, 0}, arc, 1), jumpBy(0.7, {-25 * dir, 0}, arc, 1)}));
}
RefPtr<Action> popIn(double duration) { return together({scaleTo(duration, 1), jumpInPlace(duration, 50)}); }
}  // namespace

bool SceneOpening::init() {
    if (!initScreen("SceneOpening")) return false;
    // Lies at -1, behind everything else, and fills the frame, so that parts the pictures don't
    // cover are black.
    auto black = ColorLayer::create({0, 0, 0, 255}, frameRect().size);
    black->setPosition(frameRect().origin);
    addChild(black, -1);

    // Reused for one picture after another: addSprite overwrites it, with null when the picture is
    // missing, hence the test before each plan. The scene keeps the sprites that were added.
    RefPtr<Sprite> s;
    addSprite(s, "SceneOpening/Background1.png", {512, 384});
    addSprite(s, "SceneOpening/Background2.png", {512, 143});
    const Vec2 clouds[] = {{216, 667}, {738, 667}, {105, 411}, {922, 448}, {512, 480}};
    for (int i = 0; i < 5; ++i) addCloud(i, clouds[i]);

    // Four rounds of 0.8 s make 3.2 s, the length shared by the feet, the arms and the singer
    // below. closingJumps adds 0.75 s, so the dancers come to rest at 3.95 s, just before the glow
    // and the label start at 4 s.
    auto sway = [](float degrees) {
        return repeat(sequence({together({rotateBy(0.4, degrees), jumpInPlace(0.4, 12)}),
                                together({rotateBy(0.4, -degrees), jumpInPlace(0.4, 12)})}),
                      4);
    };
    addSprite(s, "SceneOpening/Semba2.png", {148, 195});
    if (s) plan(s.get(), sequence({sway(5), closingJumps()}));
    // Added later, so it lies over Semba2 and covers it while both sway alike. hide() at 3.2 s
    // uncovers the picture beneath for the closing jumps; the jumps after it go unseen.
    addSprite(s, "SceneOpening/Semba1.png", {149, 196});
    if (s) plan(s.get(), sequence({sway(5), hide(), closingJumps()}));

    // The feet take turns: one steps at 0 s and rests at 0.4 s, the other the reverse, so both
    // sequences still last 3.2 s.
    auto step = [] { return jumpInPlace(0.4, 10); };
    addSprite(s, "SceneOpening/SembaKakiKanan.png", {194, 101});
    if (s) plan(s.get(), sequence({repeat(sequence({step(), delay(0.4)}), 4), closingJumps()}));
    addSprite(s, "SceneOpening/SembaKakiKiri.png", {107, 98});
    if (s) plan(s.get(), sequence({repeat(sequence({delay(0.4), step()}), 4), closingJumps()}));

    // The sideways 20 and its timing match singerSway, so the arms travel with the body while they
    // turn.
    auto wave = [](float degrees) {
        return repeat(sequence({together({rotateBy(0.4, degrees), moveBy(0.4, {20, 0})}),
                                together({rotateBy(0.4, -degrees), moveBy(0.4, {-20, 0})})}),
                      4);
    };
    addSprite(s, "SceneOpening/NyanyiTanganKanan.png", {726, 163});
    if (s) {
        // The turn goes around the anchor, here near the picture's right edge; around the middle,
        // the whole arm would spin in place.
        GlobalVar::setAnchor(s.get(), {0.9f, 0.6f});
        plan(s.get(), sequence({wave(20), closingJumps()}));
    }
    addSprite(s, "SceneOpening/NyanyiTanganKiri.png", {892, 155});
    if (s) {
        s->setAnchorPoint({0, 0});
        GlobalVar::setAnchor(s.get(), {0.15f, 0.15f});
        plan(s.get(), sequence({wave(18), closingJumps()}));
    }
    auto singerSway = [] { return repeat(sequence({moveBy(0.4, {20, 0}), moveBy(0.4, {-20, 0})}), 4); };
    addSprite(s, "SceneOpening/Nyanyi2.png", {833, 185});
    if (s) plan(s.get(), sequence({singerSway(), closingJumps()}));
    // The same exchange as with the dancer: this picture covers Nyanyi2 until hide() at 3.2 s.
    addSprite(s, "SceneOpening/Nyanyi1.png", {833, 185});
    if (s) plan(s.get(), sequence({singerSway(), hide(), closingJumps()}));

    addSprite(s, "SceneOpening/GlowSemba.png", {512, 420});
    if (s) {
        s->setOpacity(0);
        s->setScale(0.5f);
        plan(s.get(), sequence({delay(4), together({fadeIn(0.5), scaleTo(0.5, 1), rotateBy(2, 360)})}));
    }

    const char* letters[kLetters] = {"SceneOpening/HurufS.png", "SceneOpening/HurufE.png", "SceneOpening/HurufM.png",
                                     "SceneOpening/HurufB.png", "SceneOpening/HurufA2.png"};
    // Where the letters land. Each first rises 70 unseen, waits and drops 70 again: the first goes
    // from y 449 to 519 and back to 449. Changing one of the two distances alone would shift the
    // landing.
    const Vec2 letterAt[kLetters] = {{292, 449}, {411, 435}, {506, 459}, {609, 437}, {730, 457}};
    for (int i = 0; i < kLetters; ++i) {
        addSprite(s, letters[i], letterAt[i], i == 2 ? 2 : 0);
        if (!s) continue;
        s->setOpacity(0);
        _letters[static_cast<size_t>(i)] = s.get();
        ActionList steps = {moveBy(kLetterRise, {0, 70}), delay(kLetterWaits[static_cast<size_t>(i)])};
        // Placed between the wait and the drop, so the stars burst as the fourth letter starts to
        // fall. If that letter's picture is missing, there is no burst.
        if (i == 3) steps.push_back(call([this] { burst(); }));
        steps.push_back(together({easeBounceOut(moveBy(kLetterDrop, {0, -70})), easeBounceOut(fadeIn(kLetterDrop))}));
        plan(s.get(), sequence(std::move(steps)));
    }

    addSprite(s, "SceneOpening/TM.png", {747, 552});
    if (s) {
        s->setScale(0);
        // Waits until 4.1 s, then bounces in five ever smaller swings lasting 0.5 s together, and
        // rests at full size at 4.6 s.
        plan(s.get(), sequence({delay(4.1), scaleTo(0.15, 1.3f), scaleTo(0.1, 0.5f), scaleTo(0.1, 1),
                                scaleTo(0.075, 0.7f), scaleTo(0.075, 1)}));
    }
    if (auto picture = LumoRes::createSprite("SceneOpening/Label.png")) {
        auto label = ProgressBar::create(picture);
        // Midpoint at the left edge and change along x only: the label is uncovered from left to
        // right, between 4 and 4.5 s.
        label->setMidpoint({0, 0.5f});
        label->setBarChangeRate({1, 0});
        label->setPercentage(0);
        label->setPosition(512, 328);
        label->setName("label");
        plan(label.get(), sequence({delay(4), progressFromTo(0.5, 0, 100)}));
        addChild(label);
    }

    // kLength is counted from the moment the sound and the plan start, as all three are steps of
    // one sequence.
    runAction(sequence({call([this] { playSplashSemba(); }), delay(kLength), call([this] { finish(); })}));
    return true;
}

void SceneOpening::addSprite(RefPtr<Sprite>& out, const char* name, Vec2 at, int z) {
    out = LumoRes::createSprite(name);
    if (!out) return;
    out->setPosition(at);
    // Named after the picture ("HurufS" for "SceneOpening/HurufS.png"), for tests and scripts.
    std::string_view n(name);
    // A name without a slash stays whole: rfind gives npos, and npos + 1 wraps round to 0. A name
    // without a dot is kept to its end in the same way.
    n = n.substr(n.rfind('/') + 1);
    out->setName(std::string(n.substr(0, n.rfind('.'))));
    addChild(out, z);
}

void SceneOpening::addCloud(int index, Vec2 at) {
    RefPtr<Texture> strip = TextureCache::get().load(kCloudStrip);
    if (!strip) return;
    // Two pictures of 137 x 75, one above the other; the second starts at 76, leaving out the
    // pixel row between them.
    std::vector<RefPtr<SpriteFrame>> frames = {SpriteFrame::create(strip, Rect(0, 0, 137, 75)),
                                               SpriteFrame::create(strip, Rect(0, 76, 137, 75))};
    // Has to come before the animation is made below, which moves frames away and leaves the
    // vector without them.
    auto cloud = Sprite::createWithFrame(frames[0]);
    cloud->setPosition(at);
    cloud->setScale(0);
    cloud->setName("cloud" + std::to_string(index + 1));
    addChild(cloud);
    // A node may have several entries in the plan; this one swaps the pictures every 0.2 s while
    // the entry from the switch moves the cloud.
    plan(cloud.get(), repeatForever(animate(Animation::create(std::move(frames), 0.2))));
    Sprite* c = cloud.get();
    // An endless loop never finishes as a step, so it is started by a call at the end of the
    // pop-in. The plain pointer holds, since the call runs as an action of that same cloud.
    auto thenHop = [c](float dir, float arc) { return call([c, dir, arc] { c->runAction(hopsForever(dir, arc)); }); };
    switch (index) {
        case 0: plan(cloud.get(), sequence({popIn(0.5), thenHop(-1, 20)})); break;
        case 1: plan(cloud.get(), sequence({delay(0.2), popIn(0.5), thenHop(1, 20)})); break;
        case 2: plan(cloud.get(), sequence({delay(0.4), popIn(0.5), thenHop(-1, -20)})); break;
        case 3: plan(cloud.get(), sequence({delay(0.6), popIn(0.5), thenHop(1, -20)})); break;
        default:
            // The middle cloud doesn't stay: it appears at 0.7 s, hops until 3.05 s and shrinks
            // away by 3.45 s. Its hops leave it 25 to the right, so it vanishes at (487, 445).
            plan(cloud.get(), sequence({delay(0.7), popIn(0.4), jumpBy(0.65, {25, 0}, -20, 1),
                                        jumpBy(0.65, {-25, 0}, -20, 1), jumpBy(0.65, {25, 0}, -20, 1),
                                        together({scaleTo(0.4, 0), jumpBy(0.4, {-50, -35}, 50, 1)})}));
            break;
    }
}

// Nothing moves yet; the entries wait for playSplashSemba, which runs them in the order they were
// added.
void SceneOpening::plan(Node* node, RefPtr<Action> action) { _plan.emplace_back(node, std::move(action)); }

void SceneOpening::playSplashSemba() {
    LumoAudio::playEffect("sfx/SplashSemba");
    for (auto& [node, action] : _plan) node->runAction(action);
    // Emptied, so that a second call would start no move twice.
    _plan.clear();
}

void SceneOpening::burst() {
    const char* textures[] = {"gfx/SceneOpening/Partikel1.png", "gfx/SceneOpening/Partikel2.png",
                              "gfx/SceneOpening/Partikel3.png"};
    for (int i = 0; i < 3; ++i) {
        auto particles = ParticleEmitter::createExplosion();
        ParticleConfig& c = particles->config();
        particles->setTotalParticles(20);
        c.speed = 80;
        c.duration = 3.0f;
        c.startColor = c.endColor = {1, 1, 1, 1};
        c.startColorVar = c.endColorVar = {0, 0, 0, 0};
        c.autoRemoveOnFinish = true;
        // The first two textures add their light to the picture behind; the third is blended
        // normally.
        c.additive = i < 2;
        LumoRes::setParticleTexture(particles.get(), textures[i], true);
        particles->setPosition(kBurstAt);
        particles->setName("burst");
        addChild(particles, 3);
    }
}

// Claims the touch, so that its end is reported and onTouchEnded can skip the splash.
bool SceneOpening::onTouchBegan(const Touch&) { return true; }

void SceneOpening::onTouchEnded(const Touch&) { finish(); }

void SceneOpening::finish() {
    // The timer and a finger can both lead here, and several fingers may lift; without the flag
    // the change to the menu would be asked for again.
    if (_finished) return;
    _finished = true;
    _freeze = true;
    // Stops the scene's own sequence, and with it the waiting timer. The sounds are stopped too,
    // as a skipped splash would otherwise be heard over the menu.
    stopAllActions();
    LumoAudio::stopAllEffects();
    LumoAudio::stopBackgroundMusic(false);
    ScreenTable::go("menu", kFadeToMenu);
}

namespace {
// Runs as the program starts up; from then on the table can build this screen by its name.
const bool registered = ScreenTable::add("opening", [] { return SceneOpening::createScene(); });
}  // namespace
