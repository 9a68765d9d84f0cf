// The animal day care: a pig, a horse or a cow (in turn, one per game) stands covered in fifteen dirt
// spots, and the child washes it stage by stage with the tools of the panel on the left:
//
//   dirt --soap--> foam --shower--> water drops --towel--> dry, ten fur tufts stand up
//   --fur brush (once the teeth are brushed too)--> results dialog with five stars.
//
// Tooth brushing is a side trip to the "toothbrush" screen, open whenever the panel shows; that screen
// comes back by rebuilding this one, so everything that must survive the trip lives in the play state
// (PlayState's dayCare: the animal and the stage flags) and creation restores the finished stages from
// it. The day care and the tooth brushing are one game (GameId::DayCare) whose theme keeps playing
// from one screen to the other; the results come with the main theme under them.
//
// Every dirt spot, foam, drop and tuft carries its state in its tag (1 = still to work on, 0 = done)
// and its progress in its opacity, changed in fixed 8-bit steps per move of the finger that holds the
// tool (the game's one drag; a tool lifted by a tap works under the finger held down next, and waits
// without its sound). The tool buttons are plain sprites hit-tested here, like the tools and the dirt
// spots under the soap, by the engine's touch rule (Node::takesTouchAt: what is hidden or squashed
// flat takes no touch); their colour tells their state (grey, unlocked, own). Positions and timings:
// scene_game_day_care_layout.h. Main thread.
#pragma once

#include <array>

#include "engine/base/ref.h"
#include "games/common/game_screen.h"
#include "games/daycare/scene_game_day_care_layout.h"

namespace engine {
class Scene;
class Sprite;
}  // namespace engine

class SceneGameDayCare : public GameScreen {
public:
    static constexpr int kSpots = daycare_layout::kSpots;
    static constexpr int kTufts = daycare_layout::kTufts;
    static constexpr int kSprayTag = 1;
    static constexpr int kInviteTag = 2;  // the soap button's pulse before its first press
    static constexpr engine::Color3B kGrey = daycare_layout::kGrey;
    static constexpr engine::Color3B kUnlocked = daycare_layout::kUnlocked;

    static engine::RefPtr<engine::Scene> createScene() { return LumoScreen::createScene<SceneGameDayCare>(); }
    static engine::RefPtr<SceneGameDayCare> create() { return createScreen<SceneGameDayCare>(); }
    bool init();

    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;

    // Read by tests and benchmarks.
    engine::Sprite* dirt(int i) const { return _dirt[i]; }
    engine::Sprite* foam(int i) const { return _foam[i]; }
    engine::Sprite* drop(int i) const { return _drop[i]; }
    engine::Sprite* tuft(int i) const { return _tuft[i]; }
    engine::Sprite* animal() const { return _animal; }
    engine::Sprite* soap() const { return _soap; }
    engine::Sprite* shower() const { return _shower; }
    engine::Sprite* towel() const { return _towel; }
    engine::Sprite* furBrush() const { return _furBrush; }
    engine::Sprite* soapButton() const { return _buttonSoap; }
    engine::Sprite* teethButton() const { return _buttonTeeth; }
    engine::Sprite* towelButton() const { return _buttonTowel; }
    engine::Sprite* furBrushButton() const { return _buttonFurBrush; }
    bool panelShown() const { return _panelShown; }
    // The soap button pulses to invite the first touch.
    bool soapButtonInvites() const;
    // The tool in the child's hand, or null.
    engine::Sprite* toolInHand() const;
    int clearedCount() const { return _cleared; }
    bool bubbling() const { return _bubbles; }
    // Where the shower sprays now, in stage coordinates.
    engine::Rect sprayRect() const;

protected:
    void onLeaving(const std::string& screen) override;
    void onFinishing() override;

private:
    void playOpening() override;
    void placeDirtSpots(int animal);
    void placeTufts(int animal);
    void togglePanel();
    void inviteFirstTouch();
    void unlockFurBrushWhenReady();
    void takeTool(engine::Sprite* tool);

    engine::Sprite* toolAt(engine::Vec2 world) const;
    void liftTool(engine::Sprite& tool);
    void moveTool(engine::Sprite& tool, engine::Vec2 world);
    void releaseTool(engine::Sprite& tool, engine::Vec2 home);
    void stopToolSound();
    void washSpot(engine::Sprite& tool, int spot);
    // A stage is done: the finger lets go of the tool (it goes home by itself), the game freezes while
    // it does, the tool's sound stops and the animal answers. Answers the tool's home.
    engine::Vec2 closeStage();
    void endStage(engine::Sprite& tool);
    void combTuft(int tuft);
    void releaseBubble();
    void stopBubbles() { _bubbles = false; }

    std::array<engine::Sprite*, kSpots> _drop{};
    std::array<engine::Sprite*, kSpots> _dirt{};
    std::array<engine::Sprite*, kSpots> _foam{};
    std::array<engine::Sprite*, kTufts> _tuft{};
    engine::Sprite* _background = nullptr;
    engine::Sprite* _animal = nullptr;
    engine::Sprite* _panel = nullptr;
    engine::Sprite* _buttonSoap = nullptr;
    engine::Sprite* _buttonTeeth = nullptr;
    engine::Sprite* _buttonTowel = nullptr;
    engine::Sprite* _buttonFurBrush = nullptr;
    engine::Sprite* _soap = nullptr;
    engine::Sprite* _shower = nullptr;
    engine::Sprite* _towel = nullptr;
    engine::Sprite* _furBrush = nullptr;
    engine::Sprite* _spray = nullptr;

    bool _panelShown = false;
    int _lastSpot = 0;
    int _cleared = 0;
    int _toolSound = -1;
    bool _bubbles = false;
    int _lastBubbleSide = -1;
    int _lastBubbleSize = -1;
};
