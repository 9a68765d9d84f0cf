#include "games/coloring/scene_game_coloring_book_pilih_gambar.h"

#include <cstdio>

#include "audio/lumo_audio.h"
#include "core/global_var.h"
#include "core/lumo_res.h"
#include "core/play_state.h"
#include "engine/action/actions.h"
#include "engine/action/ease.h"
#include "engine/scene/sprite.h"
#include "ui/game_table.h"
#include "ui/screen_table.h"

using namespace engine;

Vec2 SceneGameColoringBookPilihGambar::thumbnailPlace(int n) {
    static constexpr float kX[] = {272, 512, 752};
    return {kX[(n - 1) % 3], n <= 3 ? 470.0f : 260.0f};
}

bool SceneGameColoringBookPilihGambar::init() {
    if (!initScreen("SceneGameColoringBookPilihGambar")) return false;
    const float m = _margin;
    if (auto background = LumoRes::createSprite("Background.png")) {
        background->setPosition(512 + m, 384);
        addChild(background, 0);
    }
    if (auto frame = LumoRes::createSprite("Box.png")) {
        frame->setPosition(512 + m, 384);
        frame->setName("frame");
        _frame = frame.get();
        addChild(frame, 0);
    }
    const char* title = PlayState::current().language != 0 ? "SceneGameColoringBookPilihGambar/EN_TitleSelectImage.png"
                                                           : "SceneGameColoringBookPilihGambar/TitleSelectImage.png";
    if (auto sprite = LumoRes::createSprite(title)) {
        sprite->setPosition(512 + m, 613);
        sprite->setName("title");
        _title = sprite.get();
        addChild(sprite, 0);
    }
    for (int n = 1; n <= 6; ++n) {
        char path[96];
        std::snprintf(path, sizeof path, "gfx/SceneGameColoringBookPilihGambar/Gambar%d.png", n);
        RefPtr<Sprite> thumbnail = Sprite::create(path);
        if (!thumbnail) continue;
        thumbnail->setPosition(thumbnailPlace(n) + Vec2(m, 0));
        thumbnail->setName("picture" + std::to_string(n));
        _thumbnails[size_t(n - 1)] = thumbnail.get();
        addChild(thumbnail, 0);
    }
    if (auto close = LumoRes::createButton("ButtonClose1.png", [this](MenuItem& item) { ButtonCloseCallback(item); })) {
        close->setPosition(890 + m, 633);
        close->setName("close");
        _close = close.get();
        _menu->addChild(close);
    }
    return true;
}

void SceneGameColoringBookPilihGambar::onEnter() {
    LumoScreen::onEnter();
    for (Node* node : {static_cast<Node*>(_close), static_cast<Node*>(_frame), static_cast<Node*>(_title)})
        if (node) node->setScale(0);
    for (Sprite* thumbnail : _thumbnails)
        if (thumbnail) thumbnail->setScale(0);
    enterStage([this] { playOpening(); });
}

void SceneGameColoringBookPilihGambar::playOpening() {
    if (!LumoAudio::isBackgroundMusicPlaying()) LumoAudio::playMainTheme();
    LumoAudio::playEffect("sfx/title_pilih_gambar");
    _freeze = true;
    if (_close) _close->runAction(sequence({delay(0.34), easeBackOut(scaleTo(0.5, 1))}));
    if (_frame) _frame->runAction(easeBackOut(scaleTo(0.5, 1)));
    if (_title) _title->runAction(easeBackOut(scaleTo(0.25, 0.8f)));
    static constexpr double kWaits[] = {0.1, 0.5, 0.2, 0.4, 0.6, 0.3};
    for (size_t i = 0; i < _thumbnails.size(); ++i)
        if (_thumbnails[i]) _thumbnails[i]->runAction(sequence({delay(kWaits[i]), easeBackOut(scaleTo(0.5, 1))}));
    runAction(sequence({delay(0.6), call([this] { afterOpening(); })}));
}

void SceneGameColoringBookPilihGambar::afterOpening() { _freeze = false; }

bool SceneGameColoringBookPilihGambar::onTouchBegan(const Touch& touch) {
    if (_freeze) return false;
    const Vec2 at = convertToNodeSpace(touch.location);
    for (int n = 1; n <= 6; ++n) {
        Sprite* thumbnail = _thumbnails[size_t(n - 1)];
        if (!thumbnail || !thumbnail->boundingBox().contains(at)) continue;
        _freeze = true;
        _closingTarget = TARGET_BOOK;
        PlayState::current().coloringPicture = n;
        thumbnail->runAction(sequence({scaleTo(0.1, 0.9f), scaleTo(0.1, 1), call([this] { playClosing(); })}));
        LumoAudio::playEffect("sfx/touch");
        break;
    }
    return true;
}

void SceneGameColoringBookPilihGambar::onKeyPressed(KeyCode key) {
    if (key == KeyCode::Back && _close) ButtonCloseCallback(*_close);
}

void SceneGameColoringBookPilihGambar::ButtonCloseCallback(MenuItem&) {
    _closingTarget = TARGET_CHOOSER;
    playClosing();
    LumoAudio::playEffect("sfx/touch");
}

void SceneGameColoringBookPilihGambar::playClosing() {
    if (_leaving) return;  // a pick and a close in the same moment leave once
    _leaving = true;
    beginClosing();
    if (_closingTarget == TARGET_BOOK) LumoAudio::stopBackgroundMusic(false);
    afterClosing();
}

void SceneGameColoringBookPilihGambar::afterClosing() {
    ScreenTable::go(_closingTarget == TARGET_BOOK ? "coloring" : "chooser", kFade);
}

namespace {
const bool registered =
    ScreenTable::add("coloring_pick", [] { return SceneGameColoringBookPilihGambar::createScene(); });
const bool listed = GameTable::add({.id = GameId::Coloring,
                                    .screen = "coloring_pick",
                                    .chooserSlot = 1,
                                    .labelIn = "Buku Mewarnai",
                                    .labelEn = "Coloring Books",
                                    .endsOnResults = false,
                                    .theme = GameTheme::Continuing});
}  // namespace
