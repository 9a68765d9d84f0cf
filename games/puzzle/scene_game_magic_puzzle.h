// The magic puzzle: a shadow-matching game. Three looping columns of animal silhouettes glide down
// behind their frames; a row of coloured animals lies in the bottom panel. The child drags a coloured
// animal onto the silhouette of the same animal: the silhouette turns coloured with a burst of stars,
// the animal's name is spoken, the rest of the row slides left and the gauge gains three points. A
// wrong drop sends the animal back to its place. Thirty animals are dealt; after the thirtieth match
// the gauge fills to the end and the game finishes on the results dialog.
//
// The game stands on the stage; its layout and timings are in scene_game_magic_puzzle_layout.h. The
// animal is carried by the game's drag (games/common/drag.h): picking one up hides it in the row and
// shows the dragged copy under the finger, a drop off its silhouette sends it home to the row; a tap
// on an animal leaves the copy lifted until a tap drops it, on a silhouette or home. Only one
// finger acts at a time: the input-freeze flag is held from touch began to touch ended, so a second
// finger is refused. The back key acts as the home button. Main thread.
#pragma once

#include <array>

#include "engine/base/ref.h"
#include "games/common/game_screen.h"
#include "games/puzzle/scene_game_magic_puzzle_layout.h"

namespace engine {
class ClipNode;
class ProgressBar;
class Scene;
class Sprite;
}  // namespace engine

class SceneGameMagicPuzzle : public GameScreen {
public:
    static constexpr int kAnimalKinds = puzzle_layout::kAnimalKinds;
    static constexpr int kPairs = puzzle_layout::kPairs;
    // The tag of a silhouette that has been matched (it can never be matched again).
    static constexpr int kMatchedTag = 100;
    static_assert(kMatchedTag > kAnimalKinds, "a matched silhouette's tag is no animal's");

    static engine::RefPtr<engine::Scene> createScene() { return LumoScreen::createScene<SceneGameMagicPuzzle>(); }
    static engine::RefPtr<SceneGameMagicPuzzle> create() { return createScreen<SceneGameMagicPuzzle>(); }
    // The name sound of animal n (1 to 12).
    static const char* animalSound(int n);

    bool init();

    void playOpening() override;
    // Deals the thirty pairs: the row of coloured animals and the three columns of silhouettes.
    void dealAnimals();
    // Every scroll interval: the columns start their next step down; the lowest go back up.
    void scrollColumns(float dt);
    // Every frame: once the last match's points show, the gauge tops up and the results follow.
    void checkProgress(float dt);

    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;

    bool isDragging() const { return _drag.isHolding(); }
    const Drag& drag() const { return _drag; }
    int draggedIndex() const { return _draggedIndex; }
    int matches() const { return _matches; }
    engine::Sprite* silhouette(int i) const { return _silhouettes[i]; }
    engine::Sprite* animal(int i) const { return _animals[i]; }
    engine::Sprite* draggedCopy() const { return _dragged; }
    engine::ProgressBar* gauge() const { return _gauge; }
    engine::ClipNode* rowWindow() const { return _clip; }

protected:
    void onBackKey() override { onHomePressed(); }

private:
    // The drag's handlers: the row animal under a touch (world point), seen through the row's window,
    // becomes the dragged copy; a drop on a seen silhouette of the same animal matches it, any other
    // drop sends it home.
    engine::Node* pickAnimal(engine::Vec2 world);
    bool dropOnSilhouette(engine::Vec2 world);
    // The columns glide over the frames, so those pixels are composited again whenever they move: each
    // frame then shows one opaque copy of its picture, stretched once over the background behind it,
    // drawn 1:1 (a stretched picture is filtered at every draw, most of a frame's cost, and the
    // background under an opaque picture is not drawn). False while the pictures are still being
    // decoded.
    bool stretchFrames();
    // Ends a drop on a matching silhouette.
    void match(engine::Sprite* silhouette);
    // Sends the dragged animal back to its place in the row.
    void returnAnimal();

    int _draggedIndex = -1;
    int _lastAnimal = -1;
    int _matches = 0;
    std::array<engine::Sprite*, kPairs> _silhouettes{};
    std::array<engine::Sprite*, kPairs> _animals{};
    engine::Sprite* _dragged = nullptr;
    engine::Sprite* _background = nullptr;
    std::array<engine::Sprite*, puzzle_layout::kColumns> _frames{};
    engine::ProgressBar* _gauge = nullptr;
    engine::ClipNode* _clip = nullptr;
    engine::ClipNode* _columns = nullptr;
};
