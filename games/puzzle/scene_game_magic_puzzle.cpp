#include "games/puzzle/scene_game_magic_puzzle.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "audio/lumo_audio.h"
#include "core/global_var.h"
#include "core/lumo_res.h"
#include "engine/action/actions.h"
#include "engine/action/ease.h"
#include "engine/action/progress_actions.h"
#include "engine/scene/clip_node.h"
#include "engine/scene/progress_bar.h"
#include "engine/scene/sprite.h"
#include "engine/ui/button_menu.h"
#include "ui/game_table.h"
#include "ui/lumo_gui.h"
#include "ui/screen_table.h"

using namespace engine;

namespace {
constexpr const char* kAnimalSounds[SceneGameMagicPuzzle::kAnimalKinds] = {
    "sfx/benda_kelinci", "sfx/benda_ikan",  "sfx/benda_anjing",     "sfx/benda_burung",
    "sfx/benda_domba",   "sfx/benda_ayam",  "sfx/benda_anak_bebek", "sfx/benda_sapi",
    "sfx/benda_babi",    "sfx/benda_bebek", "sfx/benda_kuda",       "sfx/benda_katak",
};
// The row's largest picture: bigger animals are shrunk to fit it.
constexpr float kRowFitWidth = 158, kRowFitHeight = 121;
// The row's clipping window, in the screen's space before the side margin.
constexpr Rect kRowWindow{55, -27, 870, 230};
constexpr int kGaugeActionTag = 7;
constexpr float kGaugeFull = 100;

std::string animalPicture(int n, char kind) {
    char path[64];
    std::snprintf(path, sizeof path, "gfx/SceneGameMagicPuzzle/Hewan%d%c.png", n, kind);
    return path;
}

// A sprite of a picture path; an empty sprite (and the cache's log line) when the picture is missing, so
// the game is still dealt in full.
RefPtr<Sprite> animalSprite(int n, char kind) {
    auto sprite = Sprite::create(animalPicture(n, kind));
    return sprite ? sprite : Sprite::create();
}

// The factor that shrinks a picture into the row's box (never enlarges it).
float rowFit(Size size) {
    const float sx = size.width >= kRowFitWidth ? kRowFitWidth / size.width : 1;
    const float sy = size.height >= kRowFitHeight ? kRowFitHeight / size.height : 1;
    return std::min(sx, sy);
}
}  // namespace

const char* SceneGameMagicPuzzle::animalSound(int n) { return n >= 1 && n <= kAnimalKinds ? kAnimalSounds[n - 1] : ""; }

bool SceneGameMagicPuzzle::init() {
    if (!initScreen("SceneGameMagicPuzzle")) return false;
    const float m = _margin;
    // The row and the columns are dealt in the opening and swapped as animals are matched: every
    // animal's two pictures are decoded now, under the fade.
    std::vector<std::string> animals;
    for (int n = 1; n <= kAnimalKinds; ++n)
        for (char kind : {'A', 'B'}) animals.push_back(animalPicture(n, kind));
    holdPictures(animals);

    if (auto background = LumoRes::createSprite("SceneGameMagicPuzzle/Background.png")) {
        background->setPosition(512 + m, 384);
        addChild(background, 0);
    }
    for (float x : {256.f, 513.f, 771.f}) {
        if (auto frame = LumoRes::createSprite("SceneGameMagicPuzzle/BackgroundSiluet.png")) {
            frame->setPosition(x + m, 507);
            frame->setScaleY(2);
            frame->setName("frame");
            addChild(frame, 0);
        }
    }
    if (auto panel = LumoRes::createSprite("SceneGameMagicPuzzle/PanelGambarB.png")) {
        panel->setPosition(512 + m, 73);
        addChild(panel, 2);
    }
    if (auto empty = LumoRes::createSprite("SceneGameMagicPuzzle/PengukurKosong.png")) {
        empty->setPosition(512 + m, 158);
        addChild(empty, 2);
    }
    if (auto full = LumoRes::createSprite("SceneGameMagicPuzzle/PengukurPenuh.png")) {
        auto gauge = ProgressBar::create(full);
        gauge->setMidpoint({0, 0});
        gauge->setBarChangeRate({1, 0});
        gauge->setPercentage(0);
        gauge->setPosition(512 + m, 158);
        gauge->setName("gauge");
        _gauge = gauge.get();
        addChild(gauge, 2);
    }
    auto clip = ClipNode::create(Rect(kRowWindow.origin + Vec2(m, 0), kRowWindow.size));
    clip->setName("row");
    _clip = clip.get();
    addChild(clip, 2);

    auto dragged = Sprite::create();
    dragged->setVisible(false);
    dragged->setName("dragged");
    _dragged = dragged.get();
    addChild(dragged, 2);

    if (auto home = LumoRes::createButton("ButtonHome1.png", [this](MenuItem& b) { ButtonHomeCallback(b); })) {
        home->setPosition(70, 700);
        home->setName("home");
        _buttonHome = home.get();
        _menu->addChild(home);
    }
    if (auto back = LumoRes::createButton("ButtonBack1.png", [this](MenuItem& b) { ButtonBackCallback(b); })) {
        back->setPosition(954 + 2 * m, 700);
        back->setName("back");
        _buttonBack = back.get();
        _menu->addChild(back);
    }
    return true;
}

