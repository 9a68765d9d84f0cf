#include "games/puzzle/scene_game_magic_puzzle.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "audio/lumo_audio.h"
#include "core/global_var.h"
#include "core/lumo_res.h"
#include "engine/action/actions.h"
#include "engine/action/ease.h"
#include "engine/action/progress_actions.h"
#include "engine/scene/clip_node.h"
#include "engine/scene/progress_bar.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/sprite.h"
#include "ui/game_table.h"
#include "ui/lumo_gui.h"
#include "ui/screen_table.h"

using namespace engine;
using namespace puzzle_layout;

namespace {
constexpr int kGaugeActionTag = 7;

std::string animalPicture(int n, char kind) {
    char path[64];
    std::snprintf(path, sizeof path, kAnimalPicture, n, kind);
    return path;
}

// A sprite of an animal's picture; an empty sprite (and the cache's log line) when the picture is
// missing, so the game is still dealt in full.
RefPtr<Sprite> animalSprite(int n, char kind) {
    auto sprite = Sprite::create(animalPicture(n, kind));
    return sprite ? sprite : Sprite::create();
}

// The factor that shrinks a picture into the row's box (never enlarges it).
float rowFit(Size size) {
    // A picture 316 wide and 121 high gives 0.5 and 1, so it is scaled by 0.5 in both directions
    // and keeps its shape. An empty sprite of size 0 takes the factor 1 and is never used as a
    // divisor.
    const float sx = size.width >= kRowFitWidth ? kRowFitWidth / size.width : 1;
    const float sy = size.height >= kRowFitHeight ? kRowFitHeight / size.height : 1;
    return std::min(sx, sy);
}
}  // namespace

// Animal numbers count from 1 and the table from 0. A number outside 1 to 12 yields an empty
// string instead of reading past the table.
const char* SceneGameMagicPuzzle::animalSound(int n) { return n >= 1 && n <= kAnimalKinds ? kAnimalSounds[n - 1] : ""; }

bool SceneGameMagicPuzzle::init() {
    if (!initGame(GameId::Puzzle, "SceneGameMagicPuzzle")) return false;
    // The row and the columns are dealt in the opening and swapped as animals are matched: every
    // animal's two pictures are decoded now, under the fade.
    std::vector<std::string> animals;
    for (int n = 1; n <= kAnimalKinds; ++n)
        for (char kind : {kSilhouetteKind, kColouredKind}) animals.push_back(animalPicture(n, kind));
    holdPictures(animals);

    if (auto background = LumoRes::createSprite("SceneGameMagicPuzzle/Background.png")) {
        background->setPosition(kBackground);
        _background = background.get();
        addChild(background, 0);
    }
    for (int i = 0; i < kColumns; ++i) {
        if (auto frame = LumoRes::createSprite("SceneGameMagicPuzzle/BackgroundSiluet.png")) {
            frame->setPosition(kFrameX[i], kFrameY);
            frame->setScaleY(kFrameScaleY);
            frame->setName("frame");
            _frames[i] = frame.get();
            addChild(frame, 0);
        }
    }
    auto columns = ClipNode::create(kColumnsWindow);
    columns->setName("columns");
    _columns = columns.get();
    addChild(columns, 0);
    // In a window the picture may still be decoding: it is stretched on the first frame it is ready.
    if (!stretchFrames()) schedule([this](float) { stretchFrames(); }, "stretchFrames", 0);
    if (auto panel = LumoRes::createSprite("SceneGameMagicPuzzle/PanelGambarB.png")) {
        panel->setPosition(kPanel);
        addChild(panel, 2);
    }
    if (auto empty = LumoRes::createSprite("SceneGameMagicPuzzle/PengukurKosong.png")) {
        empty->setPosition(kGauge);
        addChild(empty, 2);
    }
    if (auto full = LumoRes::createSprite("SceneGameMagicPuzzle/PengukurPenuh.png")) {
        auto gauge = ProgressBar::create(full);
        gauge->setMidpoint({0, 0});
        gauge->setBarChangeRate({1, 0});
        gauge->setPercentage(0);
        gauge->setPosition(kGauge);
        gauge->setName("gauge");
        _gauge = gauge.get();
        addChild(gauge, 2);
    }
    auto clip = ClipNode::create(kRowWindow);
    clip->setName("row");
    _clip = clip.get();
    addChild(clip, 2);

    auto dragged = Sprite::create();
    dragged->setVisible(false);
    dragged->setName("dragged");
    _dragged = dragged.get();
    addChild(dragged, kRestingZ);

    addHomeButton();
    addBackButton();
    _drag.setHandlers({
        .pick = [this](Vec2 world) { return pickAnimal(world); },
        .dropped = [this](Node&, Vec2 world) { return dropOnSilhouette(world); },
        .goHome = [this](Node&, Vec2) { returnAnimal(); },
        .centreOnFinger = true,
    });
    return true;
}

