// Tooth brushing, the side trip of the animal day care: a close-up of the current animal's open mouth
// (PlayState's dayCare.animal) with eight dirty spots on its teeth. Dragging the toothbrush over a
// spot fades it by 15 per move of the finger that holds it and puffs out foam; when all eight are gone
// the brush goes home, a win banner and a cheer come up, dayCare.teethBrushed is set and the day care
// is rebuilt with the teeth done. The back button (or key) returns to the day care without it. Either
// way the day care is reached through the screen table with the music still playing, and
// dayCare.backFromTeeth tells it to keep its animal and restore its stages. It is a screen of the day
// care's game (GameId::DayCare). Positions and timings: scene_game_day_care_tooth_brush_layout.h.
// Main thread.
#pragma once

#include <array>

#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "games/common/game_screen.h"
#include "games/daycare/scene_game_day_care_tooth_brush_layout.h"

namespace engine {
class Scene;
class Sprite;
}  // namespace engine

class SceneGameDayCareToothBrush : public GameScreen {
public:
    static constexpr int kSpots = toothbrush_layout::kSpots;

    static engine::RefPtr<engine::Scene> createScene() { return LumoScreen::createScene<SceneGameDayCareToothBrush>(); }
    static engine::RefPtr<SceneGameDayCareToothBrush> create() { return createScreen<SceneGameDayCareToothBrush>(); }
    bool init();

    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;

    // Read by tests and benchmarks.
    engine::Sprite* spot(int i) const { return _spots[i]; }
    engine::Sprite* brush() const { return _brush; }
    engine::Sprite* mouth() const { return _mouth; }
    bool dragging() const { return _drag.isHolding(); }
    int cleanedCount() const { return _cleaned; }
    // The brush head: the upper half of the brush, in stage coordinates.
    engine::Rect brushHead() const;

protected:
    void onBackPressed() override;
    void onLeaving(const std::string& screen) override;

private:
    void playOpening() override;
    void layOutSpots();
    void pulseBrush();
    void moveBrush(engine::Vec2 world);
    void sendBrushHome();
    void puffFoam(engine::Vec2 at);
    void reopenPuffGate() { _puffGate = true; }
    void brushSpot(int spot);
    void showWinBanner();
    void stopBrushingSounds();

    engine::Sprite* _mouth = nullptr;
    engine::Sprite* _foamPicture = nullptr;
    std::array<engine::Sprite*, kSpots> _spots{};
    engine::Sprite* _brush = nullptr;
    bool _puffGate = true;
    int _cleaned = 0;
    int _scrubSound = -1;
    int _foamSound = -1;
};
