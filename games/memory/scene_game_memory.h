// The memory cards ("Kartu" = card): five levels of 4, 6, 8, 10 and 12 cards. Each level is dealt face
// down, every card is shown for a moment (the preview), then the player turns two cards at a time:
// a pair stays face up with stars and a little celebration, two different cards turn back. A won
// level shows its banner and the next one is dealt; after level 5 the results dialog comes up with
// five stars (PlayState::current().result.game = GameId(1)).
//
// Card i is a child sprite with tag kCardTag + i showing its back by its own picture; its front is two
// children at its centre, the open face (tag 0) and the animal picture (tag 1). Turning a card squeezes
// its width to 0 over 0.2 s, swaps the front, and widens it again over 0.2 s. The deal draws from the
// engine's shared random engine, so a seeded run repeats exactly. Main thread.
#pragma once

#include <array>
#include <functional>

#include "engine/base/ref.h"
#include "ui/lumo_screen.h"

namespace engine {
class Action;
class Button;
class MenuItem;
class Scene;
class Sprite;
}  // namespace engine

class SceneGameMemory : public LumoScreen {
public:
    enum Target { TARGET_MENU = 0, TARGET_CHOOSER = 1, TARGET_RESULTS = 2 };
    enum CardState { CARD_DOWN = 0, CARD_TURNED = 1, CARD_MATCHED = 2 };
    static constexpr int kCardTag = 212;
    static constexpr int kCardTags = 18;
    static constexpr int kMaxCards = 12;
    static constexpr int kPictures = 16;
    static constexpr int kLevels = 5;
    static constexpr int kFaceTag = 0;
    static constexpr int kPictureTag = 1;
    static constexpr double kHalfFlip = 0.2;
    static constexpr double kFade = 0.5;

    static engine::RefPtr<engine::Scene> createScene() { return LumoScreen::createScene<SceneGameMemory>(); }
    static engine::RefPtr<SceneGameMemory> create() { return createScreen<SceneGameMemory>(); }
    bool init();
    void onEnter() override;

    void playOpening();
    void afterOpening() { _freeze = false; }
    void playClosing();
    void afterClosing();
    void unfreeze() { _freeze = false; }
    virtual void ButtonHomeCallback(engine::MenuItem& button);
    virtual void ButtonBackCallback(engine::MenuItem& button);

    void start();
    void resetPlay();
    void randomGambar();
    void randomPosisi();
    bool isBeda(int j) const;
    void bukaSemua();
    void pasangGambarWithParam(engine::Node* card);
    void cekKartu();
    bool cekMenang() const;
    void hapusGambar1();
    void hapusGambar2();
    void bKartuFinish();

    void sTitle();
    void sQuest();
    void sKartuOpen();
    void sKartuBack();
    void sBintang();
    void sWin();

    bool onTouchBegan(const engine::Touch& touch) override;
    void onKeyPressed(engine::KeyCode key) override;

    // Read by tests and tools.
    int level() const { return _level; }
    int cardCount() const { return _cardCount; }
    int cardState(int i) const { return _cardState[static_cast<size_t>(i)]; }
    int cardPicture(int i) const { return _cardPicture[static_cast<size_t>(i)]; }
    int openCount() const { return _openCount; }
    bool touchEnabled() const { return _touchEnabled; }
    float cardScale() const { return _cardScale; }
    engine::Sprite* card(int i) const;

private:
    void levelWon();
    void leave(int target);
    // Squeezes the card to nothing, runs `atMidpoint`, and widens it back.
    engine::RefPtr<engine::Action> flip(std::function<void()> atMidpoint);

    bool _touchEnabled = false;
    std::array<int, kPictures> _pool{};
    int _poolSize = kPictures;
    int _cardCount = 0;
    std::array<int, kMaxCards> _cardState{};
    std::array<int, kMaxCards> _cardPicture{};
    int _level = 0;
    int _firstCard = 0, _secondCard = 0;
    int _openCount = 0;
    float _cardScale = 1;
    float _pictureScale = 1;
    engine::Button* _buttonHome = nullptr;
    engine::Button* _buttonBack = nullptr;
};
