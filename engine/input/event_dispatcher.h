// Input: touch, keyboard, acceleration and text listeners and the dispatcher that feeds them.
//
// Touch listeners are one-by-one: each new touch is offered to listeners in priority order; the first
// whose began handler answers true claims it and, when it swallows, no later listener sees it. The
// claimer alone (and any non-swallowing claimer before it) gets that touch's moved, ended and cancelled.
// Priority: listeners with a fixed priority below 0 come first (lowest first), then listeners bound to
// nodes in scene-graph order (what is drawn on top is asked first), then fixed priorities above 0.
// A node's listeners hear nothing while the node is not running or is paused, and a new touch is not
// offered to a node that cannot be seen: hidden (itself or an ancestor) or squashed flat (scale 0 on an
// axis), the rule every hit test of the engine follows (Node::takesTouchAt). The whole dispatcher can
// be switched off. Positions are in design coordinates (y up). The back key is key code 6; the desktop
// host maps Escape and the Back key to it. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/math.h"
#include "engine/base/ref.h"

namespace engine {

class Node;

enum class KeyCode : int {
    None = 0,
    Back = 6,
    Menu = 15,
    Enter = 35,
    Space = 59,
    Left = 26,
    Right = 27,
    Up = 28,
    Down = 29,
    Backspace = 7,
    Tab = 8,
};

struct Touch {
    int id = 0;
    Vec2 location;
    Vec2 previousLocation;
    Vec2 startLocation;
};

struct Acceleration {
    double x = 0, y = 0, z = 0;
    double timestamp = 0;
};

class EventListener : public Ref {
public:
    enum class Type { Touch, Keyboard, Acceleration, Text };
    explicit EventListener(Type type) : type_(type) {}
    Type type() const { return type_; }
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    bool isPaused() const { return paused_; }
    Node* node() const { return node_; }
    int fixedPriority() const { return fixedPriority_; }
    bool isRegistered() const { return registered_; }

private:
    friend class EventDispatcher;
    Type type_;
    bool enabled_ = true;
    bool paused_ = false;
    bool registered_ = false;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    uint64_t sequence_ = 0;
};

class TouchListener : public EventListener {
public:
    TouchListener() : EventListener(Type::Touch) {}
    static RefPtr<TouchListener> create() { return make<TouchListener>(); }
    std::function<bool(const Touch&)> onBegan;
    std::function<void(const Touch&)> onMoved;
    std::function<void(const Touch&)> onEnded;
    std::function<void(const Touch&)> onCancelled;
    // Optional, without side effects: the node a touch beginning at this world point would land on, or
    // null when the listener would not claim it (EventDispatcher::nodeAnswering asks it).
    std::function<Node*(Vec2)> answering;
    void setSwallowTouches(bool on) { swallow_ = on; }
    bool swallowsTouches() const { return swallow_; }
    bool hasClaimed(int touchId) const;

private:
    friend class EventDispatcher;
    bool swallow_ = false;
    std::vector<int> claimed_;
};

class KeyboardListener : public EventListener {
public:
    KeyboardListener() : EventListener(Type::Keyboard) {}
    static RefPtr<KeyboardListener> create() { return make<KeyboardListener>(); }
    std::function<void(KeyCode)> onPressed;
    std::function<void(KeyCode)> onReleased;
};

class AccelerationListener : public EventListener {
public:
    AccelerationListener() : EventListener(Type::Acceleration) {}
    static RefPtr<AccelerationListener> create() { return make<AccelerationListener>(); }
    std::function<void(const Acceleration&)> onAcceleration;
};

// Typed text (UTF-8) for text inputs; the keyboard listener still sees the keys.
class TextListener : public EventListener {
public:
    TextListener() : EventListener(Type::Text) {}
    static RefPtr<TextListener> create() { return make<TextListener>(); }
    std::function<void(const std::string&)> onText;
};

class EventDispatcher {
public:
    // Binds the listener to a node (scene-graph priority).
    void addListener(RefPtr<EventListener> listener, Node* node);
    // Fixed priority, not 0.
    void addListenerWithFixedPriority(RefPtr<EventListener> listener, int priority);
    void removeListener(EventListener* listener);
    void removeListenersForNode(Node* node, bool recursive = false);
    void removeListenersOfType(EventListener::Type type);
    void removeAllListeners();
    void pauseListenersForNode(Node* node, bool recursive = false);
    void resumeListenersForNode(Node* node, bool recursive = false);
    size_t listenerCount() const;

    // The dispatcher as a whole (the product's switch).
    void setEnabled(bool on) { enabled_ = on; }
    // Short holds on all input (a transition, a closing dialog): counted, so holds that overlap end in
    // any order and none can leave input off for good. Input flows when enabled and nothing holds it.
    void hold() { ++holds_; }
    void release() {
        if (holds_ > 0) --holds_;
    }
    void releaseAllHolds() { holds_ = 0; }
    int holds() const { return holds_; }
    bool isEnabled() const { return enabled_ && holds_ == 0; }

    // Input from the host or the test driver.
    void touchBegan(int id, Vec2 location);
    void touchMoved(int id, Vec2 location);
    void touchEnded(int id, Vec2 location);
    void touchCancelled(int id, Vec2 location);
    void keyPressed(KeyCode key);
    void keyReleased(KeyCode key);
    void acceleration(const Acceleration& value);
    void text(const std::string& utf8);

    // Who would answer a touch beginning at `location`, asked without touching anything: the listeners
    // are taken in the order a touch is offered to them, under the same rules, and the first one that
    // can tell and names a node gives the answer. Listeners without `answering` are passed over. Null
    // when no one would (or input is off). For tests and tools.
    Node* nodeAnswering(Vec2 location) const;

private:
    enum class Phase { Began, Moved, Ended, Cancelled };
    std::vector<RefPtr<EventListener>> ordered(EventListener::Type type) const;
    bool hears(const EventListener& l) const;
    void dispatchTouch(Phase phase, int id, Vec2 location);
    void forNode(Node* node, bool recursive, const std::function<void(EventListener&)>& fn);

    std::vector<RefPtr<EventListener>> listeners_;
    std::unordered_map<int, Touch> touches_;
    uint64_t nextSequence_ = 0;
    bool enabled_ = true;
    int holds_ = 0;
};

}  // namespace engine
