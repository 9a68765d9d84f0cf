/*
 * Runs the tooth brushing screen: the child drags a brush over the dirt spots on an animal's mouth
 * until each has faded out. Creation places everything, the opening resets the spots under a short
 * freeze, and from then on touches go through the drag, whose handlers lift, move and send home
 * the brush. A moving brush wears down one spot at a time; the last one freezes the screen, hides
 * the brush and shows a banner that leads back to the day care. What outlives the screen is
 * written to the play state's dayCare.
 */
#include "games/daycare/scene_game_day_care_tooth_brush.h"

#include <cstdio>

#include "audio/lumo_audio.h"
#include "core/global_var.h"
#include "core/play_state.h"
#include "engine/action/actions.h"
#include "engine/action/ease.h"
#include "engine/scene/particle_emitter.h"
#include "engine/scene/sprite.h"
#include "games/daycare/day_care_common.h"
#include "ui/screen_table.h"

using namespace engine;
using namespace toothbrush_layout;
using daycare::kActive;
using daycare::kFinished;

bool SceneGameDayCareToothBrush::init() {
    if (!initGame(GameId::DayCare, "SceneGameDayCareToothBrush")) return false;
    _puffGate = true;
    _scrubSound = _foamSound = -1;
    _cleaned = 0;

    auto foamPicture = daycare::picture("SceneGameDayCareToothBrush/Busa2.png");
    foamPicture->setPosition(kMiddle);
    foamPicture->setVisible(false);
    // Stays hidden as a child of the screen; it only lends its texture to the foam puffs.
    _foamPicture = foamPicture.get();

    auto brush = daycare::picture("SceneGameDayCareToothBrush/Sikat.png");
    brush->setPosition(kBrushHome);
    brush->setName("brush");
    _brush = brush.get();

    char path[64];
    // Started on its own (no day care before it), the screen shows the first animal, the pig.
    const int animal = PlayState::current().dayCare.animal;
    std::snprintf(path, sizeof path, "gfx/SceneGameDayCareToothBrush/Gambar%d.png",
                  animal >= 1 && animal <= 3 ? animal : 1);
    auto mouth = daycare::picture(path, true);
    mouth->setPosition(kMiddle);
    mouth->setName("mouth");
    _mouth = mouth.get();

    addChild(mouth);
    addChild(foamPicture);
    for (int i = 0; i < kSpots; ++i) {
        std::snprintf(path, sizeof path, "gfx/SceneGameDayCareToothBrush/Kotoran%d.png", i + 1);
        auto spot = daycare::picture(path, true);
        spot->setPosition(kSpotAt[i]);
        spot->setTag(kActive);
        // Holds only until the opening, where layOutSpots sets kFull.
        spot->setOpacity(kMade);
        spot->setName("spot" + std::to_string(i + 1));
        _spots[i] = spot.get();
        addChild(spot);
    }
    // Added after the mouth and spots so that the brush is drawn over them.
    addChild(brush);

    addBackButton();
    _drag.setHandlers({
        .pick = [this](Vec2 world) -> Node* { return _brush->takesTouchAt(world) ? _brush : nullptr; },
        .lifted =
            [this](Node&) {
                LumoAudio::playEffect("sfx/touch");
                // The brush may be pulsing or still moving home; either action would fight the
                // finger, and a pulse cut short would leave it enlarged, hence the scale of 1.
                _brush->stopAllActions();
                _brush->setScale(1);
            },
        .moved = [this](Node&, Vec2 world) { moveBrush(world); },
        // The brush always goes back to its own place, even when it was picked up on its way there.
        .goHome = [this](Node&, Vec2) { sendBrushHome(); },
    });
    return true;
}

void SceneGameDayCareToothBrush::playOpening() {
    playTheme();
    LumoAudio::playEffect("sfx/title_bermain4b");
    playCornerEntrance();
    layOutSpots();
}

// Puts the spots back to their untouched state and refuses new touches until kOpeningHold has
// passed.
void SceneGameDayCareToothBrush::layOutSpots() {
    _freeze = true;
    for (int i = 0; i < kSpots; ++i) {
        _spots[i]->setPosition(kSpotAt[i]);
        _spots[i]->setTag(kActive);
        _spots[i]->setOpacity(kFull);
    }
    runAction(sequence({delay(kOpeningHold), call([this] { setFrozen(false); })}));
    pulseBrush();
}

void SceneGameDayCareToothBrush::pulseBrush() {
    _brush->runAction(repeatForever(sequence({scaleTo(kBrushPulseTime, kBrushPulse), scaleTo(kBrushPulseTime, 1)})));
}

bool SceneGameDayCareToothBrush::onTouchBegan(const Touch& touch) {
    if (_freeze) return false;
    _drag.press(touch);
    return true;
}

void SceneGameDayCareToothBrush::onTouchMoved(const Touch& touch) {
    if (!_freeze) _drag.move(touch);
}

// Passed on even while frozen, unlike presses and moves, so that a finger already down when the
// freeze began is still released from the drag.
void SceneGameDayCareToothBrush::onTouchEnded(const Touch& touch) { _drag.lift(touch); }

// The part that cleans is the upper half of the picture, from its centre up: a 100 x 200 brush at
// (500, 300) cleans x 450 to 550, y 300 to 400. The size is unscaled, which fits a lifted brush at
// scale 1.
Rect SceneGameDayCareToothBrush::brushHead() const {
    const Size s = _brush->contentSize();
    const Vec2 at = _brush->position();
    return Rect(at.x - s.width / 2, at.y, s.width, s.height / 2);
}