bool SceneGameMagicPuzzle::stretchFrames() {
    Sprite* first = _frames[0];
    if (!first || !first->texture() || !_background || !_background->texture()) return true;  // nothing to copy
    if (!first->texture()->ready() || !_background->texture()->ready()) return false;
    // The stretched picture with the half pixel its filtering fades out at each edge, over the part of
    // the background it stands on: an opaque copy, which the background need not be drawn under.
    const Size size = first->contentSize();
    const int width = int(size.width) + 2, height = int(size.height * kFrameScaleY) + 2;
    const Vec2 centre{float(width) / 2, float(height) / 2};
    auto picture = Sprite::createWithFrame(first->spriteFrame());
    picture->setScaleY(kFrameScaleY);
    picture->setPosition(centre);
    auto background = Sprite::createWithFrame(_background->spriteFrame());
    for (Sprite* frame : _frames) {
        if (!frame) continue;
        auto stretched = RenderTexture::create(width, height);
        background->setPosition(centre + _background->position() - frame->position());
        stretched->begin();
        stretched->drawNode(*background);
        stretched->drawNode(*picture);
        stretched->end();
        frame->setSpriteFrame(SpriteFrame::create(stretched->texture()));
        frame->setScaleY(1);
    }
    unschedule("stretchFrames");
    return true;
}

void SceneGameMagicPuzzle::playOpening() {
    _freeze = true;
    playTheme();
    LumoAudio::playEffect("sfx/title_bermain5");
    playCornerEntrance();
    schedule([this](float dt) { scrollColumns(dt); }, "scrollColumns", kScrollInterval);
    schedule([this](float dt) { checkProgress(dt); }, "checkProgress", 1.0f / 60);
    dealAnimals();
    _freeze = false;
}

void SceneGameMagicPuzzle::dealAnimals() {
    for (int i = 0; i < kPairs; ++i) {
        // Two pairs in a row never show the same animal.
        int n = GlobalVar::getRandom(1, kAnimalKinds);
        while (n == _lastAnimal) n = GlobalVar::getRandom(1, kAnimalKinds);

        auto silhouette = animalSprite(n, kSilhouetteKind);
        silhouette->setTag(n);
        _silhouettes[i] = silhouette.get();
        _columns->addChild(silhouette);

        auto animal = animalSprite(n, kColouredKind);
        animal->setTag(n);
        animal->setAnchorPoint({0.5f, 0.5f});
        animal->setPosition(kRowX + kRowStep * i, kRowY);
        animal->setScale(0);
        animal->runAction(
            sequence({delay(kRowPopInWait), easeBackOut(scaleTo(kRowPopIn, rowFit(animal->contentSize())))}));
        _animals[i] = animal.get();
        _clip->addChild(animal);

        _lastAnimal = n;
    }
    for (int i = 0; i < kPairs; ++i)
        _silhouettes[i]->setPosition(kColumnX[i / kColumnSize], kColumnBottom + kColumnStep * (i % kColumnSize));
}

void SceneGameMagicPuzzle::scrollColumns(float) {
    for (Sprite* s : _silhouettes) {
        if (!s) continue;
        s->runAction(easeSteps(moveBy(kScrollInterval, {0, -kScrollStep}), kScrollJumps));
        if (s->position().y < kWrapBelow) {
            s->setVisible(false);
            s->setPosition(s->position() + Vec2(0, kWrapBy));
            s->setVisible(true);
        }
    }
}

void SceneGameMagicPuzzle::checkProgress(float) {
    constexpr float kLastPoints = kPointsPerMatch * kPairs;
    if (!_gauge || _gauge->percentage() != kLastPoints) return;
    _gauge->stopActionByTag(kGaugeActionTag);
    _gauge->runAction(progressFromTo(kGaugeTopUp, kLastPoints, kGaugeFull));
    unschedule("checkProgress");
    runAction(sequence({delay(kResultsWait), call([this] { finish(); })}));
}

