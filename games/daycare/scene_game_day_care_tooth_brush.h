// Tooth brushing, the side trip of the animal day care: a close-up of the current animal's open mouth
// (PlayState::current().dayCare.animal) with eight dirty spots on its teeth. Dragging the toothbrush over a spot
// fades it by 15 per move and puffs out foam; when all eight are gone the brush goes home, a win
// banner and a cheer come up, PlayState::current().dayCare.teethBrushed is set and the day care is rebuilt with the teeth
// done. The back button (or key) returns to the day care without it. Either way the day care is
// reached through the screen table, with PlayState::current().dayCare.backFromTeeth telling it to keep its animal and
// restore its stages. Main thread.
#pragma once

#include <array>

#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "ui/lumo_screen.h"

namespace engine {
class Button;
class MenuItem;
class Scene;
class Sprite;
}  // namespace engine

class SceneGameDayCareToothBrush : public LumoScreen {
public:
    static constexpr int kSpots = 8;
    static constexpr double kFade = 0.5;
    static constexpr engine::Vec2 kSpotAt[kSpots] = {{221, 547}, {220, 485}, {664, 526}, {508, 254},
                                                     {350, 512}, {274, 293}, {789, 336}, {636, 288}};
    static constexpr engine::Vec2 kBrushHome{904, 288};

    static engine::RefPtr<engine::Scene> createScene() { return LumoScreen::createScene<SceneGameDayCareToothBrush>(); }
    static engine::RefPtr<SceneGameDayCareToothBrush> create() { return createScreen<SceneGameDayCareToothBrush>(); }
    bool init();
    void onEnter() override;

    void playOpening();
    void playClosing();
    void afterClosing();
    void unfreeze() { _freeze = false; }

    void GenerateGambar();
    void AnimasiSikat();
    void Par(engine::Vec2 at);
    void bParFinish() { _puffGate = true; }
    void ProsesHilang();
    void result();
    void PartikelSelesai(engine::Vec2 at);
    void ButtonBackCallback(engine::MenuItem& button);

    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void onKeyPressed(engine::KeyCode key) override;

    // Read by tests and benchmarks.
    engine::Sprite* spot(int i) const { return _spots[i]; }
    engine::Sprite* brush() const { return _brush; }
    engine::Sprite* mouth() const { return _mouth; }
    bool dragging() const { return _dragging; }
    int cleanedCount() const { return _cleaned; }
    // The brush head: the upper half of the brush, in screen space.
    engine::Rect brushHead() const;

private:
    engine::Sprite* _mouth = nullptr;
    engine::Sprite* _foamPicture = nullptr;
    std::array<engine::Sprite*, kSpots> _spots{};
    engine::Sprite* _brush = nullptr;
    engine::Button* _buttonBack = nullptr;
    bool _dragging = false;
    bool _puffGate = true;
    int _lastSpot = -1;
    int _cleaned = 0;
    int _scrubSound = -1;
    int _foamSound = -1;
};
