// The game chooser: a board with six big game buttons, each named underneath in the current
// language, and a close button back to the main menu (the back key does the same).
//
// The chooser shows the games of the game table (ui/game_table.h) on their slots, with their labels;
// its own layout is in scene_dialog_game_layout.h, in stage coordinates. Choosing a game starts it
// afresh (PlayState::startGameAfresh: the day care begins at its first stage) and opens its screen
// through the screen table at once, without a fade. The coloring book keeps the main theme playing;
// every other game stops it. Main thread.
#pragma once

#include "engine/base/ref.h"
#include "ui/game_table.h"
#include "ui/lumo_screen.h"

namespace engine {
class Button;
class MenuItem;
class Scene;
class Sprite;
}  // namespace engine

class SceneDialogGame : public LumoScreen {
public:
    // The closing target: the menu, or the chooser slot (1 to 6) of the game chosen.
    static constexpr int TARGET_MENU = 0;
    // The fridge of saved pictures, behind its door in the corner.
    static constexpr int TARGET_FRIDGE = GameTable::kChooserSlots + 1;

    static engine::RefPtr<engine::Scene> createScene() { return LumoScreen::createScene<SceneDialogGame>(); }
    static engine::RefPtr<SceneDialogGame> create() { return createScreen<SceneDialogGame>(); }
    bool init();
    void onEnter() override;

    void playOpening();
    void playClosing();
    void afterClosing();

    void ButtonCloseCallback(engine::MenuItem& button);
    // The button of the game on chooser slot `slot` (1 to 6).
    void ButtonGameCallback(engine::MenuItem& button, int slot);
    void ButtonFridgeCallback(engine::MenuItem& button);

    void onKeyPressed(engine::KeyCode key) override;

private:
    void leave(int target);

    engine::Sprite* _board = nullptr;
    engine::Sprite* _title = nullptr;
    engine::Button* _buttonClose = nullptr;
    engine::Button* _buttonGame[GameTable::kChooserSlots] = {};
    engine::Button* _buttonFridge = nullptr;
};
