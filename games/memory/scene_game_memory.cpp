/*
 * Runs a pairs game over several levels. After the opening, each level picks pictures, gives each
 * one to two cards, shows all the cards briefly and then turns them back. Touches then open two
 * cards, which are compared: a pair stays open, other cards turn back, and a complete level leads
 * to the next deal or the results. A card is one index throughout: its place in the picture and
 * state arrays, and its sprite's tag above kCardTag. Delayed actions drive the steps, and
 * _touchEnabled keeps touches out while cards turn.
 */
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
#include "ui/lumo_gui.h"
#include "ui/screen_table.h"

using namespace engine;
using namespace memory_layout;

bool SceneGameMemory::init() {
    if (!initGame(GameId::Memory, "SceneGameMemory")) return false;
    // The pool holds as many slots as there are pictures, so shufflePictures yields an ordering of
    // the whole set. A larger pool could never be filled without repeats, and its redraw loop
    // would not end.
    _poolSize = kPictures;
    if (auto background = LumoRes::createSprite("Background.png")) {
        background->setPosition(kBackgroundAt);
        addChild(background);
    }
    addHomeButton();
    addBackButton();
    return true;
}

void SceneGameMemory::playOpening() {
    _freeze = true;
    playTheme();
    playCornerEntrance();
    runAction(sequence({delay(kStartAfter), call([this] { startGame(); })}));
    playTitleSound();
    _freeze = false;
}

void SceneGameMemory::startGame() {
    playQuestSound();
    _level = 1;
    _touchEnabled = false;
    runAction(sequence({delay(kDealAfter), call([this] { dealLevel(); })}));
}

// Null when the card's sprite could not be created, so callers check before use.
Sprite* SceneGameMemory::card(int i) const { return dynamic_cast<Sprite*>(childByTag(kCardTag + i)); }

// The level counts from 1, and a level outside the table deals nothing. The counts and scales are
// set first because the picture assignment and the flips read them.
void SceneGameMemory::dealLevel() {
    if (_level < 1 || _level > kLevelCount) return;
    const Level& layout = kLevels[_level - 1];
    _cardCount = layout.cards;
    _cardScale = layout.cardScale;
    _pictureScale = layout.pictureScale;
    shufflePictures();
    assignPicturesToCards();
    // Clears the whole tag range, not just the new count, since the last level may have had more
    // cards. The inner loop repeats because childByTag hands back one child at a time.
    for (int tag = kCardTag; tag < kCardTag + kCardTags; ++tag)
        while (Node* old = childByTag(tag)) old->removeFromParent(true);
    // Two rows share the same column positions: with 6 cards there are 3 columns, and card 4
    // stands at columns[1] in the bottom row.
    const int columns = _cardCount / 2;
    for (int i = 0; i < _cardCount; ++i) {
        _cardState[static_cast<size_t>(i)] = CARD_DOWN;
        auto sprite = LumoRes::createSprite("SceneGameMemory/KartuTutup.png");
        if (!sprite) continue;
        sprite->setPosition(layout.columns[i % columns], i < columns ? layout.top : layout.bottom);
        sprite->setScale(_cardScale);
        addChild(sprite, 0, kCardTag + i);
    }
    _openCount = 0;
    previewAllCards();
}

// Empty slots hold -1, which no draw produces, so they never count as a repeat.
bool SceneGameMemory::isTakenElsewhere(int j) const {
    for (int k = 0; k < _poolSize; ++k)
        if (k != j && _pool[static_cast<size_t>(k)] == _pool[static_cast<size_t>(j)]) return true;
    return false;
}

void SceneGameMemory::shufflePictures() {
    // Redrawn until new: the same draws in the same order as ever, so a seeded run deals the same cards.
    _pool.fill(-1);
    for (int j = 0; j < _poolSize; ++j) {
        do { _pool[static_cast<size_t>(j)] = GlobalVar::getRandom(0, kPictures - 1); } while (isTakenElsewhere(j));
    }
}