bool SceneGameMagicPuzzle::onTouchBegan(const Touch& touch) {
    if (_freeze) return false;
    // The whole touch holds the flag: a second finger is refused until this one lifts.
    _freeze = true;
    _drag.press(touch);
    return true;
}

Node* SceneGameMagicPuzzle::pickAnimal(Vec2 world) {
    // Animals the clipping window hides cannot be picked up.
    const std::optional<Vec2> inWindow = _clip->touchPoint(world);
    if (!inWindow || !_clip->stencilRect().contains(*inWindow)) return nullptr;
    for (int i = 0; i < kPairs; ++i) {
        Sprite* animal = _animals[i];
        if (!animal || !animal->takesTouchAt(world)) continue;
        _dragged->setSpriteFrame(animal->spriteFrame());
        _dragged->setPictureName(animal->pictureName());
        _dragged->setTag(animal->tag());
        _dragged->setLocalZOrder(kDraggedZ);
        _dragged->setScale(1.0f);
        _dragged->setVisible(true);
        _draggedIndex = i;
        animal->setVisible(false);
        LumoAudio::playEffect("sfx/touch");
        return _dragged;
    }
    return nullptr;
}

void SceneGameMagicPuzzle::onTouchMoved(const Touch& touch) { _drag.move(touch); }

void SceneGameMagicPuzzle::onTouchEnded(const Touch& touch) {
    _drag.lift(touch);
    // A touch that outlives the end of the game must not wake the screen up again.
    if (!hasEnded()) _freeze = false;
    // An animal lifted by a tap stays shown until the next tap drops it.
    if (_drag.isWaiting()) return;
    _dragged->setVisible(false);
    _dragged->setLocalZOrder(kRestingZ);
}

bool SceneGameMagicPuzzle::dropOnSilhouette(Vec2 world) {
    for (Sprite* s : _silhouettes) {
        if (s && s->takesTouchAt(world) && s->tag() == _dragged->tag() && s->position().y >= kLowestDrop) {
            match(s);
            return true;
        }
    }
    return false;
}

void SceneGameMagicPuzzle::match(Sprite* silhouette) {
    const int n = silhouette->tag();
    LumoGUI::showPartikel(this, silhouette->position(), kBurstParticles, kBurstSpread);
    silhouette->setOpacity(0);
    silhouette->setScale(kMatchScale);
    LumoRes::initSprite(silhouette, animalPicture(n, kColouredKind), true);
    silhouette->runAction(together({easeBackInOut(scaleTo(kMatchSettle, 1.0f)), fadeIn(kMatchFadeIn)}));
    silhouette->setTag(kMatchedTag);
    for (int i = _draggedIndex + 1; i < kPairs; ++i)
        if (_animals[i]) _animals[i]->runAction(moveBy(kRowSlide, {-kRowStep, 0}));
    ++_matches;
    if (_gauge) {
        // A new match takes the gauge over from an animation still running.
        _gauge->stopActionByTag(kGaugeActionTag);
        auto fill = progressTo(kGaugeFill, kPointsPerMatch * _matches);
        fill->setTag(kGaugeActionTag);
        _gauge->runAction(fill);
    }
    LumoAudio::playEffect(animalSound(n));
    LumoAudio::playEffect("sfx/star");
}

void SceneGameMagicPuzzle::returnAnimal() {
    LumoAudio::playEffect("sfx/bendabalik");
    _dragged->setVisible(false);  // also when the drag is cancelled with the finger still down
    Sprite* animal = _animals[_draggedIndex];
    animal->setVisible(true);
    animal->setScale(0);
    animal->runAction(
        together({easeBackOut(scaleTo(kReturn, 1.0f)), easeSineInOut(jumpBy(kReturn, {0, 0}, kReturnJump, 1))}));
    LumoAudio::playEffect("sfx/PanelBintang");
}

namespace {
const bool listed = GameTable::add({GameId::Puzzle, "puzzle", 4, "Puzzle Ajaib", "Magic Puzzle", true, GameTheme::Game},
                                   [] { return SceneGameMagicPuzzle::createScene(); });
}  // namespace
