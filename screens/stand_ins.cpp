/*
 * Builds placeholder scenes and dialogs out of ordinary pictures, buttons and captions. Scene and
 * dialog alike are constructed first and then set up by init, and a failed init hands null to the
 * caller. Each gets a single button; the back key looks that button up by name and calls the same
 * callback, so press and key share one way out, guarded by _freeze.
 */
#include "screens/stand_ins.h"

#include "audio/lumo_audio.h"
#include "core/lumo_res.h"
#include "engine/platform/director.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "engine/scene/transition.h"
#include "screens/scene_menu.h"

using namespace engine;

namespace {
constexpr const char* kFont = "fonts/milkrun.ttf";

// The label gets a box of the given width and 200 high, and Shrink makes a long text smaller
// instead of letting it run out of the box. Z-order 2 puts it above the pictures, which are added
// without a z-order.
void addCaption(Node* parent, const char* text, Vec2 at, float size, float width) {
    auto label = LumoRes::createLabelTTF(text, kFont, size, {width, 200}, TextHAlign::Center, TextVAlign::Center);
    label->setOverflow(TextOverflow::Shrink);
    label->setTextColor({60, 40, 30, 255});
    label->setPosition(at);
    label->setName("caption");
    parent->addChild(label, 2);
}
}  // namespace

const char* standInCaption(StandIn which) {
    switch (which) {
        case StandIn::Settings: return "Settings \u2014 coming soon";
        case StandIn::GameChooser: return "Games \u2014 coming soon";
    }
    // Reached only by a value outside the enum. With no default case, a compiler can warn when a
    // new enumerator has no caption.
    return "";
}

const char* standInCaption(LumoGUI::DIALOG_ID id) {
    return id == LumoGUI::DIALOG_EXIT_ADS ? "Exit with other apps \u2014 coming soon" : "Exit question \u2014 coming soon";
}

RefPtr<Scene> SceneStandIn::createScene(StandIn which) {
    auto screen = make<SceneStandIn>();
    if (!screen->init(which)) return nullptr;
    auto scene = Scene::create();
    scene->addChild(screen, 0, kScreenTag);
    return scene;
}

bool SceneStandIn::init(StandIn which) {
    if (!initScreen("SceneStandIn")) return false;
    _which = which;
    // A picture that cannot be made is left out, and init still succeeds.
    if (auto background = LumoRes::createSprite("Background.png")) {
        background->setPosition(512 + _margin, 384);
        addChild(background);
    }
    if (auto box = LumoRes::createSprite("Box.png")) {
        box->setPosition(512 + _margin, 420);
        addChild(box);
    }
    addCaption(this, standInCaption(which), {512 + _margin, 470}, 64, 640);
    if (auto home = LumoRes::createButton("ButtonHome1.png", [this](MenuItem& b) { ButtonHomeCallback(b); })) {
        home->setPosition(512 + _margin, 290);
        home->setName("home");
        _menu->addChild(home);
    }
    return true;
}

void SceneStandIn::onKeyPressed(KeyCode key) {
    if (key != KeyCode::Back) return;
    // The name must match the one init gives the button.
    if (auto* home = dynamic_cast<MenuItem*>(_menu->childByName("home"))) ButtonHomeCallback(*home);
}

void SceneStandIn::ButtonHomeCallback(MenuItem&) {
    if (_freeze) return;
    beginClosing();
    LumoAudio::playEffect("sfx/touch");
    Director::get().replaceScene(TransitionFade::create(SceneMenu::kFade, SceneMenu::createScene()));
}

bool DialogStandIn::init(LumoGUI::DIALOG_ID id) {
    if (!initScreen("DialogStandIn")) return false;
    if (auto panel = LumoRes::createSprite("PanelDialog.png")) {
        panel->setPosition(512 + _margin, 384);
        panel->setScale(0.8f);
        addChild(panel);
    }
    addCaption(this, standInCaption(id), {512 + _margin, 410}, 52, 500);
    if (auto close = LumoRes::createButton("ButtonClose1.png", [this](MenuItem& b) { ButtonCloseCallback(b); })) {
        close->setPosition(512 + _margin, 270);
        close->setName("close");
        _menu->addChild(close);
    }
    return true;
}

void DialogStandIn::onKeyPressed(KeyCode key) {
    if (key != KeyCode::Back) return;
    if (auto* close = dynamic_cast<MenuItem*>(_menu->childByName("close"))) ButtonCloseCallback(*close);
}

void DialogStandIn::ButtonCloseCallback(MenuItem&) {
    if (_freeze) return;
    // Set before the dialog is closed, so a second press or a back key in the meantime does
    // nothing.
    _freeze = true;
    LumoAudio::playEffect("sfx/touch");
    LumoGUI::closeDialog(this);
}

void registerStandInDialogs() {
    for (LumoGUI::DIALOG_ID id : {LumoGUI::DIALOG_EXIT, LumoGUI::DIALOG_EXIT_ADS}) {
        // An id that already has a dialog is passed over, so a second call changes nothing.
        if (LumoGUI::hasDialog(id)) continue;
        // id is captured by value because the factory outlives the loop. The return type is
        // written out since the two returns differ in type.
        LumoGUI::registerDialog(id, [id]() -> RefPtr<Layer> {
            auto dialog = make<DialogStandIn>();
            if (!dialog->init(id)) return nullptr;
            return dialog;
        });
    }
}
