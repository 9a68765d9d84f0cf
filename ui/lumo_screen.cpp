/*
 * Wires a screen layer to touches and keys, gives it its button menu and counts its play time.
 * initScreen() must come before addButton(), which adds to the menu made there. Entering the stage
 * starts a frame hook that gathers seconds, and leaving removes it and writes the remainder.
 * beginClosing() freezes input and stops whatever the layer is still running.
 */
#include "ui/lumo_screen.h"

#include "audio/lumo_audio.h"
#include "core/global_var.h"
#include "core/lumo_res.h"
#include "engine/action/actions.h"
#include "engine/platform/director.h"
#include "services/lumo_analytics.h"
#include "ui/stage.h"

bool LumoScreen::initScreen(const std::string& analyticsName) {
    LumoAnalytics::logScreen(analyticsName);
    auto& dispatcher = engine::Director::get().eventDispatcher();
    auto touch = engine::TouchListener::create();
    touch->setSwallowTouches(true);
    touch->onBegan = [this](const engine::Touch& t) { return onTouchBegan(t); };
    touch->onMoved = [this](const engine::Touch& t) { onTouchMoved(t); };
    touch->onEnded = [this](const engine::Touch& t) { onTouchEnded(t); };
    // A cancelled touch ends like a lifted one, so a screen that began something on touch gets to
    // finish it.
    touch->onCancelled = [this](const engine::Touch& t) { onTouchEnded(t); };
    dispatcher.addListener(touch, this);
    auto keys = engine::KeyboardListener::create();
    keys->onPressed = [this](engine::KeyCode k) { onKeyPressed(k); };
    keys->onReleased = [this](engine::KeyCode k) { onKeyReleased(k); };
    dispatcher.addListener(keys, this);
    _freeze = false;
    _closingTarget = 0;
    setPosition(stage::offset());
    _menu = engine::ButtonMenu::create();
    _menu->setPosition(0, 0);
    addChild(_menu, 1);
    return true;
}

engine::Button* LumoScreen::addButton(const std::string& picture, const std::string& name, engine::Vec2 at,
                                      engine::MenuItem::Callback callback) {
    auto button = LumoRes::createButton(picture, std::move(callback));
    if (!button) return nullptr;
    button->setPosition(at);
    button->setName(name);
    _menu->addChild(button);
    // The menu holds the button by now, so the plain pointer outlives the local reference.
    return button.get();
}

float LumoScreen::leftEdge() const { return frameRect().minX(); }
float LumoScreen::rightEdge() const { return frameRect().maxX(); }

engine::Rect LumoScreen::frameRect() const { return stage::frame(); }

void LumoScreen::enterStage(std::function<void()> opening) {
    // The wait is an action of this layer, so beginClosing() within that 0.1 s drops the opening.
    runAction(engine::sequence({engine::delay(kEnterStageDelay), engine::call(std::move(opening))}));
}

void LumoScreen::holdPictures(const std::vector<std::string>& paths) {
    for (const auto& path : paths)
        if (auto texture = engine::TextureCache::get().load(path)) _heldPictures.push_back(std::move(texture));
}

LumoScreen::~LumoScreen() {
    // The hook captures this screen, so it must not outlive it, even if onExit() never took it
    // off.
    if (_playClock != -1) engine::Director::get().removeFrameHook(_playClock);
}

void LumoScreen::onEnter() {
    engine::Layer::onEnter();
    // countPlayAs() has to be called before this point, or nothing is counted; a hook already
    // running is not added twice.
    if (_activity.empty() || _playClock != -1) return;
    _playClock = engine::Director::get().addFrameHook([this](double dt) {
        _unrecorded += dt;
        // The whole sum is written, overshoot included: 59.99 s plus a 0.02 s frame records 60.01
        // s and starts again from 0.
        if (_unrecorded >= kPlayRecordSeconds) recordPlayTime();
    });
}

void LumoScreen::onExit() {
    if (_playClock != -1) {
        engine::Director::get().removeFrameHook(_playClock);
        _playClock = -1;
        // Writes the seconds since the last full record, which would otherwise be lost.
        recordPlayTime();
    }
    engine::Layer::onExit();
}

void LumoScreen::recordPlayTime() {
    LumoAnalytics::recordPlayTime(_activity, _unrecorded);
    _unrecorded = 0;
}

void LumoScreen::beginClosing() {
    _freeze = true;
    // Closing actions run on this layer must start after this call, or they are stopped with the
    // rest.
    stopAllActions();
    LumoAudio::stopAllEffects();
    GlobalVar::layerCleanup(this);
}
