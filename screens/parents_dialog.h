// What the rating dialog and the feedback form share: frozen for their first 0.25 s, a close button
// that cleans the layer up and hands it back to the dialog manager, and the back key, which acts on its
// release as the close button does, but only while this dialog is the current one, is not frozen, and
// went down with no message shown (the release that hides a message must not also close the dialog
// under it). Both take every touch while they are up. Main thread.
#pragma once

#include <functional>
#include <string>

#include "ui/lumo_gui.h"

namespace engine {
class Button;
class MenuItem;
}  // namespace engine

class ParentsDialog : public LumoDialog {
public:
    static constexpr double kOpeningTime = 0.25;

    void playOpening();
    void afterOpening() { _freeze = false; }
    void unfreeze() { _freeze = false; }
    void onfreeze() { _freeze = true; }
    // Closes the dialog; `then` runs once it is gone.
    void playClosing(std::function<void()> then = {});
    void afterClosing();

    void ButtonCloseCallback(engine::MenuItem& button);

    bool onTouchBegan(const engine::Touch&) override { return true; }
    void onKeyPressed(engine::KeyCode key) override;
    void onKeyReleased(engine::KeyCode key) override;

protected:
    // Logs the dialog under its screen name, registers its listeners and puts its button menu at
    // z-order 100.
    bool initDialog(const std::string& name, const std::string& analyticsName);
    void addCloseButton(engine::Vec2 at);

    std::string _name;  // its name in the dialog table
    engine::Button* _buttonClose = nullptr;

private:
    bool _backArmed = false;
};
