#include "ui/lumo_gui.h"

#include <map>
#include <vector>

#include "audio/lumo_audio.h"
#include "core/global_var.h"
#include "core/lumo_res.h"
#include "engine/action/actions.h"
#include "engine/action/ease.h"
#include "engine/base/log.h"
#include "engine/input/event_dispatcher.h"
#include "engine/platform/director.h"
#include "engine/platform/scheduler.h"
#include "engine/scene/color_layer.h"
#include "engine/scene/label.h"
#include "engine/scene/particle_emitter.h"
#include "engine/scene/sprite.h"
#include "ui/lumo_screen.h"
#include "ui/stage.h"

using engine::Director;
using engine::Layer;
using engine::Node;
using engine::RefPtr;

LumoGUI::DIALOG_ID LumoGUI::CURR_DIALOG = LumoGUI::DIALOG_NONE;
LumoGUI::DIALOG_ID LumoGUI::PREV_DIALOG = LumoGUI::DIALOG_NONE;
Layer* LumoGUI::_currDialog = nullptr;
Layer* LumoGUI::_currDialogAdder = nullptr;
std::function<void()> LumoGUI::_callback;
int LumoGUI::sDialog = -1;
Layer* LumoGUI::_messageOverLay = nullptr;

float MessageOverlay::duration = 1.0f;
std::string MessageOverlay::messageTitle;
std::string MessageOverlay::message;

namespace {
struct DialogEntry {
    LumoGUI::DialogFactory factory;
    bool standIn = false;
};

std::map<int, DialogEntry>& factories() {
    static std::map<int, DialogEntry> table;
    return table;
}

// The dialogs whose closing has begun and whose removal (0.15 s later) has not run yet.
std::vector<Layer*> gClosing;

// Forgets a closing dialog; answers whether it was one.
bool forgetClosing(Layer* dialog) { return std::erase(gClosing, dialog) > 0; }

void backToLowerDialog() {
    if (LumoGUI::PREV_DIALOG != LumoGUI::DIALOG_NONE) {
        LumoGUI::CURR_DIALOG = LumoGUI::PREV_DIALOG;
        LumoGUI::PREV_DIALOG = LumoGUI::DIALOG_NONE;
    } else {
        LumoGUI::CURR_DIALOG = LumoGUI::DIALOG_NONE;
    }
}

// Where the world's origin lies in `parent`'s space, leaving scale aside: a holder placed there lines a
// dialog up with the frame, whether its parent stands on the stage or not.
engine::Vec2 worldOriginIn(const Node* parent) {
    engine::Vec2 offset;
    for (const Node* n = parent; n && n->parent(); n = n->parent()) offset = offset + n->position();
    return {-offset.x, -offset.y};
}

// Stops and fades a node and its children and grandchildren.
void fadeAway(Node* node, int depth) {
    for (auto& child : node->children()) {
        child->stopAllActions();
        child->setCascadeOpacityEnabled(true);
        child->runAction(engine::fadeTo(0.14, 0));
        if (depth > 1) fadeAway(child.get(), depth - 1);
    }
}
}  // namespace

bool LumoGUI::registerDialog(DIALOG_ID id, DialogFactory factory, bool standIn) {
    auto it = factories().find(id);
    if (standIn && it != factories().end() && !it->second.standIn) return true;
    factories()[id] = DialogEntry{std::move(factory), standIn};
    return true;
}

bool LumoGUI::hasDialog(DIALOG_ID id) { return factories().count(id) > 0; }

Layer* LumoGUI::runningScreen() {
    engine::Scene* scene = Director::get().runningScene();
    if (!scene) return nullptr;
    return dynamic_cast<Layer*>(scene->childByTag(LumoScreen::kScreenTag));
}

void LumoGUI::dialogGone(Layer* dialog) {
    // A dialog still known here left the stage without closeDialog: its screen went away under it.
    // Nothing is up any more, and its continuation belongs to a screen that is gone.
    if (_currDialogAdder == dialog) {
        _currDialogAdder = nullptr;
        backToLowerDialog();
    }
    if (_currDialog == dialog) {
        _currDialog = nullptr;
        CURR_DIALOG = PREV_DIALOG = DIALOG_NONE;
        _callback = nullptr;
    }
    if (forgetClosing(dialog)) {  // it was closing: its removal, which would have done this, never comes
        backToLowerDialog();
        _callback = nullptr;
    }
}

