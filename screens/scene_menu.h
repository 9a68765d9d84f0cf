// The main menu: the farm background, the title that sweeps in and answers taps with a move, stars
// and a voice, the character that rises from the bottom edge and shakes when tapped, and the song,
// game and parents' buttons. The parents' button leads to the settings only through the grown-up check
// (ui/grown_up_check.h). The back key opens the exit question, or every other time (when its content is
// loaded) the exit dialog with the promotion of other apps. Main thread.
#pragma once

#include <functional>

#include "engine/base/ref.h"
#include "ui/lumo_screen.h"

namespace engine {
class Button;
class MenuItem;
class Scene;
class Sprite;
}  // namespace engine

class SceneMenu : public LumoScreen {
public:
    enum Target { TARGET_SETTINGS = 2, TARGET_GAMES = 3, TARGET_SONG = 4 };
    static constexpr int kCharacterTag = 1;
    static constexpr int kCharacterBusyTag = 99;
    static constexpr double kFade = 0.15;

    // The next back press shows the exit dialog with promotion (when its content is loaded).
    static bool shouldShowExitAds;
    // Whether the promotion dialog's content is loaded; the cross-promotion client sets it. Unset: not
    // loaded.
    static std::function<bool()> exitAdsLoaded;

    static engine::RefPtr<engine::Scene> createScene() { return LumoScreen::createScene<SceneMenu>(); }
    static engine::RefPtr<SceneMenu> create() { return createScreen<SceneMenu>(); }
    bool init();
    void onEnter() override;

    void playOpening();
    void playClosing();
    void afterClosing();
    void playAnimTitle();

    void ButtonForParentsCallback(engine::MenuItem& button);
    void ButtonGameCallback(engine::MenuItem& button);
    void ButtonSongCallback(engine::MenuItem& button);

    bool onTouchBegan(const engine::Touch& touch) override;
    void onKeyPressed(engine::KeyCode key) override;

    bool titleReady() const { return _titleReady; }
    int titleStage() const { return _titleStage; }
    engine::Sprite* title() const { return _title; }
    engine::Sprite* character() const { return _character; }

private:
    void burstTitleStars();
    void playTitleSubVoice();
    void leave(int target);

    bool _titleReady = true;
    int _titleStage = 1;
    engine::Sprite* _background = nullptr;
    engine::Sprite* _character = nullptr;
    engine::Sprite* _title = nullptr;
    double _loopClock = 0;  // seconds since the slow loops began, for their jumps to land together
    engine::Button* _buttonSetting = nullptr;
    engine::Button* _buttonSong = nullptr;
    engine::Button* _buttonGame = nullptr;
};
