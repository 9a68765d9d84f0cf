#include "games/memory/scene_game_memory.h"

#include <cstdio>
#include <string>

#include "audio/lumo_audio.h"
#include "core/global_var.h"
#include "core/lumo_res.h"
#include "engine/action/actions.h"
#include "engine/action/ease.h"
#include "engine/base/log.h"
#include "engine/scene/sprite.h"
#include "ui/game_table.h"
#include "ui/lumo_gui.h"
#include "ui/screen_table.h"

using namespace engine;

namespace {
struct Layout {
    int cards;
    float columns[6];
    float top, bottom;
    float cardScale, pictureScale;
};
// Cards are numbered row by row, top row first, left to right; x before the side margin.
constexpr Layout kLayouts[SceneGameMemory::kLevels] = {
    {4, {337, 687}, 524, 204, 0.9f, 1.0f},
    {6, {270, 512, 754}, 524, 204, 0.9f, 1.0f},
    {8, {202, 412, 622, 832}, 438, 184, 0.7f, 1.1f},
    {10, {131, 320, 509, 698, 887}, 443, 213, 0.6f, 1.1f},
    {12, {98, 265, 432, 599, 766, 933}, 446, 236, 0.6f, 1.0f},
};
constexpr Vec2 kHomeAt{70, 700};
constexpr float kBackX = 954;
constexpr float kButtonsY = 700;
}  // namespace

bool SceneGameMemory::init() {
    if (!initScreen("SceneGameMemory")) return false;
    const float m = _margin;
    _poolSize = kPictures;
    if (auto background = LumoRes::createSprite("Background.png")) {
        background->setPosition(512 + m, 384);
        addChild(background);
    }
    if (auto home = LumoRes::createButton("ButtonHome1.png", [this](MenuItem& b) { ButtonHomeCallback(b); })) {
        home->setPosition(kHomeAt);
        home->setName("home");
        _buttonHome = home.get();
        _menu->addChild(home);
    }
    if (auto back = LumoRes::createButton("ButtonBack1.png", [this](MenuItem& b) { ButtonBackCallback(b); })) {
        back->setPosition(kBackX + 2 * m, kButtonsY);
        back->setName("back");
        _buttonBack = back.get();
        _menu->addChild(back);
    }
    return true;
}

void SceneGameMemory::onEnter() {
    LumoScreen::onEnter();
    if (_buttonHome) _buttonHome->setPosition(-80, 850);
    if (_buttonBack) _buttonBack->setPosition(1104 + 2 * _margin, 850);
    enterStage([this] { playOpening(); });
}

void SceneGameMemory::playOpening() {
    _freeze = true;
    LumoAudio::playGameTheme();
    if (_buttonHome) _buttonHome->runAction(sequence({delay(0.5), easeBackOut(moveTo(0.5, kHomeAt))}));
    if (_buttonBack)
        _buttonBack->runAction(sequence({delay(0.5), easeBackOut(moveTo(0.5, {kBackX + 2 * _margin, kButtonsY}))}));
    runAction(sequence({delay(1.02), call([this] { start(); })}));
    sTitle();
    _freeze = false;
}

void SceneGameMemory::start() {
    sQuest();
    _level = 1;
    _touchEnabled = false;
    runAction(sequence({delay(1.0), call([this] { resetPlay(); })}));
}

Sprite* SceneGameMemory::card(int i) const { return dynamic_cast<Sprite*>(childByTag(kCardTag + i)); }

void SceneGameMemory::resetPlay() {
    if (_level < 1 || _level > kLevels) return;
    const Layout& layout = kLayouts[_level - 1];
    _cardCount = layout.cards;
    _cardScale = layout.cardScale;
    _pictureScale = layout.pictureScale;
    randomGambar();
    randomPosisi();
    for (int tag = kCardTag; tag < kCardTag + kCardTags; ++tag)
        while (Node* old = childByTag(tag)) old->removeFromParent(true);
    const int columns = _cardCount / 2;
    for (int i = 0; i < _cardCount; ++i) {
        _cardState[static_cast<size_t>(i)] = CARD_DOWN;
        auto sprite = LumoRes::createSprite("SceneGameMemory/KartuTutup.png");
        if (!sprite) continue;
        sprite->setPosition(layout.columns[i % columns] + _margin, i < columns ? layout.top : layout.bottom);
        sprite->setScale(_cardScale);
        addChild(sprite, 0, kCardTag + i);
    }
    _openCount = 0;
    bukaSemua();
}

bool SceneGameMemory::isBeda(int j) const {
    for (int k = 0; k < _poolSize; ++k)
        if (k != j && _pool[static_cast<size_t>(k)] == _pool[static_cast<size_t>(j)]) return true;
    return false;
}