void LumoGUI::showDialog(Node* parent, DIALOG_ID id, bool dim, bool onTop) {
    auto it = factories().find(id);
    if (it == factories().end() || !it->second.factory) {
        engine::log("LumoGUI", "showDialog: no dialog is registered for id %d", static_cast<int>(id));
        return;
    }
    auto& dispatcher = Director::get().eventDispatcher();
    Layer* screen = runningScreen();
    if (screen) {
        dispatcher.pauseListenersForNode(screen, true);
        screen->runAction(engine::sequence({engine::delay(0.25), engine::call([screen] {
                                                Director::get().eventDispatcher().resumeListenersForNode(screen, true);
                                            })}));
    }
    if (onTop) PREV_DIALOG = CURR_DIALOG;
    CURR_DIALOG = id;
    bool animated = true;
    if (_currDialogAdder) {
        Layer* old = _currDialogAdder;
        _currDialogAdder = nullptr;
        old->removeFromParent(true);
        parent = screen;
    } else if (_currDialog && !onTop) {
        Layer* old = _currDialog;
        _currDialog = nullptr;
        old->removeFromParent(true);
        parent = screen;
        animated = false;
    }
    LumoAudio::stop(sDialog);
    sDialog = LumoAudio::playEffect("sfx/uix/ui_dialog_open");
    if (!playsNoDialogMusic(id)) LumoAudio::playDialogTheme();
    if (!parent) {
        engine::log("LumoGUI", "showDialog: dialog %d has nowhere to go", static_cast<int>(id));
        return;
    }
    auto holder = Layer::create();
    holder->setPosition(worldOriginIn(parent));
    parent->addChild(holder, kHolderZ);
    RefPtr<Layer> dialog = it->second.factory();
    if (!dialog) return;
    if (dim) addBasicUI(dialog, animated);
    holder->addChild(dialog, kHolderZ);
    (onTop ? _currDialogAdder : _currDialog) = dialog.get();
    holder->setScale(1.2f);
    if (animated) {
        holder->setOpacity(0);
        holder->setCascadeOpacityEnabled(true);
        holder->runAction(
            engine::together({engine::fadeTo(0.152, 255), engine::easeSineOut(engine::scaleTo(0.15, 1.0f))}));
    } else {
        holder->runAction(engine::easeSineOut(engine::scaleTo(0.15, 1.0f)));
    }
}

void LumoGUI::addBasicUI(Node* layer, bool animate) {
    if (!layer) return;
    // The dim covers the whole frame: a layer on the stage has the frame's left edge at -m, one that
    // is not (a dialog not yet on the stage) at 0.
    auto* screen = dynamic_cast<LumoScreen*>(layer);
    const engine::Rect frame = screen ? screen->frameRect() : stage::frame();
    auto dimLayer = engine::ColorLayer::create({0, 0, 0, 255}, frame.size);
    dimLayer->setPosition(frame.origin);
    dimLayer->setOpacity(0);
    layer->addChild(dimLayer, -1);
    if (animate)
        dimLayer->runAction(engine::fadeTo(0.15, kDimOpacity));
    else
        dimLayer->setOpacity(kDimOpacity);
}

void LumoGUI::closeDialog(Node* dialogNode) {
    auto* dialog = dynamic_cast<Layer*>(dialogNode);
    if (!dialog) return;
    // Input is held for half a second; the release is the director's, not the screen's, so it comes
    // even when the screen leaves meanwhile.
    if (runningScreen()) {
        static const char holdTarget = 0;
        auto& director = Director::get();
        // One hold at a time: a second close within the half second only moves its end.
        if (!director.scheduler().isScheduled(&holdTarget, "release")) director.eventDispatcher().hold();
        director.scheduler().schedule(
            &holdTarget, "release", [](float) { Director::get().eventDispatcher().release(); }, 0, 0, 0.5f);
    }
    fadeAway(dialog, 3);
    for (auto& child : dialog->children()) child->runAction(engine::scaleTo(0.14, 1.2f));
    if (_currDialogAdder)
        _currDialogAdder = nullptr;
    else
        _currDialog = nullptr;
    gClosing.push_back(dialog);
    LumoAudio::stopAllEffects();
    LumoAudio::stop(sDialog);
    sDialog = LumoAudio::playEffect("sfx/uix/ui_dialog_close");
    LumoAudio::resumeBackgroundMusic();
    dialog->runAction(engine::sequence({engine::delay(0.15), engine::call([dialog] {
                                            RefPtr<Layer> keep(dialog);
                                            forgetClosing(dialog);
                                            dialog->removeFromParent(true);
                                            if (!playsNoDialogMusic(CURR_DIALOG)) LumoAudio::stopBackgroundMusic(true);
                                            backToLowerDialog();
                                            if (_callback) {
                                                auto next = std::move(_callback);
                                                _callback = nullptr;
                                                next();
                                            }
                                        })}));
}

void LumoGUI::resetState() {
    gClosing.clear();
    _currDialog = nullptr;
    _currDialogAdder = nullptr;
    _callback = nullptr;
    CURR_DIALOG = PREV_DIALOG = DIALOG_NONE;
}

