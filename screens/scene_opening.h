// The opening animation after the splash: hopping clouds, the mascot and the singer dancing, the five
// brand letters dropping in with particle bursts, the trademark sign, the halo and the name label.
// It lasts 5.2 s and then fades to the main menu; a tap ends it at once. The back key does nothing
// here. The whole layer is moved right by the side margin, so positions are in the 1024 x 768 design
// space. Main thread.
#pragma once

#include <array>
#include <utility>
#include <vector>

#include "engine/action/action.h"
#include "engine/base/ref.h"
#include "ui/lumo_screen.h"

namespace engine {
class Scene;
class Sprite;
}  // namespace engine

class SceneOpening : public LumoScreen {
public:
    static constexpr double kLength = 5.2;
    static constexpr double kFadeToMenu = 0.5;
    static constexpr int kLetters = 5;
    // When each letter ends its drop, seconds after the start.
    static constexpr std::array<double, kLetters> kLetterWaits = {0, 0.1, 0.3, 0.4, 0.6};
    static constexpr double kLetterRise = 3.2, kLetterDrop = 0.5;

    static engine::RefPtr<engine::Scene> createScene() { return LumoScreen::createScene<SceneOpening>(); }
    static engine::RefPtr<SceneOpening> create() { return createScreen<SceneOpening>(); }
    bool init();

    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;

    void playSplashSemba();
    // Ends the opening (once) and fades to the main menu.
    void finish();

    engine::Sprite* letter(int index) const { return _letters[static_cast<size_t>(index)]; }

private:
    void addSprite(engine::RefPtr<engine::Sprite>& out, const char* name, engine::Vec2 at, int z = 0);
    void addCloud(int index, engine::Vec2 at);
    void burst();
    // An element's actions, started together by playSplashSemba.
    void plan(engine::Node* node, engine::RefPtr<engine::Action> action);

    std::array<engine::Sprite*, kLetters> _letters{};
    std::vector<std::pair<engine::Node*, engine::RefPtr<engine::Action>>> _plan;
    bool _finished = false;
};
