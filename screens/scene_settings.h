// The parents' screen: thanks for using the app, the feedback button (rating dialog, then perhaps the
// feedback form), the music switch, the language switch, links to the maker's web page, social page,
// video channel, more-apps page and store page, the way to the "For grown-ups" page (volumes, play
// time, calm mode, the play summary), and the version.
//
// The main menu opens it only through the grown-up check, and every link that leaves the app (the
// three web links, more apps, the store) and the grown-ups' page ask the check again before they act.
// The music and language switches are stored at once and survive a restart; switching the language rebuilds the screen.
// It has no opening animation; it enables the event dispatcher when it is made (a dialog closed on the screen before
// may have left input off). All moves go without a transition. Main thread.
#pragma once

#include "engine/base/ref.h"
#include "ui/lumo_screen.h"

namespace engine {
class Button;
class Label;
class MenuItem;
class Scene;
class Toggle;
}  // namespace engine

class SceneSettings : public LumoScreen {
public:
    enum Target { TARGET_MENU = 0, TARGET_RELOAD = 1, TARGET_STORE = 3, TARGET_MORE = 4, TARGET_GROWN_UPS = 5 };

    static engine::RefPtr<engine::Scene> createScene() { return LumoScreen::createScene<SceneSettings>(); }
    static engine::RefPtr<SceneSettings> create() { return createScreen<SceneSettings>(); }
    bool init();
    void onEnter() override;

    void playOpening();
    void afterOpening();
    void playClosing();
    void afterClosing();
    void unfreeze() { _freeze = false; }
    void onfreeze() { _freeze = true; }

    void ButtonCloseCallback(engine::MenuItem& button);
    void ButtonFeedbackCallback(engine::MenuItem& button);
    void ButtonInfoCallback(engine::MenuItem& button);
    void ButtonMusicCallback(engine::MenuItem& toggle);
    void ButtonFBCallback(engine::MenuItem& button);
    void ButtonYoutubeCallback(engine::MenuItem& button);
    void ButtonMoreCallback(engine::MenuItem& button);
    void ButtonMerchCallback(engine::MenuItem& button);
    void ButtonLanguageCallback(engine::MenuItem& button);
    void ButtonGrownUpsCallback(engine::MenuItem& button);

    bool onTouchBegan(const engine::Touch&) override { return true; }
    void onKeyReleased(engine::KeyCode key) override;

private:
    void build();
    void leave(int target);
    // Plays the button sound and asks the grown-up check before `action`.
    void guarded(std::function<void()> action);

    engine::Button* _buttonClose = nullptr;
    engine::Toggle* _musicToggle = nullptr;
};
