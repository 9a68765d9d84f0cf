/*
 * Builds the main menu, plays its entrance and sends the player on to the songs, the games or the
 * settings. init places the pictures and buttons, onEnter hides them, and playOpening brings them
 * in and starts the title's show. That show is a chain of timed calls: playAnimTitle, then the
 * stars and a voice line, after which the title can be tapped again. Two flags hold off input,
 * _freeze for the whole screen and _titleReady for the title alone. Leaving goes through leave,
 * playClosing and afterClosing; the last two read _closingTarget, so it has to be set first.
 */
#include "screens/scene_menu.h"

#include <cmath>
#include <cstdio>

#include "audio/lumo_audio.h"
#include "core/global_var.h"
#include "core/lumo_res.h"
#include "core/play_state.h"
#include "engine/action/actions.h"
#include "engine/action/ease.h"
#include "engine/platform/director.h"
#include "engine/scene/particle_emitter.h"
#include "engine/scene/sprite.h"
#include "engine/scene/transition.h"
#include "ui/grown_up_check.h"
#include "ui/lumo_gui.h"
#include "ui/screen_table.h"

using namespace engine;

// Static, so the turn between the two exit dialogs outlives the screen and carries on at the next
// visit to the menu.
bool SceneMenu::shouldShowExitAds = true;
std::function<bool()> SceneMenu::exitAdsLoaded;

namespace {
// Grows a node to full size, shooting a little past it before settling. The node has to be shrunk
// first, as onEnter does.
RefPtr<Action> popUp() { return easeBackOut(scaleTo(0.4, 1)); }
// The slow loops (the character's breathing, the title's float) move on in jumps, 30 a second, on the
// same frames, so that the frames between them redraw nothing.
constexpr int kStepsPerSecond = 30;
// The step count covers the whole action, so the action passed in has to last one second: a
// two-second one would move on 15 times a second instead of 30.
RefPtr<Action> stepped(RefPtr<Action> oneSecond) { return easeSteps(std::move(oneSecond), kStepsPerSecond); }
RefPtr<Action> hopForever(double before, double after) {
    // One round lasts before + 1 + after seconds. The buttons use 1 and 3, and 2 and 2, so both
    // rounds take 5 s and the game button takes off just as the song button lands.
    return repeatForever(sequence({delay(before), jumpBy(1, {0, 0}, 20, 1), delay(after)}));
}
}  // namespace

bool SceneMenu::init() {
    if (!initScreen("SceneMenu")) return false;
    PlayState::current().moreFromMenu = true;
    PlayState::current().storeFromMenu = true;

    // A picture that can't be loaded leaves its pointer null and the menu goes on without it, so
    // later code checks before use. The members are plain pointers; the scene keeps the nodes
    // alive once they are added.
    if (auto background = LumoRes::createSprite("SceneMenu/BackgroundMenu.png")) {
        background->setPosition(512, 384);
        _background = background.get();
        addChild(background);
    }
    if (auto character = LumoRes::createSprite("SceneMenu/Character.png")) {
        character->setPosition(730, -8);
        character->setTag(kCharacterTag);
        character->setName("character");
        _character = character.get();
        addChild(character);
    }
    if (auto title = LumoRes::createSprite("Title.png")) {
        title->setPosition(512, 673);
        title->setName("title");
        _title = title.get();
        addChild(title);
    }
    struct Item {
        const char* picture;
        const char* name;
        Vec2 at;
        void (SceneMenu::*callback)(MenuItem&);
        Button** slot;
    };
    const Item items[] = {
        {"SceneMenu/ButtonSetting.png",
         "parents",
         {rightEdge() - 74, 65},
         &SceneMenu::ButtonForParentsCallback,
         &_buttonSetting},
        {"SceneMenu/ButtonSong1.png", "song", {412, 130}, &SceneMenu::ButtonSongCallback, &_buttonSong},
        {"SceneMenu/ButtonGame1.png", "game", {612, 130}, &SceneMenu::ButtonGameCallback, &_buttonGame},
    };
    for (const Item& item : items) {
        // items ends with init while the buttons live on, so the lambda captures its own copy of
        // the method pointer.
        auto callback = item.callback;
        *item.slot =
            addButton(item.picture, item.name, item.at, [this, callback](MenuItem& b) { (this->*callback)(b); });
    }
    return true;
}

void SceneMenu::onEnter() {
    LumoScreen::onEnter();
    // The start state for playOpening: scale 0 for popUp, opacity 0 for the character's fade-in.
    for (Node* node : {static_cast<Node*>(_buttonSetting), static_cast<Node*>(_buttonSong),
                       static_cast<Node*>(_buttonGame), static_cast<Node*>(_title)})
        if (node) node->setScale(0);
    if (_character) {
        _character->setOpacity(0);
        // With the anchor at the bottom centre, the breathing stretches the character from its
        // base instead of around its middle.
        GlobalVar::setAnchor(_character, {0.5f, 0});
    }
    enterStage([this] { playOpening(); });
}

