// The game chooser: a board with six big game buttons, each named underneath in the current
// language, and a close button back to the main menu (the back key does the same).
//
// Choosing a game stores its button number (1 to 6) in int(PlayState::current().result.game) and opens the game
// through the screen table at once, without a fade. The coloring book keeps the main theme playing;
// every other game stops it. The day care always starts with its progress flags cleared. Main thread.
#pragma once

#include "engine/base/ref.h"
#include "ui/lumo_screen.h"

namespace engine {
class Button;
class MenuItem;
class Scene;
class Sprite;
}  // namespace engine

class SceneDialogGame : public LumoScreen {
public:
    // The closing target doubles as the game number.
    enum Target {
        TARGET_MENU = 0,
        TARGET_COLORING = 1,
        TARGET_STICKERS = 2,
        TARGET_MEMORY = 3,
        TARGET_PUZZLE = 4,
        TARGET_MAZE = 5,
        TARGET_DAYCARE = 6,
    };
    static constexpr int kGames = 6;

    static engine::RefPtr<engine::Scene> createScene() { return LumoScreen::createScene<SceneDialogGame>(); }
    static engine::RefPtr<SceneDialogGame> create() { return createScreen<SceneDialogGame>(); }
    bool init();
    void onEnter() override;

    void playOpening();
    void playClosing();
    void afterClosing();

    void ButtonCloseCallback(engine::MenuItem& button);
    // The button of game `number` (1 to 6).
    void ButtonGameCallback(engine::MenuItem& button, int number);

    void onKeyPressed(engine::KeyCode key) override;

    // The screen-table name a target leads to.
    static const char* screenOf(int target);
    // The label under game `number` in `language`.
    static const char* labelOf(int number, int language);

private:
    void leave(int target);

    engine::Sprite* _board = nullptr;
    engine::Sprite* _title = nullptr;
    engine::Button* _buttonClose = nullptr;
    engine::Button* _buttonGame[kGames] = {};
};