void SceneGameMagicPuzzle::onEnter() {
    LumoScreen::onEnter();
    if (_buttonHome) _buttonHome->setPosition(-80, 850);
    if (_buttonBack) _buttonBack->setPosition(1104 + 2 * _margin, 850);
    enterStage([this] { playOpening(); });
}

void SceneGameMagicPuzzle::playOpening() {
    _freeze = true;
    LumoAudio::playGameTheme();
    LumoAudio::playEffect("sfx/title_bermain5");
    if (_buttonHome) _buttonHome->runAction(sequence({delay(0.5), easeBackOut(moveTo(0.5, {70, 700}))}));
    if (_buttonBack) _buttonBack->runAction(sequence({delay(0.5), easeBackOut(moveTo(0.5, {954 + 2 * _margin, 700}))}));
    schedule([this](float dt) { moveDown(dt); }, "moveDown", kScrollInterval);
    schedule([this](float dt) { checkProgress(dt); }, "checkProgress", 1.0f / 60);
    generateHewan();
    _freeze = false;
}

void SceneGameMagicPuzzle::generateHewan() {
    const float m = _margin;
    for (int i = 0; i < kPairs; ++i) {
        int n = GlobalVar::getRandom(1, kAnimalKinds);
        while (n == _lastAnimal) n = GlobalVar::getRandom(1, kAnimalKinds);

        auto silhouette = animalSprite(n, 'A');
        silhouette->setTag(n);
        _siluet[i] = silhouette.get();
        addChild(silhouette, 0);

        auto animal = animalSprite(n, 'B');
        animal->setTag(n);
        animal->setAnchorPoint({0.5f, 0.5f});
        animal->setPosition(180 + kRowStep * i + m, kRowY);
        // The row pops in: each animal grows from nothing to its fitted size.
        animal->setScale(0);
        animal->runAction(sequence({delay(0.5), easeBackOut(scaleTo(1.0, rowFit(animal->contentSize())))}));
        _hewan[i] = animal.get();
        _clip->addChild(animal);

        _lastAnimal = n;
    }
    // Three columns of ten, the first column in the middle, then right, then left.
    const float columns[] = {512, 769, 255};
    for (int i = 0; i < kPairs; ++i)
        _siluet[i]->setPosition(columns[i / kColumnSize] + m, kColumnBottom + kColumnStep * (i % kColumnSize));
}

void SceneGameMagicPuzzle::moveDown(float) {
    for (Sprite* s : _siluet) {
        if (!s) continue;
        s->runAction(moveBy(kScrollInterval, {0, -kScrollStep}));
        if (s->position().y < kWrapBelow) {
            s->setVisible(false);
            s->setPosition(s->position() + Vec2(0, kWrapBy));
            s->setVisible(true);
        }
    }
}

void SceneGameMagicPuzzle::checkProgress(float) {
    if (!_gauge || _gauge->percentage() != kPointsPerMatch * kPairs) return;
    _gauge->stopActionByTag(kGaugeActionTag);
    _gauge->runAction(progressFromTo(0.2, kPointsPerMatch * kPairs, kGaugeFull));
    unschedule("checkProgress");
    _closingTarget = TARGET_RESULTS;
    runAction(sequence({delay(1.0), call([this] { playClosing(); })}));
}

bool SceneGameMagicPuzzle::onTouchBegan(const Touch& touch) {
    if (_freeze) return false;
    _freeze = true;
    const Vec2 at = convertToNodeSpace(touch.location);
    // Animals the clipping window hides cannot be picked up.
    if (!_clip->stencilRect().contains(at)) return true;
    for (int i = 0; i < kPairs; ++i) {
        Sprite* animal = _hewan[i];
        if (!animal || !animal->isVisible() || !animal->boundingBox().contains(at)) continue;
        _dragging = true;
        _dragged->setSpriteFrame(animal->spriteFrame());
        _dragged->setPictureName(animal->pictureName());
        _dragged->setTag(animal->tag());
        _dragged->setLocalZOrder(99);
        _dragged->setScale(1.0f);
        _dragged->setPosition(at);
        _dragged->setVisible(true);
        _draggedIndex = i;
        animal->setVisible(false);
        LumoAudio::playEffect("sfx/touch");
        break;
    }
    return true;
}

