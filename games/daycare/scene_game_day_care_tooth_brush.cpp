#include "games/daycare/scene_game_day_care_tooth_brush.h"

#include <cstdio>

#include "audio/lumo_audio.h"
#include "core/global_var.h"
#include "core/lumo_res.h"
#include "core/play_state.h"
#include "engine/action/actions.h"
#include "engine/action/ease.h"
#include "engine/scene/particle_emitter.h"
#include "engine/scene/sprite.h"
#include "games/daycare/day_care_common.h"
#include "ui/screen_table.h"

using namespace engine;
using daycare::kActive;
using daycare::kFinished;

namespace {
constexpr int kFull = 225;
constexpr int kStrokeStep = 15;
constexpr float kFingerAboveBrush = 40;
constexpr int kPuffZ = 1;
}  // namespace

bool SceneGameDayCareToothBrush::init() {
    if (!initScreen("SceneGameDayCareToothBrush")) return false;
    const float m = _margin;
    _dragging = false;
    _puffGate = true;
    _scrubSound = _foamSound = _lastSpot = -1;
    _cleaned = 0;

    auto foamPicture = daycare::picture("SceneGameDayCareToothBrush/Busa2.png");
    foamPicture->setPosition(512 + m, 384);
    foamPicture->setVisible(false);
    _foamPicture = foamPicture.get();

    auto brush = daycare::picture("SceneGameDayCareToothBrush/Sikat.png");
    brush->setPosition(kBrushHome.x + m, kBrushHome.y);
    brush->setName("brush");
    _brush = brush.get();

    char path[64];
    // Started on its own (no day care before it), the screen shows the first animal, the pig.
    const int hewan = PlayState::current().dayCare.animal >= 1 && PlayState::current().dayCare.animal <= 3
                          ? PlayState::current().dayCare.animal
                          : 1;
    std::snprintf(path, sizeof path, "gfx/SceneGameDayCareToothBrush/Gambar%d.png", hewan);
    auto mouth = daycare::picture(path, true);
    mouth->setPosition(512 + m, 384);
    mouth->setName("mouth");
    _mouth = mouth.get();

    addChild(mouth);
    addChild(foamPicture);
    for (int i = 0; i < kSpots; ++i) {
        std::snprintf(path, sizeof path, "gfx/SceneGameDayCareToothBrush/Kotoran%d.png", i + 1);
        auto spot = daycare::picture(path, true);
        spot->setPosition(kSpotAt[i].x + m, kSpotAt[i].y);
        spot->setTag(kActive);
        spot->setOpacity(255);
        spot->setName("spot" + std::to_string(i + 1));
        _spots[i] = spot.get();
        addChild(spot);
    }
    addChild(brush);

    if (auto back = LumoRes::createButton("ButtonBack1.png", [this](MenuItem& b) { ButtonBackCallback(b); })) {
        back->setPosition(954 + 2 * m, 700);
        back->setName("back");
        _buttonBack = back.get();
        _menu->addChild(back);
    }
    return true;
}

void SceneGameDayCareToothBrush::onEnter() {
    LumoScreen::onEnter();
    if (_buttonBack) _buttonBack->setPosition(1104 + 2 * _margin, 850);
    enterStage([this] { playOpening(); });
}

void SceneGameDayCareToothBrush::playOpening() {
    _freeze = true;
    if (!LumoAudio::isBackgroundMusicPlaying()) LumoAudio::playGameTheme();
    LumoAudio::playEffect("sfx/title_bermain4b");
    if (_buttonBack) _buttonBack->runAction(sequence({delay(0.5), easeBackOut(moveTo(0.5, {954 + 2 * _margin, 700}))}));
    _freeze = false;
    GenerateGambar();
}

void SceneGameDayCareToothBrush::GenerateGambar() {
    _freeze = true;
    for (int i = 0; i < kSpots; ++i) {
        _spots[i]->setPosition(kSpotAt[i].x + _margin, kSpotAt[i].y);
        _spots[i]->setTag(kActive);
        _spots[i]->setOpacity(kFull);
    }
    runAction(sequence({delay(0.5), call([this] { unfreeze(); })}));
    AnimasiSikat();
}

void SceneGameDayCareToothBrush::AnimasiSikat() {
    _brush->runAction(repeatForever(sequence({scaleTo(0.5, 0.9f), scaleTo(0.5, 1)})));
}

bool SceneGameDayCareToothBrush::onTouchBegan(const Touch& touch) {
    if (_freeze) return false;
    const Vec2 p = convertToNodeSpace(touch.location);
    if (_brush->isVisible() && _brush->boundingBox().contains(p)) {
        LumoAudio::playEffect("sfx/touch");
        _dragging = true;
        _brush->stopAllActions();
        _brush->setScale(1);
    }
    return true;
}