// _freeze is released at the end of this same call, so the buttons take taps while they are still
// growing; the title stays shut longer through _titleReady.
void SceneMenu::playOpening() {
    _freeze = true;
    if (_buttonSetting) _buttonSetting->runAction(popUp());
    if (_title) _title->runAction(sequence({delay(0.2), popUp()}));
    for (Button* b : {_buttonSong, _buttonGame})
        if (b) b->runAction(sequence({delay(0.4), popUp()}));
    // Starts together with the breathing below, so its value tells how far that loop is past its
    // last jump. If the float begins at 1.31 s, burstTitleStars takes 1.31 mod 1/30 = 0.01 s and
    // moves the float on by that much.
    schedule([this](float dt) { _loopClock += dt; }, "loopClock", 0);
    if (_character) {
        _character->runAction(
            repeatForever(sequence({stepped(scaleTo(1, 1.01f, 0.99f)), stepped(scaleTo(1, 0.99f, 1.01f))})));
        // Runs beside the breathing: that one changes the scale, this one opacity and position, so
        // neither disturbs the other.
        _character->runAction(sequence({delay(0.5), together({fadeIn(0.25), easeBackOut(moveBy(0.5, {0, 200}))})}));
    }
    playAnimTitle();
    _freeze = false;
}

// _titleReady goes false here and comes back at the end of the chain that playTitleSubVoice
// closes, so taps can't start overlapping shows. Without a title picture nothing here runs, the
// start of the music included.
void SceneMenu::playAnimTitle() {
    if (!_title) return;
    _titleReady = false;
    LumoAudio::playEffect("sfx/title");
    // The sweep ends 100 lower, at y 573. The stars wait for that because burstTitleStars also
    // starts the float between fixed points around this height; begun during the sweep, it would
    // fight over the position.
    if (_titleStage == 1) {
        _title->runAction(sequence({
            easeBackOut(together({bezierBy(1.3, {-170, -50}, {170, -50}, {0, -100}), scaleTo(1.3, 1)})),
            call([this] { burstTitleStars(); }),
            rotateTo(0.1, 12),
            rotateTo(0.1, -9),
            rotateTo(0.1, 6),
            rotateTo(0.1, 4),
            easeBackOut(rotateTo(0.25, 0)),
        }));
    } else {
        // Both wobbles leave the position to the float, and both end at rest (angle 0 or scale 1),
        // so the next show starts from a straight title.
        burstTitleStars();
        if (GlobalVar::getRandom(0, 1) == 0) {
            _title->runAction(sequence({rotateYTo(0.1, 20), rotateYTo(0.1, -16), rotateYTo(0.1, 14), rotateYTo(0.1, 10),
                                        easeBackOut(rotateYTo(0.25, 0))}));
        } else {
            _title->runAction(sequence({scaleTo(0.2, 0.8f, 1.2f), scaleTo(0.2, 1.15f, 0.85f), scaleTo(0.15, 0.9f, 1.1f),
                                        scaleTo(0.1, 1.05f, 0.95f), easeBackOut(scaleTo(0.25, 1))}));
        }
    }
    // 1.3 s is also the length of the sweep, so at stage 1 the voice comes in as the title lands.
    runAction(sequence({delay(1.3), call([this] { playTitleSubVoice(); })}));
}

void SceneMenu::playTitleSubVoice() {
    const int n = GlobalVar::getRandom(1, 3);
    char name[32];
    std::snprintf(name, sizeof name, "sfx/title_sub%d", n);
    LumoAudio::playEffect(name);
    if (!LumoAudio::isBackgroundMusicPlaying()) LumoAudio::playMainTheme();
    // The wait depends on the line picked. Counted from the start of the show, with the 1.3 s
    // before the voice, the title answers again after 2.87, 4.8 or 4.7 s.
    const double rearm = n == 1 ? 1.57 : n == 2 ? 3.5 : 3.4;
    runAction(sequence({delay(rearm), call([this] { _titleReady = true; })}));
}

