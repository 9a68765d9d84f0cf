/*
 * Carries the shared life of a dialog: playOpening() freezes it and schedules the unfreeze, and
 * the close button and the back key both end in playClosing(), which freezes it again and hands it
 * to LumoGUI.
 */
#include "screens/parents_dialog.h"

#include <utility>

#include "audio/lumo_audio.h"
#include "core/global_var.h"
#include "engine/action/actions.h"
#include "engine/ui/button_menu.h"
#include "engine/ui/text_input.h"

using namespace engine;

bool ParentsDialog::initDialog(const std::string& name, const std::string& analyticsName) {
    if (!initScreen(analyticsName)) return false;
    _name = name;
    _menu->setLocalZOrder(100);
    return true;
}

void ParentsDialog::addCloseButton(Vec2 at) {
    _buttonClose = addButton("ButtonClose1.png", "close", at, [this](MenuItem& b) { ButtonCloseCallback(b); });
}

void ParentsDialog::playOpening() {
    _freeze = true;
    runAction(sequence({delay(kOpeningTime), call([this] { afterOpening(); })}));
}

void ParentsDialog::ButtonCloseCallback(MenuItem&) {
    if (_freeze) return;
    _closingTarget = 0;
    playClosing();
    LumoAudio::playEffect("sfx/touch");
}

void ParentsDialog::playClosing(std::function<void()> then) {
    _freeze = true;
    if (TextInput* typing = TextInput::attached()) typing->detach();
    // Drops what is still scheduled on the dialog, such as the opening's unfreeze, which would
    // otherwise lift the freeze set above.
    stopAllActions();
    GlobalVar::layerCleanup(this);
    LumoAudio::stopAllEffects();
    LumoGUI::closeDialog(this, std::move(then));
}

void ParentsDialog::afterClosing() { LumoGUI::closeDialog(this); }

void ParentsDialog::onKeyPressed(KeyCode key) {
    if (key == KeyCode::Back) _backArmed = !LumoGUI::isMessageOverlayShown();
}

void ParentsDialog::onKeyReleased(KeyCode key) {
    // The exchange disarms on each back release, even if a later test refuses it, so one press
    // closes at most once.
    if (key != KeyCode::Back || !std::exchange(_backArmed, false) || _freeze || LumoGUI::isMessageOverlayShown() ||
        !LumoGUI::isShowing(_name))
        return;
    if (_buttonClose) _buttonClose->activate();
}
