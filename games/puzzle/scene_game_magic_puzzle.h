// The magic puzzle: a shadow-matching game. Three looping columns of animal silhouettes glide down
// behind their frames; a row of coloured animals lies in the bottom panel. The child drags a coloured
// animal onto the silhouette of the same animal: the silhouette turns coloured with a burst of stars,
// the animal's name is spoken, the rest of the row slides left and the gauge gains three points. A
// wrong drop sends the animal back to its place. Thirty animals are dealt; after the thirtieth match
// the gauge fills to the end and the results dialog opens.
//
// Only one finger acts at a time: the input-freeze flag is held from touch began to touch ended. The
// back key acts as the home button. Main thread.
#pragma once

#include <array>

#include "engine/base/ref.h"
#include "ui/lumo_screen.h"

namespace engine {
class ClipNode;
class MenuItem;
class ProgressBar;
class Scene;
class Sprite;
}  // namespace engine

class SceneGameMagicPuzzle : public LumoScreen {
public:
    enum Target { TARGET_MENU = 0, TARGET_CHOOSER = 1, TARGET_RESULTS = 2 };
    static constexpr int kAnimalKinds = 12;
    static constexpr int kPairs = 30;
    static constexpr int kColumnSize = 10;
    // The tag of a silhouette that has been matched (it can never be matched again).
    static constexpr int kMatchedTag = 100;
    static constexpr float kRowY = 70;
    static constexpr float kRowStep = 170;
    static constexpr float kColumnStep = 145;
    static constexpr float kColumnBottom = 410;
    // A silhouette lower than this lies behind the bottom panel and takes no drop.
    static constexpr float kLowestDrop = 190;
    // Every scroll step moves the columns this far down; a silhouette below kWrapBelow goes back up.
    static constexpr float kScrollStep = 100;
    static constexpr float kScrollInterval = 0.8f;
    static constexpr float kWrapBelow = 100;
    static constexpr float kWrapBy = 1465;
    static constexpr float kPointsPerMatch = 3;
    static constexpr double kFade = 0.5;

    static engine::RefPtr<engine::Scene> createScene() { return LumoScreen::createScene<SceneGameMagicPuzzle>(); }
    static engine::RefPtr<SceneGameMagicPuzzle> create() { return createScreen<SceneGameMagicPuzzle>(); }
    // The name sound of animal n (1 to 12).
    static const char* animalSound(int n);

    bool init();
    void onEnter() override;

    void playOpening();
    void playClosing();
    void afterClosing();
    void unfreeze() { _freeze = false; }
    void generateHewan();
    void moveDown(float dt);
    void checkProgress(float dt);

    virtual void ButtonHomeCallback(engine::MenuItem& button);
    virtual void ButtonBackCallback(engine::MenuItem& button);

    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void onKeyPressed(engine::KeyCode key) override;

    bool isDragging() const { return _dragging; }
    int draggedIndex() const { return _draggedIndex; }
    int matches() const { return _matches; }
    engine::Sprite* silhouette(int i) const { return _siluet[i]; }
    engine::Sprite* animal(int i) const { return _hewan[i]; }
    engine::Sprite* draggedCopy() const { return _dragged; }
    engine::ProgressBar* gauge() const { return _gauge; }
    engine::ClipNode* rowWindow() const { return _clip; }

private:
    void leave(int target);
    // Ends a drop on a matching silhouette.
    void match(engine::Sprite* silhouette);
    // Sends the dragged animal back to its place in the row.
    void returnAnimal();

    bool _dragging = false;
    bool _leaving = false;
    int _draggedIndex = -1;
    int _lastAnimal = -1;
    int _matches = 0;
    std::array<engine::Sprite*, kPairs> _siluet{};
    std::array<engine::Sprite*, kPairs> _hewan{};
    engine::Sprite* _dragged = nullptr;
    engine::ProgressBar* _gauge = nullptr;
    engine::ClipNode* _clip = nullptr;
    engine::MenuItem* _buttonHome = nullptr;
    engine::MenuItem* _buttonBack = nullptr;
};