Rect SceneGameDayCareToothBrush::brushHead() const {
    const Size s = _brush->contentSize();
    const Vec2 at = _brush->position();
    return Rect(at.x - s.width / 2, at.y, s.width, s.height / 2);
}

void SceneGameDayCareToothBrush::onTouchMoved(const Touch& touch) {
    if (!_dragging || _freeze) return;
    const Vec2 p = convertToNodeSpace(touch.location);
    _brush->setPosition(p.x, p.y - kFingerAboveBrush);
    const Rect head = brushHead();
    int hit = -1;
    for (int i = 0; i < kSpots && hit < 0; ++i)
        if (_spots[i]->tag() != kFinished && _spots[i]->boundingBox().intersects(head)) hit = i;
    if (hit < 0) return;

    if (_scrubSound == -1) _scrubSound = LumoAudio::playEffect("sfx/gosok", true);
    if (_foamSound == -1) _foamSound = LumoAudio::playEffect("sfx/umpluk", true);
    if (_puffGate) {
        _puffGate = false;
        Par(_spots[hit]->position());
        runAction(sequence({delay(0.01), call([this] { bParFinish(); })}));
    }
    _lastSpot = hit;
    ProsesHilang();
}

void SceneGameDayCareToothBrush::ProsesHilang() {
    Sprite* spot = _spots[_lastSpot];
    spot->setOpacity(daycare::stepOpacity(spot->opacity(), -kStrokeStep));
    if (spot->opacity() != 0) return;
    ++_cleaned;
    spot->setTag(kFinished);
    spot->stopAllActions();
    if (_cleaned != kSpots) return;

    _dragging = false;
    LumoAudio::stop(_scrubSound);
    LumoAudio::stop(_foamSound);
    _scrubSound = _foamSound = -1;
    _freeze = true;
    _closingTarget = 0;
    PlayState::current().dayCare.teethBrushed = true;
    LumoAudio::playEffect("sfx/star");
    _brush->stopAllActions();
    _brush->runAction(sequence({moveTo(0.5, {kBrushHome.x + _margin, kBrushHome.y}), toggleVisibility(), delay(1),
                                call([this] { result(); })}));
    for (Sprite* s : _spots) PartikelSelesai(s->position());
}

void SceneGameDayCareToothBrush::Par(Vec2 at) {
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

void SceneGameDayCareToothBrush::PartikelSelesai(Vec2 at) { daycare::PartikelSelesai(this, at); }

void SceneGameDayCareToothBrush::onTouchEnded(const Touch&) {
    if (_dragging) {
        _brush->stopAllActions();
        _brush->runAction(
            sequence({moveTo(0.5, {kBrushHome.x + _margin, kBrushHome.y}), call([this] { AnimasiSikat(); })}));
        LumoAudio::stop(_scrubSound);
        LumoAudio::stop(_foamSound);
        _scrubSound = _foamSound = -1;
    }
    _dragging = false;
}

void SceneGameDayCareToothBrush::result() {
    const int n = GlobalVar::getRandom(1, 5);
    char name[64];
    std::snprintf(name, sizeof name, "sfx/win%d", n);
    LumoAudio::playEffect(name);
    std::snprintf(name, sizeof name, "gfx/SceneGameMemory/%sTextWin%d.png",
                  PlayState::current().language == LANG_EN ? "EN_" : "", n);
    auto banner = daycare::picture(name, true);
    banner->setPosition(512 + _margin, 384);
    banner->setScale(0);
    banner->setName("winBanner");
    addChild(banner);
    banner->runAction(sequence({easeBackOut(scaleTo(1.0, 1.0f)), fadeOut(0.25), call([this] { playClosing(); })}));
}

void SceneGameDayCareToothBrush::ButtonBackCallback(MenuItem&) {
    if (_freeze) return;
    _closingTarget = 0;
    playClosing();
    LumoAudio::playEffect("sfx/touch");
}

void SceneGameDayCareToothBrush::onKeyPressed(KeyCode key) {
    if (key == KeyCode::Back && _buttonBack) ButtonBackCallback(*_buttonBack);
}

void SceneGameDayCareToothBrush::playClosing() {
    beginClosing();
    afterClosing();
}

void SceneGameDayCareToothBrush::afterClosing() {
    if (_closingTarget != 0) return;
    PlayState::current().dayCare.backFromTeeth = true;
    ScreenTable::go("daycare", kFade);
}

namespace {
const bool registered = ScreenTable::add("toothbrush", [] { return SceneGameDayCareToothBrush::createScene(); });
}  // namespace
