#include "games/common/drag.h"

#include "core/grown_up_settings.h"
#include "engine/action/actions.h"
#include "engine/action/ease.h"
#include "engine/base/misuse.h"
#include "engine/scene/sprite.h"

using engine::Node;
using engine::Vec2;

namespace {
// A thing lifted by a tap: its glowing copy, and its wobble of kWobbleDegrees each way, kWobbleTime a
// swing.
constexpr uint8_t kGlowOpacity = 110;
constexpr float kWobbleDegrees = 4;
constexpr double kWobbleTime = 0.8;
constexpr int kWobbleTag = 0x7a9;
}  // namespace

void TapWatch::press(const engine::Touch& touch) {
    finger_ = touch.id;
    pressedAt_ = touch.location;
    strayed_ = false;
}

void TapWatch::move(const engine::Touch& touch) {
    if (touch.id == finger_ && touch.location.distance(pressedAt_) > kSlop) strayed_ = true;
}

bool TapWatch::lift(const engine::Touch& touch) {
    if (touch.id != finger_) return false;
    finger_ = -1;
    return !strayed_ && touch.location.distance(pressedAt_) <= kSlop;
}

bool Drag::usable(const char* what) {
    if (!retired_) return true;
    engine::misuse("Drag", "%s after the screen left", what);
    return false;
}

bool Drag::press(const engine::Touch& touch) {
    if (!usable("press")) return false;
    if (isWaiting()) {
        // The thing a tap lifted comes to this finger as if it had moved there; its lift drops it.
        hideLifted();
        finger_ = touch.id;
        tap_.forget();
        follow(touch.location);
        if (held_ && handlers_.moved) handlers_.moved(*held_, touch.location);
        return true;
    }
    if (held_ || !handlers_.pick) return false;
    Node* thing = handlers_.pick(touch.location);
    if (!thing || !thing->parent()) return false;
    held_ = thing;
    finger_ = touch.id;
    home_ = thing->position();
    const bool centred = handlers_.centreOnFinger || handlers_.centreOnMove;
    grab_ = centred ? Vec2{} : home_ - thing->parent()->convertToNodeSpace(touch.location);
    tap_.press(touch);
    if (handlers_.lifted) handlers_.lifted(*thing);
    if (handlers_.centreOnFinger) follow(touch.location);
    return true;
}

void Drag::follow(Vec2 world) {
    if (!held_ || !held_->parent()) return;
    held_->setPosition(held_->parent()->convertToNodeSpace(world) + grab_);
}

bool Drag::move(const engine::Touch& touch) {
    if (!usable("move") || !held_ || touch.id != finger_) return false;
    tap_.move(touch);
    follow(touch.location);
    if (held_ && handlers_.moved) handlers_.moved(*held_, touch.location);
    return true;
}

bool Drag::lift(const engine::Touch& touch) {
    if (!usable("lift") || !held_ || touch.id != finger_) return false;
    if (tap_.lift(touch)) {
        // A tap on the thing: it stays lifted where it stands until the next press.
        finger_ = -1;
        showLifted();
        return true;
    }
    engine::RefPtr<Node> thing = held_;
    release();
    if (handlers_.dropped && handlers_.dropped(*thing, touch.location)) return true;
    if (handlers_.goHome)
        handlers_.goHome(*thing, home_);
    else
        thing->setPosition(home_);
    return true;
}

void Drag::cancel() {
    if (!held_) return;
    engine::RefPtr<Node> thing = held_;
    release();
    if (handlers_.goHome)
        handlers_.goHome(*thing, home_);
    else
        thing->setPosition(home_);
}

void Drag::letGo() {
    if (usable("letGo")) release();
}

void Drag::retire() {
    // A thing still held when the screen goes stays where it is: the screen's nodes go with it.
    release();
    handlers_ = {};
    retired_ = true;
}

void Drag::release() {
    hideLifted();
    held_ = nullptr;
    finger_ = -1;
    tap_.forget();
}

void Drag::showLifted() {
    restingRotation_ = held_->rotation();
    if (auto* sprite = dynamic_cast<engine::Sprite*>(held_.get()); sprite && sprite->spriteFrame()) {
        auto glow = engine::Sprite::createWithFrame(engine::RefPtr<engine::SpriteFrame>(sprite->spriteFrame()));
        glow->setBlendMode(engine::BlendMode::Additive);
        glow->setFlippedX(sprite->isFlippedX());
        glow->setFlippedY(sprite->isFlippedY());
        glow->setOpacity(kGlowOpacity);
        const engine::Size size = sprite->contentSize();
        glow->setPosition(size.width / 2, size.height / 2);
        sprite->addChild(glow, 1, kGlowName);
    }
    if (grown_up::calmMode()) return;
    auto swing = [this](float by) {
        return engine::easeSineInOut(engine::rotateTo(kWobbleTime, restingRotation_ + by));
    };
    auto wobble = engine::repeatForever(engine::sequence({swing(kWobbleDegrees), swing(-kWobbleDegrees)}));
    wobble->setTag(kWobbleTag);
    held_->runAction(wobble);
}

void Drag::hideLifted() {
    if (!isWaiting()) return;
    held_->stopActionByTag(kWobbleTag);
    held_->setRotation(restingRotation_);
    while (Node* glow = held_->childByName(kGlowName)) glow->removeFromParent();
}
