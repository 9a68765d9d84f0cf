#include "games/common/drag.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/grown_up_settings.h"
#include "engine/action/actions.h"
#include "engine/action/ease.h"
#include "engine/base/misuse.h"
#include "engine/render/texture.h"
#include "engine/scene/sprite.h"

using engine::Node;
using engine::Vec2;

namespace {
// A thing lifted by a tap: its glow, a soft warm disc behind it a little larger than it (even in its
// middle, fading to nothing at its rim, so it shows around the thing on any background), and its
// wobble of kWobbleDegrees each way, kWobbleTime a swing.
constexpr engine::Color3B kGlowColor{255, 204, 51};
constexpr float kGlowStrength = 0.9f;  // the disc's alpha in its middle
constexpr float kGlowRim = 0.45f;      // the outer part of its radius over which it fades out
constexpr float kGlowSpread = 1.4f;    // the disc's size over the thing's
constexpr int kGlowDisc = 64;          // pixels across the disc's picture
constexpr float kWobbleDegrees = 4;
constexpr double kWobbleTime = 0.8;
constexpr int kWobbleTag = 0x7a9;

engine::RefPtr<engine::Texture> glowDisc() {
    std::vector<uint32_t> pixels(size_t(kGlowDisc) * kGlowDisc);
    for (int y = 0; y < kGlowDisc; ++y)
        for (int x = 0; x < kGlowDisc; ++x) {
            const float dx = (x + 0.5f) * 2 / kGlowDisc - 1, dy = (y + 0.5f) * 2 / kGlowDisc - 1;
            const float fade = std::clamp((1 - std::sqrt(dx * dx + dy * dy)) / kGlowRim, 0.0f, 1.0f);
            const float a = kGlowStrength * fade * std::sqrt(fade);
            auto channel = [a](uint8_t c) { return uint32_t(std::lround(c * a)); };
            pixels[size_t(y) * kGlowDisc + size_t(x)] =
                channel(255) << 24 | channel(kGlowColor.r) << 16 | channel(kGlowColor.g) << 8 | channel(kGlowColor.b);
        }
    return engine::Texture::create(kGlowDisc, kGlowDisc, std::move(pixels));
}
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
    auto glow = engine::Sprite::create(glowDisc());
    const engine::Size size = held_->contentSize();
    glow->setScaleX(size.width * kGlowSpread / kGlowDisc);
    glow->setScaleY(size.height * kGlowSpread / kGlowDisc);
    glow->setPosition(size.width / 2, size.height / 2);
    held_->addChild(glow, -1, kGlowName);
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
