#include "ui/lumo_gui.h"

#include <map>
#include <utility>
#include <vector>

#include "audio/lumo_audio.h"
#include "core/lumo_res.h"
#include "engine/action/actions.h"
#include "engine/action/ease.h"
#include "engine/base/log.h"
#include "engine/base/misuse.h"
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

namespace {
struct DialogEntry {
    LumoGUI::DialogFactory factory;
    LumoGUI::DialogMusic music = LumoGUI::DialogMusic::Theme;
};

std::map<std::string, DialogEntry>& factories() {
    static std::map<std::string, DialogEntry> table;
    return table;
}

bool playsDialogMusic(const std::string& name) {
    auto it = factories().find(name);
    return it == factories().end() || it->second.music == LumoGUI::DialogMusic::Theme;
}

// Where the world's origin lies in `parent`'s space, leaving scale aside: a holder placed there lines a
// dialog up with the frame, whether its parent stands on the stage or not.
engine::Vec2 worldOriginIn(const Node* parent) {
    engine::Vec2 offset;
    for (const Node* n = parent; n && n->parent(); n = n->parent()) offset = offset + n->position();
    return {-offset.x, -offset.y};
}

// The target of the input hold that a closing dialog starts (closeDialog) and a dialog shown ends.
const char kCloseHold = 0;

// Ends a closing dialog's input hold before its half second is up.
void endCloseHold() {
    auto& director = Director::get();
    if (!director.scheduler().isScheduled(&kCloseHold, "release")) return;
    director.scheduler().unschedule(&kCloseHold, "release");
    director.eventDispatcher().release();
}

// How long a dialog or the message panel takes to fade in when motion is calm.
constexpr double kCalmFade = 0.3;

// Fades a node and what it holds in from nothing.
void fadeIn(Node& node, double seconds) {
    node.setOpacity(0);
    node.setCascadeOpacityEnabled(true);
    node.runAction(engine::fadeTo(seconds, 255));
}

// Stops and fades a node and its children and grandchildren.
void fadeAway(Node* node, int depth) {
    // Running actions are stopped first so that they cannot fight the fade. closeDialog passes 3:
    // children run at depth 3, grandchildren at 2 and their children at 1, where the recursion
    // ends.
    for (auto& child : node->children()) {
        child->stopAllActions();
        child->setCascadeOpacityEnabled(true);
        child->runAction(engine::fadeTo(0.14, 0));
        if (depth > 1) fadeAway(child.get(), depth - 1);
    }
}
}  // namespace

DialogStack& DialogStack::current() {
    static DialogStack unowned;
    DialogStack* owned = engine::Current<DialogStack>::get();
    return owned ? *owned : unowned;
}

void DialogStack::backToLower() { _current = std::exchange(_below, std::string()); }

bool DialogStack::forgetClosing(Layer* dialog) { return std::erase(_closing, dialog) > 0; }

bool LumoGUI::registerDialog(const std::string& name, DialogFactory factory, DialogMusic music) {
    factories()[name] = DialogEntry{std::move(factory), music};
    return true;
}

bool LumoGUI::hasDialog(const std::string& name) { return factories().count(name) > 0; }

std::vector<std::string> LumoGUI::dialogNames() {
    std::vector<std::string> names;
    for (const auto& [name, entry] : factories()) names.push_back(name);
    return names;
}

bool LumoGUI::isShowing(const std::string& name) {
    const std::string& up = DialogStack::current()._current;
    return !up.empty() && up == name;
}

bool LumoGUI::anyDialogUp() { return !DialogStack::current()._current.empty(); }

std::string LumoGUI::shownDialog() { return DialogStack::current()._current; }

Layer* LumoGUI::openDialog() {
    const DialogStack& stack = DialogStack::current();
    return stack._onTop ? stack._onTop : stack._dialog;
}

// Null when no scene runs, or when the tagged child is absent or is not a Layer.
Layer* LumoGUI::runningScreen() {
    engine::Scene* scene = Director::get().runningScene();
    if (!scene) return nullptr;
    return dynamic_cast<Layer*>(scene->childByTag(LumoScreen::kScreenTag));
}