// Uses the first half-count of pool entries, which are distinct, so exactly two cards share each
// picture. Each assignment marks its card as taken before the next draw. With 6 cards, three
// rounds fill all six; an odd count would leave one card at -1.
void SceneGameMemory::assignPicturesToCards() {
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

// Narrows the card to zero width and widens it again at constant height. The callback runs while
// the card has no width, so the change of face is not seen. _cardScale is read when the action is
// built.
RefPtr<Action> SceneGameMemory::flip(std::function<void()> atMidpoint) {
    return sequence(
        {scaleTo(kHalfFlip, 0, _cardScale), call(std::move(atMidpoint)), scaleTo(kHalfFlip, _cardScale, _cardScale)});
}

// Input returns kPreviewInputBack after the preview starts, whatever the cards are doing, so that
// time has to be kept in step with the stagger, flip and shown times.
void SceneGameMemory::previewAllCards() {
    _touchEnabled = false;
    for (int i = 0; i < _cardCount; ++i) {
        Sprite* c = card(i);
        if (c) {
            // The same callback serves both flips: the first finds a bare card and adds the face,
            // the second finds children and removes them.
            auto turn = [this, c] {
                playCardOpenSound();
                toggleCardFront(c);
            };
            // Multiplying before dividing matters: i / _cardCount alone is integer division and
            // gives 0 for each card. Of 4 cards, the last starts after three quarters of the
            // stagger.
            c->runAction(
                sequence({delay(kPreviewStagger * i / _cardCount), flip(turn), delay(kPreviewShown), flip(turn)}));
        }
        // One wait per card, all started together: input comes back once.
        runAction(sequence({delay(kPreviewInputBack), call([this] { giveInputBack(); })}));
    }
}

// The card's children are the only record of which side shows: none means the back.
void SceneGameMemory::toggleCardFront(Node* card) {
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
    // Picture files count from 1, so index 0 loads 1.png.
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

// Unlike the toggle, this ends on the back whichever side was showing.
void SceneGameMemory::showCardBack(int i) {
    if (Sprite* c = card(i)) c->removeAllChildren(true);
}

bool SceneGameMemory::onTouchBegan(const Touch& touch) {
    if (_freeze) return false;
    if (!_touchEnabled || _openCount >= 2) return true;
    const Vec2 at = stagePoint(touch);
    for (int i = 0; i < _cardCount; ++i) {
        Sprite* c = card(i);
        // The state changes at the touch, not when the flip ends, so a second tap on a turning
        // card is skipped.
        if (!c || _cardState[static_cast<size_t>(i)] != CARD_DOWN || !c->boundingBox().contains(at)) continue;
        auto front = [this, c] { toggleCardFront(c); };
        if (_openCount == 0) {
            _firstCard = i;
            _openCount = 1;
            _cardState[static_cast<size_t>(i)] = CARD_TURNED;
            c->runAction(sequence({call([this] { playCardOpenSound(); }), flip(front)}));
        } else if (i != _firstCard) {
            _secondCard = i;
            _openCount = 2;
            _cardState[static_cast<size_t>(i)] = CARD_TURNED;
            // checkPair resets _openCount before unmatched cards have turned back, so this flag is
            // what blocks a third card meanwhile.
            _touchEnabled = false;
            c->runAction(sequence({call([this] { playCardOpenSound(); }), flip(front), delay(kJudgeAfter),
                                   call([this] { checkPair(); })}));
        }
        break;
    }
    return true;
}

void SceneGameMemory::checkPair() {
    _openCount = 0;
    Sprite* first = card(_firstCard);
    Sprite* second = card(_secondCard);
    if (_cardPicture[static_cast<size_t>(_firstCard)] == _cardPicture[static_cast<size_t>(_secondCard)]) {
        playStarSound();
        // One draw for the pair, so both pictures celebrate the same way.
        const int celebration = GlobalVar::getRandom(1, 2);
        for (Sprite* c : {first, second}) {
            if (!c) continue;
            LumoGUI::showPartikel(this, c->position(), kBurstParticles, kBurstSpread);
            Node* picture = c->childByTag(kPictureTag);
            if (!picture) continue;
            if (celebration == 1)
                picture->runAction(easeSineInOut(jumpBy(kCelebration, {0, 0}, kJumpHeight, kJumps)));
            else
                picture->runAction(easeBackInOut(rotateYBy(kCelebration, kTurnDegrees)));
        }
        _cardState[static_cast<size_t>(_firstCard)] = CARD_MATCHED;
        _cardState[static_cast<size_t>(_secondCard)] = CARD_MATCHED;
        // After the last pair input stays off; the next level's preview gives it back.
        if (allCardsMatched())
            levelWon();
        else
            runAction(sequence({delay(kMatchRest), delay(kMatchRestMore), call([this] { giveInputBack(); })}));
        return;
    }
    _cardState[static_cast<size_t>(_firstCard)] = CARD_DOWN;
    _cardState[static_cast<size_t>(_secondCard)] = CARD_DOWN;
    // Copied because the flips call back later, when a new touch may have changed the members:
    // without a second sprite, input returns at once.
    const int firstCard = _firstCard, secondCard = _secondCard;
    if (first)
        first->runAction(
            sequence({call([this] { playCardBackSound(); }), flip([this, firstCard] { showCardBack(firstCard); })}));
    // Only the second card's sequence returns input, after its full turn.
    if (second)
        second->runAction(
            sequence({flip([this, secondCard] { showCardBack(secondCard); }), call([this] { giveInputBack(); })}));
    else
        giveInputBack();
}

bool SceneGameMemory::allCardsMatched() const {
    for (int i = 0; i < _cardCount; ++i)
        if (_cardState[static_cast<size_t>(i)] != CARD_MATCHED) return false;
    return true;
}

void SceneGameMemory::levelWon() {
    playWinSound();
    char path[64];
    std::snprintf(path, sizeof path, "gfx/SceneGameMemory/%sTextWin%d.png",
                  PlayState::current().isEnglish() ? "EN_" : "", _level);
    // The sound and banner path above need the level just won, while dealLevel needs the next one.
    // If kLevelCount were 3, winning level 2 would deal level 3, and winning level 3 would finish
    // the game.
    const int won = _level;
    ++_level;
    // The banner grows and fades; the game goes on after it even without its picture.
    if (auto banner = Sprite::create(path)) {
        banner->setPosition(kBannerAt);
        banner->setScale(0);
        banner->setName("winBanner");
        banner->runAction(sequence({easeBackOut(scaleTo(kBannerGrow, 1.0f)), fadeOut(kBannerFade), removeSelf(true)}));
        addChild(banner, 1);
    } else {
        log("SceneGameMemory", "HILANG %s", path);
    }
    runAction(sequence({delay(kBannerGrow + kBannerFade), call([this, won] {
                            if (won < kLevelCount) {
                                dealLevel();
                                return;
                            }
                            _level = 0;
                            finish(5);
                        })}));
}

void SceneGameMemory::giveInputBack() {
    _touchEnabled = true;
    _freeze = false;
}

void SceneGameMemory::playTitleSound() { LumoAudio::playEffect("sfx/title_bermain3"); }
void SceneGameMemory::playQuestSound() { LumoAudio::playEffect("sfx/quest_game_memory"); }
// Cards still turning as the game leaves turn on in silence.
void SceneGameMemory::playCardOpenSound() {
    if (!hasEnded()) LumoAudio::playEffect("sfx/kartu_open");
}
void SceneGameMemory::playCardBackSound() { LumoAudio::playEffect("sfx/kartu_back"); }
void SceneGameMemory::playStarSound() { LumoAudio::playEffect("sfx/star"); }
void SceneGameMemory::playWinSound() {
    char name[16];
    std::snprintf(name, sizeof name, "sfx/win%d", _level);
    LumoAudio::playEffect(name);
}

namespace {
// Initialising this constant performs the registration, so the game is listed without a call from
// elsewhere.
const bool listed = GameTable::add({GameId::Memory, "memory", 3, "Tebak Gambar", "Memory Game", true, GameTheme::Game},
                                   [] { return SceneGameMemory::createScene(); });
}  // namespace
