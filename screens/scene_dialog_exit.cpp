/*
 * Offers to leave the app, to rate it or to close the dialog. The close button and the back key
 * share ButtonCloseCallback(), which goes through afterClosing() to hand the dialog to LumoGUI;
 * the other two buttons act without closing it.
 */
#include "screens/scene_dialog_exit.h"

#include "audio/lumo_audio.h"
#include "core/global_var.h"
#include "core/lumo_res.h"
#include "engine/scene/sprite.h"
#include "engine/ui/button_menu.h"
#include "services/host_bridge.h"
#include "ui/grown_up_check.h"

using namespace engine;

bool SceneDialogExit::init() {
    if (!initScreen("SceneDialogExit")) return false;
    if (auto box = LumoRes::createSprite("Box.png")) {
        box->setPosition(512, 384);
        addChild(box);
    }
    if (auto title = LumoRes::createSprite("Title.png")) {
        title->setPosition(512, 410);
        addChild(title);
    }
    _buttonClose = addButton("ButtonClose1.png", "close", {891, 633}, [this](MenuItem& b) { ButtonCloseCallback(b); });
    addButton(PlayState::current().language == LANG_IN ? "SceneDialogExit/ButtonKeluar.png"
                                                       : "SceneDialogExit/EN_ButtonKeluar.png",
              "exit", {416, 206}, [this](MenuItem& b) { ButtonLaterCallback(b); });
    addButton("SceneDialogExit/ButtonReview.png", "review", {610, 206},
              [this](MenuItem& b) { ButtonReviewCallback(b); });
    return true;
}

void SceneDialogExit::ButtonCloseCallback(MenuItem&) {
    if (_freeze) return;
    _freeze = true;
    // Must be set before afterClosing(), which closes the dialog only when it is 0.
    _closingTarget = 0;
    afterClosing();
    // Played last, because afterClosing() stops all effects.
    LumoAudio::playEffect("sfx/touch");
}

void SceneDialogExit::ButtonLaterCallback(MenuItem&) {
    if (_freeze) return;
    LumoAudio::playEffect("sfx/touch");
    GlobalVar::jniExitApp();
}

void SceneDialogExit::ButtonReviewCallback(MenuItem&) {
    if (_freeze) return;
    LumoAudio::playEffect("sfx/touch");
    // The dialog stays open and unfrozen under the check; the host is asked for the rating page
    // only from the callback.
    GrownUpCheck::ask(this, [] { HostBridge::get().showRate(); });
}

void SceneDialogExit::playClosing() {
    _freeze = true;
    afterClosing();
}

void SceneDialogExit::afterClosing() {
    stopAllActions();
    LumoAudio::stopAllEffects();
    if (_closingTarget == 0) LumoGUI::closeDialog(this);
}

void SceneDialogExit::onKeyPressed(KeyCode key) {
    // A check opened over this dialog takes the back key itself.
    if (key != KeyCode::Back || !LumoGUI::isShowing("exit")) return;
    // Goes through the button's own handler, so a frozen dialog ignores the key too.
    if (_buttonClose) ButtonCloseCallback(*_buttonClose);
}

namespace {
// onKeyPressed() tests for this same name.
const bool registered =
    LumoGUI::registerDialog("exit", []() -> engine::RefPtr<engine::Layer> { return SceneDialogExit::create(); });
}  // namespace