void LumoGUI::dialogGone(Layer* dialog) {
    DialogStack& stack = DialogStack::current();
    // A dialog still known here left the stage without closeDialog: its screen went away under it.
    if (stack._onTop == dialog) {
        stack._onTop = nullptr;
        stack._onTopClosed = nullptr;
        stack.backToLower();
    }
    if (stack._dialog == dialog) {
        // Nothing is up any more, and the continuations belong to a screen that is gone.
        stack._dialog = nullptr;
        stack._current.clear();
        stack._below.clear();
        stack._onClosed = stack._onTopClosed = nullptr;
    }
    // It was closing: its removal, which would have done this, never comes (nor its continuation).
    if (stack.forgetClosing(dialog)) stack.backToLower();
}

void LumoGUI::showDialog(Node* parent, const std::string& name, Show how) {
    auto it = factories().find(name);
    if (it == factories().end() || !it->second.factory) {
        engine::misuse("LumoGUI", "showDialog: no dialog is registered as \"%s\"", name.c_str());
        return;
    }
    DialogStack& stack = DialogStack::current();
    // The hold of a dialog that closed just now ends: the new dialog takes its touches from the start,
    // and the screen's own stay paused below.
    endCloseHold();
    auto& dispatcher = Director::get().eventDispatcher();
    Layer* screen = runningScreen();
    if (screen) {
        dispatcher.pauseListenersForNode(screen, true);
        screen->runAction(engine::sequence({engine::delay(0.25), engine::call([screen] {
                                                Director::get().eventDispatcher().resumeListenersForNode(screen, true);
                                            })}));
    }
    if (how.onTop) stack._below = stack._current;
    stack._current = name;
    bool animated = true;
    if (stack._onTop) {
        Layer* old = std::exchange(stack._onTop, nullptr);
        stack._onTopClosed = nullptr;
        old->removeFromParent(true);
        parent = screen;
    } else if (stack._dialog && !how.onTop) {
        // The new dialog takes the old one's place, and with it what its opener wanted after the close.
        Layer* old = std::exchange(stack._dialog, nullptr);
        old->removeFromParent(true);
        parent = screen;
        animated = false;
    }
    LumoAudio::stop(stack._sound);
    stack._sound = LumoAudio::playEffect("sfx/uix/ui_dialog_open");
    if (it->second.music == DialogMusic::Theme) LumoAudio::playDialogTheme();
    if (!parent) {
        engine::log("LumoGUI", "showDialog: dialog \"%s\" has nowhere to go", name.c_str());
        return;
    }
    auto holder = Layer::create();
    holder->setPosition(worldOriginIn(parent));
    parent->addChild(holder, kHolderZ);
    RefPtr<Layer> dialog = it->second.factory();
    if (!dialog) return;
    if (how.dim) addBasicUI(dialog, animated);
    holder->addChild(dialog, kHolderZ);
    if (how.onTop) {
        stack._onTop = dialog.get();
        stack._onTopClosed = std::move(how.onClosed);
    } else {
        stack._dialog = dialog.get();
        if (how.onClosed) stack._onClosed = std::move(how.onClosed);
    }
    if (Director::get().reducedMotion()) {
        // Calm: no zoom, only the fade.
        if (animated) fadeIn(*holder, kCalmFade);
        return;
    }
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
    // The dim covers the whole frame; the layer stands on the stage, where the frame's left edge is -m.
    const engine::Rect frame = stage::frame();
    auto dimLayer = engine::ColorLayer::create({0, 0, 0, 255}, frame.size);
    dimLayer->setPosition(frame.origin);
    dimLayer->setOpacity(0);
    layer->addChild(dimLayer, -1);
    if (animate)
        dimLayer->runAction(engine::fadeTo(0.15, kDimOpacity));
    else
        dimLayer->setOpacity(kDimOpacity);
}