void LumoGUI::showPartikel(Node* parent, engine::Vec2 position, float count, engine::Vec2 spread) {
    if (!parent) return;
    auto holder = engine::ColorLayer::create({0, 0, 0, 0}, Director::get().visibleSize());
    parent->addChild(holder, 100);
    holder->runAction(engine::sequence({engine::delay(1.0), engine::removeSelf(true)}));
    auto burst = engine::ParticleEmitter::createSun();
    auto& c = burst->config();
    c.startColor = c.endColor = {1, 1, 1, 1};
    c.startColorVar = c.endColorVar = {0, 0, 0, 0};
    c.duration = 0.5f;
    c.life = 0.25f;
    c.lifeVar = 0.35f;
    burst->setTotalParticles(static_cast<int>(count));
    c.speed = 150;
    c.speedVar = 125;
    c.posVar = spread;
    c.startSpinVar = 360;
    c.additive = false;
    c.autoRemoveOnFinish = false;
    LumoRes::setParticleTexture(burst, "PartikelBintang.png");
    burst->setPosition(position);
    holder->addChild(burst, 2);
}

void LumoGUI::showMessageOverlay(const std::string& title, const std::string& text, float seconds) {
    hideMessageOverlay();
    MessageOverlay::duration = seconds;
    MessageOverlay::messageTitle = title;
    MessageOverlay::message = text;
    Layer* screen = runningScreen();
    if (!screen) return;
    auto overlay = MessageOverlay::create();
    if (!overlay) return;
    addBasicUI(overlay, true);
    overlay->setPosition(worldOriginIn(screen) + stage::offset());
    screen->addChild(overlay, 301);
    _messageOverLay = overlay.get();
}

void LumoGUI::hideMessageOverlay() {
    if (!_messageOverLay) return;
    RefPtr<Layer> overlay(_messageOverLay);
    _messageOverLay = nullptr;
    overlay->stopAllActions();
    overlay->removeFromParent(true);
    MessageOverlay::duration = 1.0f;
    MessageOverlay::messageTitle.clear();
    MessageOverlay::message.clear();
}

bool LumoGUI::isMessageOverlayShown() { return _messageOverLay != nullptr; }

void LumoDialog::onExit() {
    LumoGUI::dialogGone(this);
    LumoScreen::onExit();
}

RefPtr<MessageOverlay> MessageOverlay::create() {
    auto overlay = engine::make<MessageOverlay>();
    return overlay->init() ? overlay : nullptr;
}

bool MessageOverlay::init() {
    auto& dispatcher = Director::get().eventDispatcher();
    auto touch = engine::TouchListener::create();
    touch->setSwallowTouches(true);
    touch->onBegan = [](const engine::Touch&) { return true; };
    touch->onEnded = [](const engine::Touch&) {
        if (MessageOverlay::duration == 0) LumoGUI::hideMessageOverlay();
    };
    dispatcher.addListener(touch, this);
    auto keys = engine::KeyboardListener::create();
    keys->onReleased = [](engine::KeyCode k) {
        if (k == engine::KeyCode::Back) LumoGUI::hideMessageOverlay();
    };
    dispatcher.addListener(keys, this);

    if (auto panel = LumoRes::createSprite("PanelDialog.png")) {
        panel->setPosition(512, 384);
        panel->setScale(0.8f);
        addChild(panel);
    }
    auto makeLabel = [&](const std::string& text, float size, engine::Size box, engine::Vec2 at) {
        auto label = LumoRes::createLabelTTF(text, "fonts/milkrun.ttf", size, box, engine::TextHAlign::Center,
                                             engine::TextVAlign::Center);
        label->setOverflow(engine::TextOverflow::Shrink);
        label->setBold(true);
        label->setTextColor({61, 36, 22, 255});  // dark ink: the panel's inside is cream
        label->setPosition(at);
        addChild(label);
    };
    makeLabel(messageTitle, 60, {300, 60}, {542, 480});
    makeLabel(message, 100, {400, 100}, {542, 384});
    LumoAudio::playEffect("sfx/uix/ui_dialog_open");
    runAction(
        engine::sequence({engine::call([] { LumoAudio::playEffect("sfx/chara_bebe_melompat"); }), engine::delay(0.7),
                          engine::call([] { LumoAudio::playEffect("sfx/chara_bebe_tertawa_usil1"); })}));
    if (duration != 0)
        runAction(engine::sequence({engine::delay(duration), engine::call([] { LumoGUI::hideMessageOverlay(); })}));
    return true;
}

void MessageOverlay::onExit() {
    // The overlay leaves with its screen: nothing may reach it afterwards.
    if (LumoGUI::_messageOverLay == this) LumoGUI::_messageOverLay = nullptr;
    engine::Layer::onExit();
}
