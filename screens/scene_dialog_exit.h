// The exit question (dialog 7), opened by the back key on the main menu: the exit button closes the
// app, the review button asks the host for the store's rating page (after the grown-up check; the
// dialog stays open and the button can be pressed again), and the close button or the back key close
// the dialog. It takes every touch while it is up, so nothing under the dim layer is reached. Shown by
// LumoGUI::showDialog, which supplies the dim layer, the animation, the sounds and the music.
// Main thread.
#pragma once

#include "engine/base/ref.h"
#include "ui/lumo_gui.h"

namespace engine {
class Button;
class MenuItem;
}  // namespace engine

class SceneDialogExit : public LumoDialog {
public:
    static engine::RefPtr<SceneDialogExit> create() { return createScreen<SceneDialogExit>(); }
    bool init();

    void playOpening() { _freeze = false; }
    void afterOpening() { _freeze = false; }
    void unfreeze() { _freeze = false; }
    void playClosing();
    void afterClosing();

    void ButtonCloseCallback(engine::MenuItem& button);
    void ButtonLaterCallback(engine::MenuItem& button);
    void ButtonReviewCallback(engine::MenuItem& button);

    bool onTouchBegan(const engine::Touch&) override { return true; }
    void onKeyPressed(engine::KeyCode key) override;

private:
    engine::Button* _buttonClose = nullptr;
};