void LumoGUI::closeDialog(Node* dialogNode, std::function<void()> then) {
    auto* dialog = dynamic_cast<Layer*>(dialogNode);
    if (!dialog) return;
    DialogStack& stack = DialogStack::current();
    // Input is held for half a second; the release is the director's, not the screen's, so it comes
    // even when the screen leaves meanwhile.
    if (runningScreen()) {
        auto& director = Director::get();
        // One hold at a time: a second close within the half second only moves its end.
        if (!director.scheduler().isScheduled(&kCloseHold, "release")) director.eventDispatcher().hold();
        director.scheduler().schedule(
            &kCloseHold, "release", [](float) { Director::get().eventDispatcher().release(); }, 0, 0, 0.5f);
    }
    fadeAway(dialog, 3);
    if (!Director::get().reducedMotion())
        for (auto& child : dialog->children()) child->runAction(engine::scaleTo(0.14, 1.2f));
    // What the opener wanted goes with this close; a dialog closed a second time brings nothing.
    std::function<void()> openerWants;
    if (dialog == stack._onTop) {
        stack._onTop = nullptr;
        openerWants = std::exchange(stack._onTopClosed, nullptr);
    } else if (dialog == stack._dialog) {
        stack._dialog = nullptr;
        openerWants = std::exchange(stack._onClosed, nullptr);
    }
    stack._closing.push_back(dialog);
    LumoAudio::stopAllEffects();
    LumoAudio::stop(stack._sound);
    stack._sound = LumoAudio::playEffect("sfx/uix/ui_dialog_close");
    LumoAudio::resumeBackgroundMusic();
    dialog->runAction(engine::sequence(
        {engine::delay(0.15), engine::call([dialog, then = std::move(then), openerWants = std::move(openerWants)] {
             RefPtr<Layer> keep(dialog);
             DialogStack& now = DialogStack::current();
             now.forgetClosing(dialog);
             dialog->removeFromParent(true);
             if (playsDialogMusic(now._current)) LumoAudio::stopBackgroundMusic(true);
             now.backToLower();
             if (then) then();
             if (openerWants) openerWants();
         })}));
}

void LumoGUI::resetState() {
    DialogStack& stack = DialogStack::current();
    stack._closing.clear();
    stack._dialog = stack._onTop = nullptr;
    stack._onClosed = stack._onTopClosed = nullptr;
    stack._current.clear();
    stack._below.clear();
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
    // Stars are emitted for 0.5 s and live at most 0.25 + 0.35 = 0.6 s. The holder's removal after
    // 1.0 s takes the emitter along, so it needs no removal of its own.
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
    Layer* screen = runningScreen();
    if (!screen) return;
    auto overlay = MessageOverlay::create(title, text, seconds);
    if (!overlay) return;
    addBasicUI(overlay, true);
    if (Director::get().reducedMotion()) fadeIn(*overlay, kCalmFade);  // calm: the panel fades in, never pops
    // On the stage, whether the screen under it stands there or not.
    overlay->setPosition(worldOriginIn(screen) + stage::offset());
    screen->addChild(overlay, 301);
    DialogStack::current()._messageOverlay = overlay.get();
}

void LumoGUI::hideMessageOverlay() {
    Layer*& shown = DialogStack::current()._messageOverlay;
    if (!shown) return;
    RefPtr<Layer> overlay(std::exchange(shown, nullptr));
    overlay->stopAllActions();
    overlay->removeFromParent(true);
}

bool LumoGUI::isMessageOverlayShown() { return DialogStack::current()._messageOverlay != nullptr; }

void LumoDialog::onExit() {
    LumoGUI::dialogGone(this);
    LumoScreen::onExit();
}

RefPtr<MessageOverlay> MessageOverlay::create(const std::string& title, const std::string& message, float duration) {
    auto overlay = engine::make<MessageOverlay>();
    overlay->_duration = duration;
    return overlay->init(title, message) ? overlay : nullptr;
}

bool MessageOverlay::init(const std::string& title, const std::string& message) {
    auto& dispatcher = Director::get().eventDispatcher();
    auto touch = engine::TouchListener::create();
    touch->setSwallowTouches(true);
    touch->onBegan = [](const engine::Touch&) { return true; };
    touch->onEnded = [this](const engine::Touch&) {
        if (_duration == 0) LumoGUI::hideMessageOverlay();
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
    makeLabel(title, 60, {300, 60}, {542, 480});
    makeLabel(message, 100, {400, 100}, {542, 384});
    LumoAudio::playEffect("sfx/uix/ui_dialog_open");
    runAction(
        engine::sequence({engine::call([] { LumoAudio::playEffect("sfx/chara_bebe_melompat"); }), engine::delay(0.7),
                          engine::call([] { LumoAudio::playEffect("sfx/chara_bebe_tertawa_usil1"); })}));
    if (_duration != 0)
        runAction(engine::sequence({engine::delay(_duration), engine::call([] { LumoGUI::hideMessageOverlay(); })}));
    return true;
}

void MessageOverlay::onExit() {
    // The overlay leaves with its screen: nothing may reach it afterwards.
    Layer*& shown = DialogStack::current()._messageOverlay;
    if (shown == this) shown = nullptr;
    engine::Layer::onExit();
}