void SceneGameMagicPuzzle::onTouchMoved(const Touch& touch) {
    if (_dragging) _dragged->setPosition(convertToNodeSpace(touch.location));
}

void SceneGameMagicPuzzle::onTouchEnded(const Touch& touch) {
    if (_dragging) {
        const Vec2 at = convertToNodeSpace(touch.location);
        Sprite* target = nullptr;
        for (Sprite* s : _siluet) {
            if (s && s->boundingBox().contains(at) && s->tag() == _dragged->tag() && s->position().y >= kLowestDrop) {
                target = s;
                break;
            }
        }
        if (target)
            match(target);
        else
            returnAnimal();
    }
    _dragging = false;
    // A touch that outlives the start of closing must not wake the screen up again.
    if (!_leaving) _freeze = false;
    _dragged->setVisible(false);
    _dragged->setLocalZOrder(2);
}

void SceneGameMagicPuzzle::match(Sprite* silhouette) {
    const int n = silhouette->tag();
    LumoGUI::showPartikel(this, silhouette->position(), 12, {50, 50});
    silhouette->setOpacity(0);
    silhouette->setScale(1.3f);
    LumoRes::initSprite(silhouette, animalPicture(n, 'B'), true);
    silhouette->runAction(together({easeBackInOut(scaleTo(0.3, 1.0f)), fadeIn(0.2)}));
    silhouette->setTag(kMatchedTag);
    for (int i = _draggedIndex + 1; i < kPairs; ++i)
        if (_hewan[i]) _hewan[i]->runAction(moveBy(0.2, {-kRowStep, 0}));
    ++_matches;
    if (_gauge) {
        // A new match takes the gauge over from an animation still running.
        _gauge->stopActionByTag(kGaugeActionTag);
        auto fill = progressTo(0.5, kPointsPerMatch * _matches);
        fill->setTag(kGaugeActionTag);
        _gauge->runAction(fill);
    }
    LumoAudio::playEffect(animalSound(n));
    LumoAudio::playEffect("sfx/star");
}

void SceneGameMagicPuzzle::returnAnimal() {
    LumoAudio::playEffect("sfx/bendabalik");
    Sprite* animal = _hewan[_draggedIndex];
    animal->setVisible(true);
    animal->setScale(0);
    animal->runAction(together({easeBackOut(scaleTo(0.3, 1.0f)), easeSineInOut(jumpBy(0.3, {0, 0}, 10, 1))}));
    LumoAudio::playEffect("sfx/PanelBintang");
}

void SceneGameMagicPuzzle::onKeyPressed(KeyCode key) {
    if (key != KeyCode::Back || _freeze || LumoGUI::anyDialogUp()) return;
    if (_buttonHome) ButtonHomeCallback(*_buttonHome);
}

void SceneGameMagicPuzzle::leave(int target) {
    if (_freeze) return;
    _closingTarget = target;
    playClosing();
    LumoAudio::playEffect("sfx/touch");
}

void SceneGameMagicPuzzle::ButtonHomeCallback(MenuItem&) { leave(TARGET_MENU); }
void SceneGameMagicPuzzle::ButtonBackCallback(MenuItem&) { leave(TARGET_CHOOSER); }

void SceneGameMagicPuzzle::playClosing() {
    _leaving = true;
    beginClosing();
    LumoAudio::stopBackgroundMusic(false);
    afterClosing();
}

void SceneGameMagicPuzzle::afterClosing() {
    switch (_closingTarget) {
        case TARGET_MENU: ScreenTable::go("menu", kFade); break;
        case TARGET_CHOOSER: ScreenTable::go("chooser", kFade); break;
        case TARGET_RESULTS:
            PlayState::current().result.game = GameId(4);
            PlayState::current().result.stars = 5;
            LumoGUI::showDialog(this, "results");
            break;
        default: break;
    }
}

namespace {
const bool registered = ScreenTable::add("puzzle", [] { return SceneGameMagicPuzzle::createScene(); });
const bool listed = GameTable::add({.id = GameId::Puzzle,
                                    .screen = "puzzle",
                                    .chooserSlot = 4,
                                    .labelIn = "Puzzle Ajaib",
                                    .labelEn = "Magic Puzzle",
                                    .endsOnResults = true,
                                    .theme = GameTheme::Game});
}  // namespace