void SceneGameMemory::randomGambar() {
    _pool.fill(-1);
    for (int j = 0; j < _poolSize; ++j) {
        do { _pool[static_cast<size_t>(j)] = GlobalVar::getRandom(0, kPictures - 1); } while (isBeda(j));
    }
}

void SceneGameMemory::randomPosisi() {
    _cardPicture.fill(-1);
    auto freeCard = [this] {
        int i;
        do { i = GlobalVar::getRandom(0, _cardCount - 1); } while (_cardPicture[static_cast<size_t>(i)] != -1);
        return i;
    };
    for (int j = 0; j < _cardCount / 2; ++j) {
        _cardPicture[static_cast<size_t>(freeCard())] = _pool[static_cast<size_t>(j)];
        _cardPicture[static_cast<size_t>(freeCard())] = _pool[static_cast<size_t>(j)];
    }
}

RefPtr<Action> SceneGameMemory::flip(std::function<void()> atMidpoint) {
    return sequence(
        {scaleTo(kHalfFlip, 0, _cardScale), call(std::move(atMidpoint)), scaleTo(kHalfFlip, _cardScale, _cardScale)});
}

void SceneGameMemory::bukaSemua() {
    _touchEnabled = false;
    for (int i = 0; i < _cardCount; ++i) {
        Sprite* c = card(i);
        if (c) {
            auto turn = [this, c] {
                sKartuOpen();
                pasangGambarWithParam(c);
            };
            c->runAction(sequence({delay(static_cast<double>(i) / _cardCount), flip(turn), delay(2.0), flip(turn)}));
        }
        runAction(sequence({delay(3.0), call([this] { bKartuFinish(); })}));
    }
}

void SceneGameMemory::pasangGambarWithParam(Node* card) {
    if (!card) return;
    if (!card->children().empty()) {
        card->removeAllChildren(true);
        return;
    }
    const Vec2 centre{card->contentSize().width / 2, card->contentSize().height / 2};
    if (auto face = LumoRes::createSprite("SceneGameMemory/KartuBuka.png")) {
        face->setPosition(centre);
        card->addChild(face, 0, kFaceTag);
    }
    const int i = card->tag() - kCardTag;
    if (i < 0 || i >= _cardCount) return;
    const int index = _cardPicture[static_cast<size_t>(i)];
    if (index < 0) return;
    char path[64];
    std::snprintf(path, sizeof path, "gfx/SceneGameMemory/%d.png", index + 1);
    auto picture = Sprite::create(path);
    if (!picture) {
        log("SceneGameMemory", "HILANG %s", path);
        return;
    }
    picture->setPosition(centre);
    picture->setScale(_pictureScale);
    card->addChild(picture, 0, kPictureTag);
}

void SceneGameMemory::hapusGambar1() {
    if (Sprite* c = card(_firstCard)) c->removeAllChildren(true);
}

void SceneGameMemory::hapusGambar2() {
    if (Sprite* c = card(_secondCard)) c->removeAllChildren(true);
}

bool SceneGameMemory::onTouchBegan(const Touch& touch) {
    if (_freeze) return false;
    if (!_touchEnabled || _openCount >= 2) return true;
    const Vec2 at = convertToNodeSpace(touch.location);
    for (int i = 0; i < _cardCount; ++i) {
        Sprite* c = card(i);
        if (!c || _cardState[static_cast<size_t>(i)] != CARD_DOWN || !c->boundingBox().contains(at)) continue;
        auto front = [this, c] { pasangGambarWithParam(c); };
        if (_openCount == 0) {
            _firstCard = i;
            _openCount = 1;
            _cardState[static_cast<size_t>(i)] = CARD_TURNED;
            c->runAction(sequence({call([this] { sKartuOpen(); }), flip(front)}));
        } else if (i != _firstCard) {
            _secondCard = i;
            _openCount = 2;
            _cardState[static_cast<size_t>(i)] = CARD_TURNED;
            _touchEnabled = false;
            c->runAction(
                sequence({call([this] { sKartuOpen(); }), flip(front), delay(0.3), call([this] { cekKartu(); })}));
        }
        break;
    }
    return true;
}