void SceneMenu::burstTitleStars() {
    // The loops below never end, so the stage lets them start once; a second start would stack
    // another float and more hops on the same nodes.
    if (_titleStage == 1) {
        _titleStage = 2;
        Action* drift = _title->runAction(repeatForever(
            sequence({stepped(easeSineInOut(moveTo(1, {522, 583}))), stepped(easeSineInOut(moveTo(1, {492, 573}))),
                      stepped(easeSineInOut(moveTo(1, {522, 563})))})));
        // The float joins the breathing's jumps: as far on as the breathing is past its last jump.
        drift->step(std::fmod(_loopClock, 1.0 / kStepsPerSecond));
        if (_buttonSong) _buttonSong->runAction(hopForever(1, 3));
        if (_buttonGame) _buttonGame->runAction(hopForever(2, 2));
    }
    const char* textures[] = {"SceneOpening/Partikel1.png", "SceneOpening/Partikel2.png", "SceneOpening/Partikel3.png"};
    for (const char* texture : textures) {
        auto particles = ParticleEmitter::createSun();
        ParticleConfig& c = particles->config();
        particles->setTotalParticles(20);
        c.duration = 1;
        c.startColor = c.endColor = {1, 1, 1, 1};
        c.startColorVar = c.endColorVar = {0, 0, 0, 0};
        // Stars are given off for 1 s and live up to 0.75 + 0.5 s, so the last is gone after about
        // 2.25 s. autoRemoveOnFinish then drops the emitter; otherwise each show would leave three
        // behind.
        c.life = 0.75f;
        c.lifeVar = 0.5f;
        c.angle = 90;
        c.angleVar = 360;
        c.startSpinVar = 360;
        c.speed = 100;
        c.speedVar = 70;
        c.radialAccel = -120;
        c.gravity = {0, -98};
        c.posVar = {250, 10};
        c.additive = false;
        c.autoRemoveOnFinish = true;
        LumoRes::setParticleTexture(particles.get(), texture);
        particles->setPosition(_title->position() + Vec2(0, 50));
        particles->setName("titleBurst");
        addChild(particles, 2);
    }
    // Lifts the title over siblings at the default order but keeps it under the stars, which are
    // added at 2.
    _title->setLocalZOrder(1);
}

bool SceneMenu::onTouchBegan(const Touch& touch) {
    if (_freeze) return false;
    // The title and the character are tested separately, so a tap where they overlap sets off
    // both.
    if (_title && _titleReady && _title->takesTouchAt(touch.location)) playAnimTitle();
    if (_character && _character->tag() == kCharacterTag && _character->takesTouchAt(touch.location)) {
        LumoAudio::playEffect("sfx/chara1_menu");
        // The tag is the lock: the shake lasts 5 x 0.2 = 1 s, and a tap in that time finds the
        // busy tag and starts no second shake. The moves cancel out, so the character ends where
        // it was.
        _character->setTag(kCharacterBusyTag);
        Sprite* c = _character;
        _character->runAction(sequence({repeat(sequence({moveBy(0.1, {0, 10}), moveBy(0.1, {0, -10})}), 5),
                                        call([c] { c->setTag(kCharacterTag); })}));
    }
    return true;
}

void SceneMenu::onKeyPressed(KeyCode key) {
    if (key != KeyCode::Back || _freeze || LumoGUI::anyDialogUp()) return;
    // While the promotion isn't loaded, each press shows the plain question and leaves the flag
    // true, so the first press after loading brings the promotion; from then on the two alternate.
    if (shouldShowExitAds && exitAdsLoaded && exitAdsLoaded()) {
        LumoGUI::showDialog(this, "exit_ads");
        shouldShowExitAds = false;
    } else {
        LumoGUI::showDialog(this, "exit");
        shouldShowExitAds = true;
    }
}

void SceneMenu::leave(int target) {
    // Also needed for the parents' button, where leave runs when the check is passed, some time
    // after the tap was let through.
    if (_freeze) return;
    _closingTarget = target;
    playClosing();
    LumoAudio::playEffect("sfx/touch");
}

// The settings are for grown-ups: the check comes first, and only its pass leaves for them.
void SceneMenu::ButtonForParentsCallback(MenuItem&) {
    if (_freeze) return;
    LumoAudio::playEffect("sfx/touch");
    GrownUpCheck::ask(this, [this] { leave(TARGET_SETTINGS); });
}
void SceneMenu::ButtonGameCallback(MenuItem&) { leave(TARGET_GAMES); }
void SceneMenu::ButtonSongCallback(MenuItem&) { leave(TARGET_SONG); }

void SceneMenu::playClosing() {
    beginClosing();
    // Only the song screen has the music stopped here; for the other targets this screen leaves it
    // alone.
    if (_closingTarget == TARGET_SONG) LumoAudio::stopBackgroundMusic(false);
    afterClosing();
}

void SceneMenu::afterClosing() {
    // A value without a case goes nowhere. The chooser is opened with a fade of 0 instead of
    // kFade.
    switch (_closingTarget) {
        case TARGET_SETTINGS: ScreenTable::go("settings", kFade); break;
        case TARGET_GAMES: ScreenTable::go("chooser", 0); break;
        case TARGET_SONG: ScreenTable::go("song", kFade); break;
        default: break;
    }
}

namespace {
// The initialiser runs as the program starts up and enters the screen under the name that
// SceneOpening::finish asks for.
const bool registered = ScreenTable::add("menu", [] { return SceneMenu::createScene(); });
}  // namespace
