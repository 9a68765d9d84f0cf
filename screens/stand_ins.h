// Clearly marked stand-ins for the screens and dialogs the main menu leads to before they are built:
// a screen with a "coming soon" caption and a home button (the back key does the same), and a dialog
// with a caption and a close button (the back key closes it). They keep every road out of the menu
// open, so a child never gets stuck. Main thread.
#pragma once

#include "engine/base/ref.h"
#include "ui/lumo_gui.h"

namespace engine {
class MenuItem;
class Scene;
}  // namespace engine

enum class StandIn { Settings, GameChooser };

class SceneStandIn : public LumoScreen {
public:
    static engine::RefPtr<engine::Scene> createScene(StandIn which);
    bool init(StandIn which);
    void onKeyPressed(engine::KeyCode key) override;
    void ButtonHomeCallback(engine::MenuItem& button);

private:
    StandIn _which = StandIn::Settings;
};

class DialogStandIn : public LumoDialog {
public:
    bool init(LumoGUI::DIALOG_ID id);
    bool onTouchBegan(const engine::Touch&) override { return true; }
    void onKeyPressed(engine::KeyCode key) override;
    void ButtonCloseCallback(engine::MenuItem& button);
};

// Registers the stand-in exit dialogs (ids 7 and 8) for the ids that have no dialog yet.
void registerStandInDialogs();

// The caption a stand-in shows.
const char* standInCaption(StandIn which);
const char* standInCaption(LumoGUI::DIALOG_ID id);
