// The results dialog ("results"): a panel drops in with a cheering child (a girl and a boy take turns from
// one results screen to the next), a result banner, floating star pieces and a spinning glow, while
// applause and a spoken praise play. Home leads to the main menu, replay (and the back key, while this
// is the current dialog) to the game in int(PlayState::current().result.game).
//
// A game shows it with, in this order:
//     int(PlayState::current().result.game) = <1 memory cards, 2 day care, 3 maze, 4 magic puzzle>;
//     PlayState::current().result.stars = 5;
//     LumoGUI::showDialog(this, "results");
// after its own playClosing (freeze, actions and effects stopped). The dialog never closes through
// closeDialog: leaving replaces the whole scene (game and dialog) with a 0.5 s fade, after forgetting
// the dialog state (LumoGUI::resetState), so no continuation runs. Every picture and the praise are
// those of the result value 4, which replaces whatever the game stored. Main thread.
#pragma once

#include <string>

#include "engine/base/ref.h"
#include "ui/lumo_gui.h"

namespace engine {
class Button;
class MenuItem;
class Sprite;
}  // namespace engine

class SceneResults : public LumoDialog {
public:
    // Which character the next results screen shows: 0 the girl "Voza", 1 the boy "Vazuz".
    static int ID_GENDER;
    static constexpr int kResultValue = 4;
    static constexpr int kStarPieces = 4;
    static constexpr double kFade = 0.5;

    static engine::RefPtr<SceneResults> create();
    bool init();

    void playOpening();
    void playClosing();
    void afterClosing();

    void ButtonHomeCallback(engine::MenuItem& button);
    void ButtonReplayCallback(engine::MenuItem& button);

    void onKeyPressed(engine::KeyCode key) override;

    // The screen-table name a closing target leads to (0 main menu, 1 to 4 the games).
    static const char* screenOf(int target);
    const std::string& characterName() const { return _characterName; }

private:
    void leave(int target);

    std::string _characterName;
    engine::Sprite* _glow = nullptr;
    engine::Sprite* _panel = nullptr;
    engine::Sprite* _character = nullptr;
    engine::Button* _buttonHome = nullptr;
    engine::Button* _buttonReplay = nullptr;
};
