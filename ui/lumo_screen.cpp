#include "ui/lumo_screen.h"

#include "app/lumo_analytics.h"
#include "audio/lumo_audio.h"
#include "core/global_var.h"
#include "engine/action/actions.h"
#include "engine/platform/director.h"

bool LumoScreen::initScreen(const std::string& analyticsName) {
    LumoAnalytics::logScreen(analyticsName);
    auto& dispatcher = engine::Director::get().eventDispatcher();
    auto touch = engine::TouchListener::create();
    touch->setSwallowTouches(true);
    touch->onBegan = [this](const engine::Touch& t) { return onTouchBegan(t); };
    touch->onMoved = [this](const engine::Touch& t) { onTouchMoved(t); };
    touch->onEnded = [this](const engine::Touch& t) { onTouchEnded(t); };
    touch->onCancelled = [this](const engine::Touch& t) { onTouchEnded(t); };
    dispatcher.addListener(touch, this);
    auto keys = engine::KeyboardListener::create();
    keys->onPressed = [this](engine::KeyCode k) { onKeyPressed(k); };
    keys->onReleased = [this](engine::KeyCode k) { onKeyReleased(k); };
    dispatcher.addListener(keys, this);
    _freeze = false;
    _closingTarget = 0;
    _margin = GlobalVar::relativeSize.x;
    _menu = engine::ButtonMenu::create();
    _menu->setPosition(0, 0);
    addChild(_menu, 1);
    return true;
}

void LumoScreen::enterStage(std::function<void()> opening) {
    runAction(engine::sequence({engine::delay(kEnterStageDelay), engine::call(std::move(opening))}));
}

void LumoScreen::beginClosing() {
    _freeze = true;
    stopAllActions();
    LumoAudio::stopAllEffects();
    GlobalVar::layerCleanup(this);
}
