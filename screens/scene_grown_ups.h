// The "For grown-ups" page, the second page of the settings: three large volume sliders (music, voices,
// effects), the daily play time (off, 10 ... 45 minutes), the calm-mode switch, the play summary of the
// last seven days with its clear button, and the back button to the settings.
//
// The settings open it through the grown-up check; the page also guards itself: unless a check was
// just passed, it asks one on entering, and until it is passed only the back button works and the
// page's controls are hidden. A slider moves with the finger anywhere along its row (one finger holds
// one slider; a second finger moves nothing); each change is stored (core/grown_up_settings.h) and
// reaches what is playing at once; letting go plays a sample (a voice line, an effect; the music plays
// on at its new level, starting the main theme when none plays and the music switch is on). Choices and the switch are
// stored when tapped. The summary is drawn from the local play record and never leaves the device; "clear" removes that
// record. Texts follow the language (Indonesian or English). Main thread.
#pragma once

#include <array>

#include "core/grown_up_settings.h"
#include "ui/lumo_screen.h"

namespace engine {
class ButtonMenu;
class MenuItem;
class ProgressBar;
class Scene;
class Sprite;
class Toggle;
}  // namespace engine

class SceneGrownUps : public LumoScreen {
public:
    // Where the sliders run on the stage: from kSliderLeft (0 %) to kSliderRight (100 %), one row each.
    static constexpr float kSliderLeft = 110, kSliderRight = 470;
    static constexpr std::array<float, 3> kSliderRows = {572, 474, 376};  // music, voices, effects
    // How far from its row a finger still takes a slider.
    static constexpr float kSliderReach = 44;

    static engine::RefPtr<engine::Scene> createScene() { return LumoScreen::createScene<SceneGrownUps>(); }
    static engine::RefPtr<SceneGrownUps> create() { return createScreen<SceneGrownUps>(); }
    bool init();
    void onEnter() override;

    bool isUnlocked() const { return _unlocked; }

    void ButtonBackCallback(engine::MenuItem& button);
    void ButtonCalmCallback(engine::MenuItem& toggle);
    void ButtonClearCallback(engine::MenuItem& button);

    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void onKeyReleased(engine::KeyCode key) override;

private:
    struct Slider {
        grown_up::Volume volume;
        engine::ProgressBar* fill = nullptr;
        engine::Sprite* knob = nullptr;
    };

    void build();
    void buildSliders();
    void buildPlayTime();
    void showChart();
    void unlock();
    void choosePlayTime(int minutes);
    void showPlayTime();
    // Moves the slider being dragged to the finger's stage x, storing and applying the new level.
    void dragSliderTo(float x);
    void showSlider(const Slider& slider, int percent);
    void playSample(grown_up::Volume which);

    bool _unlocked = false;
    bool _asked = false;
    engine::Node* _content = nullptr;         // everything but the background, the title and the back button
    engine::ButtonMenu* _controls = nullptr;  // the page's controls, in _content
    engine::Node* _chart = nullptr;
    engine::Toggle* _calm = nullptr;
    std::array<Slider, 3> _sliders{};
    std::array<engine::Toggle*, grown_up::kPlayTimeChoices.size()> _choices{};
    int _dragging = -1;      // the slider a finger holds, -1 none
    int _draggingTouch = 0;  // that finger's touch id
};
