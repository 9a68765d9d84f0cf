// The memory cards ("Kartu" = card): five levels of 4, 6, 8, 10 and 12 cards. Each level is dealt face
// down, every card is shown for a moment (the preview), then the player turns two cards at a time:
// a pair stays face up with stars and a little celebration, two different cards turn back. A won
// level shows its banner and the next one is dealt; after level 5 the game finishes on the results
// dialog with five stars. Where things lie and how long they take: scene_game_memory_layout.h.
//
// Card i is a child sprite with tag kCardTag + i showing its back by its own picture; its front is two
// children at its centre, the open face (tag 0) and the animal picture (tag 1). Turning a card squeezes
// its width to 0 over 0.2 s, swaps the front, and widens it again over 0.2 s. The deal draws from the
// engine's shared random engine, so a seeded run repeats exactly. Main thread.
#pragma once

#include <array>
#include <functional>

#include "engine/base/ref.h"
#include "games/common/game_screen.h"
#include "games/memory/scene_game_memory_layout.h"

namespace engine {
class Action;
class Scene;
class Sprite;
}  // namespace engine

class SceneGameMemory : public GameScreen {
public:
    enum CardState { CARD_DOWN = 0, CARD_TURNED = 1, CARD_MATCHED = 2 };
    static constexpr int kCardTag = 212;
    // Tags kCardTag to kCardTag + kCardTags - 1 are the cards'; dealing removes whatever carries one.
    static constexpr int kCardTags = 18;
    static constexpr int kFaceTag = 0;
    static constexpr int kPictureTag = 1;
    static_assert(memory_layout::kMaxCards <= kCardTags);

    static engine::RefPtr<engine::Scene> createScene() { return LumoScreen::createScene<SceneGameMemory>(); }
    static engine::RefPtr<SceneGameMemory> create() { return createScreen<SceneGameMemory>(); }
    bool init();
    bool onTouchBegan(const engine::Touch& touch) override;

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
    void playOpening() override;
    // Announces the game and deals the first level.
    void startGame();
    // Deals the level: shuffles the pictures, lays the cards face down and previews them.
    void dealLevel();
    // Fills the picture pool with a random order of all the pictures.
    void shufflePictures();
    // Whether pool entry j holds a picture that another entry already holds (entries not drawn yet
    // hold -1 and match nothing).
    bool isTakenElsewhere(int j) const;
    // Gives the first cardCount/2 pool pictures to two random cards each.
    void assignPicturesToCards();
    // Turns every card up and down again, one after another, and gives input back after it.
    void previewAllCards();
    // Shows the card's front when it shows its back, and its back when it shows its front.
    void toggleCardFront(engine::Node* card);
    void showCardBack(int i);
    // Judges the two turned cards: a pair stays up, two different cards turn back.
    void checkPair();
    bool allCardsMatched() const;
    void levelWon();
    void giveInputBack();
    // Squeezes the card to nothing, runs `atMidpoint`, and widens it back.
    engine::RefPtr<engine::Action> flip(std::function<void()> atMidpoint);

    void playTitleSound();
    void playQuestSound();
    void playCardOpenSound();
    void playCardBackSound();
    void playStarSound();
    void playWinSound();

    bool _touchEnabled = false;
    std::array<int, memory_layout::kPictures> _pool{};
    int _poolSize = memory_layout::kPictures;
    int _cardCount = 0;
    std::array<int, memory_layout::kMaxCards> _cardState{};
    std::array<int, memory_layout::kMaxCards> _cardPicture{};
    int _level = 0;
    int _firstCard = 0, _secondCard = 0;
    int _openCount = 0;
    float _cardScale = 1;
    float _pictureScale = 1;
};