// Keeps the brush below the finger so that its head stays in view, then works on the first
// unfinished spot the head touches. Where spots overlap, the lower index goes first and the others
// wait for later moves.
void SceneGameDayCareToothBrush::moveBrush(Vec2 world) {
    const Vec2 p = stagePoint(world);
    _brush->setPosition(p.x, p.y - kFingerAboveBrush);
    const Rect head = brushHead();
    int hit = -1;
    for (int i = 0; i < kSpots && hit < 0; ++i)
        if (_spots[i]->tag() != kFinished && _spots[i]->boundingBox().intersects(head)) hit = i;
    if (hit < 0) return;

    // -1 means not playing, so each loop starts once and runs on until stopBrushingSounds, even
    // between spots.
    if (_scrubSound == -1) _scrubSound = LumoAudio::playEffect("sfx/gosok", true);
    if (_foamSound == -1) _foamSound = LumoAudio::playEffect("sfx/umpluk", true);
    // Moves come far faster than foam is wanted; the gate lets through one puff per kPuffGap,
    // while the spot still fades on every hit.
    if (_puffGate) {
        _puffGate = false;
        puffFoam(_spots[hit]->position());
        runAction(sequence({delay(kPuffGap), call([this] { reopenPuffGate(); })}));
    }
    brushSpot(hit);
}

void SceneGameDayCareToothBrush::stopBrushingSounds() {
    LumoAudio::stop(_scrubSound);
    LumoAudio::stop(_foamSound);
    _scrubSound = _foamSound = -1;
}

void SceneGameDayCareToothBrush::brushSpot(int k) {
    Sprite* spot = _spots[k];
    spot->setOpacity(daycare::stepOpacity(spot->opacity(), -kStrokeStep));
    if (spot->opacity() != 0) return;
    ++_cleaned;
    // moveBrush skips finished spots, so each is counted in _cleaned only once.
    spot->setTag(kFinished);
    spot->stopAllActions();
    if (_cleaned != kSpots) return;

    // All clean: the finger lets go, the brush goes home and away, then the banner.
    _drag.letGo();
    stopBrushingSounds();
    _freeze = true;
    // Set only here, so leaving early with the back button does not count as brushed teeth.
    PlayState::current().dayCare.teethBrushed = true;
    LumoAudio::playEffect("sfx/star");
    // Clears whatever the brush was doing, so that nothing competes with its last trip. The toggle
    // then hides it, as it was visible until now.
    _brush->stopAllActions();
    _brush->runAction(sequence({moveTo(kBrushHomeTime, kBrushHome), toggleVisibility(), delay(kBannerAfterBrush),
                                call([this] { showWinBanner(); })}));
    for (Sprite* s : _spots) daycare::burstSparkles(this, s->position());
}

void SceneGameDayCareToothBrush::puffFoam(Vec2 at) {
    // One explosion emitter per puff, cut down to a single white, normally blended particle of
    // varying size (160 give or take 105), which removes itself when finished.
    auto puff = ParticleEmitter::createExplosion();
    ParticleConfig& c = puff->config();
    c.additive = false;
    puff->setTotalParticles(1);
    c.duration = 0.02f;
    c.speed = 80;
    c.speedVar = 50;
    c.life = 1.0e-8f;
    c.startSize = 160;
    c.startSizeVar = 105;
    c.startColor = c.endColor = {1, 1, 1, 1};
    c.startColorVar = c.endColorVar = {0, 0, 0, 0};
    c.autoRemoveOnFinish = true;
    if (_foamPicture->texture()) puff->setTexture(RefPtr<Texture>(_foamPicture->texture()));
    puff->setPosition(at);
    puff->setName("foamPuff");
    addChild(puff, kPuffZ);
}

void SceneGameDayCareToothBrush::sendBrushHome() {
    _brush->stopAllActions();
    // The pulse repeats forever and could never end inside a sequence, so a call starts it once
    // the brush is home.
    _brush->runAction(sequence({moveTo(kBrushHomeTime, kBrushHome), call([this] { pulseBrush(); })}));
    stopBrushingSounds();
}

void SceneGameDayCareToothBrush::showWinBanner() {
    // One number picks both sound and picture, so they match: 2 in English gives sfx/win2 and
    // EN_TextWin2.png, in other languages TextWin2.png.
    const int n = GlobalVar::getRandom(1, kBanners);
    char name[64];
    std::snprintf(name, sizeof name, "sfx/win%d", n);
    LumoAudio::playEffect(name);
    std::snprintf(name, sizeof name, "gfx/SceneGameMemory/%sTextWin%d.png",
                  PlayState::current().language == LANG_EN ? "EN_" : "", n);
    auto banner = daycare::picture(name, true);
    banner->setPosition(kMiddle);
    banner->setScale(0);
    banner->setName("winBanner");
    addChild(banner);
    banner->runAction(sequence({easeBackOut(scaleTo(kBannerGrow, 1.0f)), fadeOut(kBannerFade), call([this] {
                                    // The screen froze itself for its ending; now it goes on by itself.
                                    setFrozen(false);
                                    leave("daycare", kFade, Music::KeepPlaying, Sound::None);
                                })}));
}

void SceneGameDayCareToothBrush::onBackPressed() { leave("daycare", kFade, Music::KeepPlaying); }

// Marks only that the child comes from this screen, whether the teeth are done or not;
// teethBrushed tells that.
void SceneGameDayCareToothBrush::onLeaving(const std::string&) { PlayState::current().dayCare.backFromTeeth = true; }

namespace {
// The constant exists for its initialiser, which registers the screen under the name "toothbrush"
// at program start.
const bool registered = ScreenTable::add("toothbrush", [] { return SceneGameDayCareToothBrush::createScene(); });
}  // namespace