void SceneGameMemory::cekKartu() {
    _openCount = 0;
    Sprite* first = card(_firstCard);
    Sprite* second = card(_secondCard);
    if (_cardPicture[static_cast<size_t>(_firstCard)] == _cardPicture[static_cast<size_t>(_secondCard)]) {
        sBintang();
        const int celebration = GlobalVar::getRandom(1, 2);
        for (Sprite* c : {first, second}) {
            if (!c) continue;
            LumoGUI::showPartikel(this, c->position(), 12, {50, 50});
            Node* picture = c->childByTag(kPictureTag);
            if (!picture) continue;
            if (celebration == 1)
                picture->runAction(easeSineInOut(jumpBy(1.0, {0, 0}, 20, 2)));
            else
                picture->runAction(easeBackInOut(rotateYBy(1.0, 360)));
        }
        _cardState[static_cast<size_t>(_firstCard)] = CARD_MATCHED;
        _cardState[static_cast<size_t>(_secondCard)] = CARD_MATCHED;
        if (cekMenang())
            levelWon();
        else
            runAction(sequence({delay(0.5), delay(0.1), call([this] { bKartuFinish(); })}));
        return;
    }
    _cardState[static_cast<size_t>(_firstCard)] = CARD_DOWN;
    _cardState[static_cast<size_t>(_secondCard)] = CARD_DOWN;
    if (first) first->runAction(sequence({call([this] { sKartuBack(); }), flip([this] { hapusGambar1(); })}));
    if (second)
        second->runAction(sequence({flip([this] { hapusGambar2(); }), call([this] { bKartuFinish(); })}));
    else
        bKartuFinish();
}

bool SceneGameMemory::cekMenang() const {
    for (int i = 0; i < _cardCount; ++i)
        if (_cardState[static_cast<size_t>(i)] != CARD_MATCHED) return false;
    return true;
}

void SceneGameMemory::levelWon() {
    sWin();
    char path[64];
    std::snprintf(path, sizeof path, "gfx/SceneGameMemory/%sTextWin%d.png",
                  PlayState::current().language == LANG_EN ? "EN_" : "", _level);
    const int won = _level;
    ++_level;
    // The banner grows for 1 s and fades for 0.25 s; the game goes on after it even without its picture.
    if (auto banner = Sprite::create(path)) {
        banner->setPosition(512 + _margin, 384);
        banner->setScale(0);
        banner->setName("winBanner");
        banner->runAction(sequence({easeBackOut(scaleTo(1.0, 1.0f)), fadeOut(0.25), removeSelf(true)}));
        addChild(banner, 1);
    } else {
        log("SceneGameMemory", "HILANG %s", path);
    }
    runAction(sequence({delay(1.25), call([this, won] {
                            if (won < kLevels) {
                                resetPlay();
                                return;
                            }
                            _closingTarget = TARGET_RESULTS;
                            _level = 0;
                            playClosing();
                        })}));
}

void SceneGameMemory::bKartuFinish() {
    _touchEnabled = true;
    _freeze = false;
}

void SceneGameMemory::leave(int target) {
    if (_freeze) return;
    _closingTarget = target;
    playClosing();
    LumoAudio::playEffect("sfx/touch");
}

void SceneGameMemory::ButtonHomeCallback(MenuItem&) { leave(TARGET_MENU); }
void SceneGameMemory::ButtonBackCallback(MenuItem&) { leave(TARGET_CHOOSER); }

void SceneGameMemory::playClosing() {
    beginClosing();
    LumoAudio::stopBackgroundMusic(false);
    afterClosing();
}

void SceneGameMemory::afterClosing() {
    switch (_closingTarget) {
        case TARGET_MENU: ScreenTable::go("menu", kFade); break;
        case TARGET_CHOOSER: ScreenTable::go("chooser", kFade); break;
        case TARGET_RESULTS:
            PlayState::current().result.game = GameId(1);
            PlayState::current().result.stars = 5;
            LumoGUI::showDialog(this, "results");
            break;
        default: break;
    }
}

void SceneGameMemory::onKeyPressed(KeyCode key) {
    if (key == KeyCode::Back && _buttonBack) ButtonBackCallback(*_buttonBack);
}

void SceneGameMemory::sTitle() { LumoAudio::playEffect("sfx/title_bermain3"); }
void SceneGameMemory::sQuest() { LumoAudio::playEffect("sfx/quest_game_memory"); }
void SceneGameMemory::sKartuOpen() { LumoAudio::playEffect("sfx/kartu_open"); }
void SceneGameMemory::sKartuBack() { LumoAudio::playEffect("sfx/kartu_back"); }
void SceneGameMemory::sBintang() { LumoAudio::playEffect("sfx/star"); }
void SceneGameMemory::sWin() {
    char name[16];
    std::snprintf(name, sizeof name, "sfx/win%d", _level);
    LumoAudio::playEffect(name);
}

namespace {
const bool registered = ScreenTable::add("memory", [] { return SceneGameMemory::createScene(); });
const bool listed = GameTable::add({.id = GameId::Memory,
                                    .screen = "memory",
                                    .chooserSlot = 3,
                                    .labelIn = "Tebak Gambar",
                                    .labelEn = "Memory Game",
                                    .endsOnResults = true,
                                    .theme = GameTheme::Game});
}  // namespace
