// The animal day care: a pig, a horse or a cow (in turn, one per game) stands covered in fifteen dirt
// spots, and the child washes it stage by stage with the tools of the panel on the left:
//
//   dirt --soap--> foam --shower--> water drops --towel--> dry, ten fur tufts stand up
//   --fur brush (once the teeth are brushed too)--> results dialog with five stars.
//
// Tooth brushing is a side trip to the "toothbrush" screen, open whenever the panel shows; that screen
// comes back by rebuilding this one, so everything that must survive the trip lives in the play state
// (randomHewan and the stage flags) and creation restores the finished stages from it.
//
// Every dirt spot, foam, drop and tuft carries its state in its tag (1 = still to work on, 0 = done)
// and its progress in its opacity, changed in fixed 8-bit steps per touch-move event. The tool
// buttons are plain sprites hit-tested here; their colour tells their state (grey, unlocked, own).
// Main thread.
#pragma once

#include <array>
#include <functional>

#include "engine/base/color.h"
#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "ui/lumo_screen.h"

namespace engine {
class Button;
class MenuItem;
class Scene;
class Sprite;
}  // namespace engine

class SceneGameDayCare : public LumoScreen {
public:
    enum Target { TARGET_MENU = 0, TARGET_CHOOSER = 1, TARGET_RESULTS = 2, TARGET_TOOTHBRUSH = 3 };
    enum Drag { DRAG_NONE = 0, DRAG_SOAP = 1, DRAG_TOWEL = 2, DRAG_FUR_BRUSH = 3, DRAG_SHOWER = 4 };
    enum Animal { PIG = 1, HORSE = 2, COW = 3 };
    static constexpr int kSpots = 15;
    static constexpr int kTufts = 10;
    static constexpr int kSprayTag = 1;
    static constexpr double kFade = 0.5;
    static constexpr engine::Color3B kGrey{100, 100, 100};
    static constexpr engine::Color3B kUnlocked{225, 225, 225};

    static engine::RefPtr<engine::Scene> createScene() { return LumoScreen::createScene<SceneGameDayCare>(); }
    static engine::RefPtr<SceneGameDayCare> create() { return createScreen<SceneGameDayCare>(); }
    bool init();
    void onEnter() override;

    void playOpening();
    void playClosing();
    void afterClosing();
    void unfreeze() { _freeze = false; }

    void setPosisi(int hewan);
    void posisiBulu(int hewan);
    engine::RefPtr<engine::Sprite> frameHewan(int hewan);
    engine::RefPtr<engine::Action> AnimateHewan(int hewan);
    void animasiPanel();
    void ProsesHilang();
    void buluLurus();
    void animGelembung(float dt);
    void bGelembungFinish() { _bubbles = false; }
    void PartikelSelesai(engine::Vec2 at);
    void ButtonHomeCallback(engine::MenuItem& button);
    void ButtonBackCallback(engine::MenuItem& button);

    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void onKeyPressed(engine::KeyCode key) override;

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
    int dragKind() const { return _dragKind; }
    int clearedCount() const { return _cleared; }
    bool bubbling() const { return _bubbles; }
    // Where the shower sprays now, in screen space.
    engine::Rect sprayRect() const;

private:
    void addTool(engine::Sprite* tool, engine::Vec2 at);
    void pressButton(engine::Sprite* button, std::function<void()> then);
    void stageEnd();
    void pickUp(engine::Sprite* tool, int kind);
    void leave(int target);
    void unlockFurBrushWhenReady();
    void stageEndSound();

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
    engine::Button* _buttonHome = nullptr;
    engine::Button* _buttonBack = nullptr;

    bool _panelShown = false;
    int _dragKind = DRAG_NONE;
    engine::Sprite* _dragged = nullptr;
    engine::Vec2 _dragStart;
    int _lastSpot = 0;
    int _cleared = 0;
    int _toolSound = -1;
    bool _bubbles = false;
    int _lastBubbleSide = -1;
    int _lastBubbleSize = -1;
};
