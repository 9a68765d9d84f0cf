#include "games/common/drag.h"

#include "engine/base/misuse.h"

using engine::Node;
using engine::Vec2;

bool Drag::usable(const char* what) {
    if (!retired_) return true;
    engine::misuse("Drag", "%s after the screen left", what);
    return false;
}

bool Drag::press(const engine::Touch& touch) {
    if (!usable("press") || held_ || !handlers_.pick) return false;
    Node* thing = handlers_.pick(touch.location);
    if (!thing || !thing->parent()) return false;
    held_ = thing;
    finger_ = touch.id;
    home_ = thing->position();
    const bool centred = handlers_.centreOnFinger || handlers_.centreOnMove;
    grab_ = centred ? Vec2{} : home_ - thing->parent()->convertToNodeSpace(touch.location);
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
    follow(touch.location);
    if (held_ && handlers_.moved) handlers_.moved(*held_, touch.location);
    return true;
}

bool Drag::lift(const engine::Touch& touch) {
    if (!usable("lift") || !held_ || touch.id != finger_) return false;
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

void Drag::retire() {
    // A thing still held when the screen goes stays where it is: the screen's nodes go with it.
    release();
    handlers_ = {};
    retired_ = true;
}

void Drag::release() {
    held_ = nullptr;
    finger_ = -1;
}
