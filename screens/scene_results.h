// The results dialog ("results"): a panel drops in with a cheering child (a girl and a boy take turns from
// one results screen to the next), a result banner, floating star pieces and a spinning glow, while
// applause and a spoken praise play. Home leads to the main menu; replay (and the back key, while this
// is the current dialog) starts the game it follows again, afresh: the screen of that game's line in the
// game table (ui/game_table.h), found by PlayState::current().result.game (the menu when no game is
// set).
//
// A game shows it through GameScreen::finish (games/common/game_screen.h), which stores the game's id
// and stars in PlayState::current().result and shows the dialog over the stopped game. The dialog stands
// on the stage. It never closes through closeDialog: leaving replaces the whole scene (game and
// dialog) with a 0.5 s fade, after forgetting the dialog state (LumoGUI::resetState), so no
// continuation runs. Every picture and the praise are those of the result value 4, which replaces
// whatever the game stored. Main thread.
#pragma once

#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "ui/lumo_gui.h"

namespace engine {
class Button;
class MenuItem;
class Sprite;
class SpriteFrame;
}  // namespace engine

class SceneResults : public LumoDialog {
public:
    // Which character the next results screen shows: 0 the girl "Voza", 1 the boy "Vazuz".
    static int ID_GENDER;
    static constexpr int kResultValue = 4;
    static constexpr int kStarPieces = 4;
    static constexpr double kFade = 0.5;

    enum Target { TARGET_HOME = 0, TARGET_REPLAY = 1 };

    static engine::RefPtr<SceneResults> create();
    bool init();

    void playOpening();
    void playClosing();
    void afterClosing();

    void ButtonHomeCallback(engine::MenuItem& button);
    void ButtonReplayCallback(engine::MenuItem& button);

    void onKeyPressed(engine::KeyCode key) override;

    // The screen the replay button leads to: the game the results follow, or the menu without one.
    static const char* replayScreen();
    const std::string& characterName() const { return _characterName; }

    // The glow's pictures for every repeating angle of its rays, one more turned each frame once its
    // picture is decoded; true when all are made.
    bool turnGlowPictures();
    // Every frame: the glow shows the picture of the time since the opening.
    void turnGlow(float dt);

private:
    void leave(int target);

    std::string _characterName;
    engine::Sprite* _glow = nullptr;
    std::vector<engine::RefPtr<engine::SpriteFrame>> _glowFrames;
    double _glowClock = 0;
    int _glowFrame = -1;
    engine::Sprite* _panel = nullptr;
    engine::Sprite* _character = nullptr;
    engine::Button* _buttonHome = nullptr;
    engine::Button* _buttonReplay = nullptr;
};
