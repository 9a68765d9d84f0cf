/*
 * Keeps one list of listeners of all types and turns each input event into calls on their
 * handlers. An event first passes the dispatcher's switch, then walks a freshly sorted copy of the
 * matching listeners, and each is checked again just before its handler runs. Touches also carry
 * state between events: the dispatcher remembers where each live touch is, and each touch listener
 * remembers the ids it claimed. A touch must therefore begin here before its later phases have any
 * effect.
 */
#include "engine/input/event_dispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/platform/director.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// Drawing order of every node in the running scene (later = drawn on top).
void number(Node* node, std::unordered_map<const Node*, int>& order, int& next) {
    // Children are expected sorted by local z order. Those below 0 are drawn behind their parent,
    // so they are numbered first: with children at -1, 0 and 2, the numbers are 0 for the first
    // child, 1 for the node, then 2 and 3.
    const auto& kids = node->children();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->localZOrder() < 0; ++i) number(kids[i].get(), order, next);
    order[node] = next++;
    for (; i < kids.size(); ++i) number(kids[i].get(), order, next);
}

// A new touch is offered to a node's listener only while the node can be seen.
bool offersTouches(const EventListener& l) {
    // A listener without a node has nothing to be hidden, so it passes. A missing inverse
    // transform means the node is squashed flat and no point on it can be located.
    return !l.node() || (l.node()->isShownOnScreen() && l.node()->worldToNodeTransform().has_value());
}

bool isWithin(const Node* node, const Node* root) {
    for (; node; node = node->parent())
        if (node == root) return true;
    return false;
}

}  // namespace

bool TouchListener::hasClaimed(int touchId) const {
    return std::find(claimed_.begin(), claimed_.end(), touchId) != claimed_.end();
}

void EventDispatcher::addListener(RefPtr<EventListener> listener, Node* node) {
    // A listener can be registered once at a time; after removal it may be added again, with a new
    // sequence number and so a later place among equals.
    if (!listener || !node || listener->registered_) return;
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    listener->registered_ = true;
    // A listener added before its node runs starts paused and needs resumeListenersForNode to hear
    // anything.
    listener->paused_ = !node->isRunning();
    listener->sequence_ = nextSequence_++;
    listeners_.push_back(std::move(listener));
}

void EventDispatcher::addListenerWithFixedPriority(RefPtr<EventListener> listener, int priority) {
    // Priority 0 is refused because hears() and the sorting read 0 as "bound to a node".
    if (!listener || priority == 0 || listener->registered_) return;
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
    listener->registered_ = true;
    listener->paused_ = false;
    listener->sequence_ = nextSequence_++;
    listeners_.push_back(std::move(listener));
}

void EventDispatcher::removeListener(EventListener* listener) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(), [&](auto& l) { return l.get() == listener; });
    if (it == listeners_.end()) return;
    (*it)->registered_ = false;
    listeners_.erase(it);
}

void EventDispatcher::removeListenersForNode(Node* node, bool recursive) {
    std::erase_if(listeners_, [&](auto& l) {
        // The recursive form walks up from each listener's node, so it matches the given node
        // itself and everything below it.
        bool match = l->node_ && (recursive ? isWithin(l->node_, node) : l->node_ == node);
        if (match) l->registered_ = false;
        return match;
    });
}

void EventDispatcher::removeListenersOfType(EventListener::Type type) {
    std::erase_if(listeners_, [&](auto& l) {
        bool match = l->type() == type;
        if (match) l->registered_ = false;
        return match;
    });
}

void EventDispatcher::removeAllListeners() {
    for (auto& l : listeners_) l->registered_ = false;
    listeners_.clear();
    // Touches still down are forgotten, so their later moves and ends are dropped at the lookup in
    // dispatchTouch.
    touches_.clear();
}

void EventDispatcher::forNode(Node* node, bool recursive, const std::function<void(EventListener&)>& fn) {
    // The callback runs while the list is being iterated, so it must not add or remove listeners.
    for (auto& l : listeners_)
        if (l->node_ && (recursive ? isWithin(l->node_, node) : l->node_ == node)) fn(*l);
}

void EventDispatcher::pauseListenersForNode(Node* node, bool recursive) {
    forNode(node, recursive, [](EventListener& l) { l.paused_ = true; });
}

void EventDispatcher::resumeListenersForNode(Node* node, bool recursive) {
    forNode(node, recursive, [](EventListener& l) { l.paused_ = false; });
}

size_t EventDispatcher::listenerCount() const { return listeners_.size(); }

bool EventDispatcher::hears(const EventListener& l) const {
    if (!l.registered_ || !l.enabled_ || l.paused_) return false;
    // A fixed-priority listener has no node to depend on; a bound one also needs its node running,
    // whatever its own paused flag says.
    return l.fixedPriority_ != 0 || (l.node_ && l.node_->isRunning());
}

std::vector<RefPtr<EventListener>> EventDispatcher::ordered(EventListener::Type type) const {
    // The copy holds references, so handlers may add or remove listeners during a dispatch without
    // disturbing the loop. A listener added meanwhile waits for the next event.
    std::vector<RefPtr<EventListener>> list;
    for (auto& l : listeners_)
        if (l->type() == type) list.push_back(l);
    std::unordered_map<const Node*, int> order;
    if (Scene* scene = Director::get().runningScene()) {
        int next = 0;
        number(scene, order, next);
    }
    // Pairs compare by group first: negative priorities, then nodes, then positive ones. Draw
    // numbers are negated so the topmost node sorts first: 5 becomes -5, ahead of -3. A node
    // outside the running scene gets 0, the end of its group.
    auto rank = [&](const EventListener& l) -> std::pair<int, long long> {
        if (l.fixedPriority_ < 0) return {0, l.fixedPriority_};
        if (l.fixedPriority_ > 0) return {2, l.fixedPriority_};
        auto it = order.find(l.node_);
        return {1, it == order.end() ? 0 : -static_cast<long long>(it->second)};
    };
    std::stable_sort(list.begin(), list.end(), [&](auto& a, auto& b) {
        auto ra = rank(*a), rb = rank(*b);
        if (ra != rb) return ra < rb;
        // Equal ranks, such as two listeners on one node, go in the order they were added.
        return a->sequence_ < b->sequence_;
    });
    return list;
}

void EventDispatcher::dispatchTouch(Phase phase, int id, Vec2 location) {
    if (!isEnabled()) return;
    Touch touch;
    if (phase == Phase::Began) {
        touch = {id, location, location, location};
        touches_[id] = touch;
    } else {
        auto it = touches_.find(id);
        if (it == touches_.end()) return;  // a touch that began while input was off
        // The old position must be saved before it is overwritten, or handlers would see no
        // movement.
        it->second.previousLocation = it->second.location;
        it->second.location = location;
        touch = it->second;
        // Handlers receive the local copy, so the record can go before they run.
        if (phase == Phase::Ended || phase == Phase::Cancelled) touches_.erase(it);
    }
    for (auto& base : ordered(EventListener::Type::Touch)) {
        auto& l = static_cast<TouchListener&>(*base);
        if (phase == Phase::Began) {
            // Visibility is asked only here: a claimer whose node is hidden during a drag still
            // gets the moves and the end.
            if (!hears(l) || !l.onBegan || !offersTouches(l)) continue;
            if (l.onBegan(touch)) {
                l.claimed_.push_back(id);
                if (l.swallow_) break;
            }
            continue;
        }
        if (!l.hasClaimed(id)) continue;
        // The claim is dropped even when the listener cannot hear the end, so a later touch
        // reusing this id does not find a stale claim.
        if (phase != Phase::Moved) std::erase(l.claimed_, id);
        if (hears(l)) {
            if (phase == Phase::Moved && l.onMoved) l.onMoved(touch);
            if (phase == Phase::Ended && l.onEnded) l.onEnded(touch);
            if (phase == Phase::Cancelled && l.onCancelled) l.onCancelled(touch);
        }
        if (l.swallow_) break;
    }
}

Node* EventDispatcher::nodeAnswering(Vec2 location) const {
    if (!isEnabled()) return nullptr;
    for (auto& base : ordered(EventListener::Type::Touch)) {
        auto& l = static_cast<TouchListener&>(*base);
        // These are the conditions of a beginning touch plus the optional query, which stands in
        // for onBegan so that no claim or touch record is made.
        if (!hears(l) || !l.onBegan || !offersTouches(l) || !l.answering) continue;
        if (Node* node = l.answering(location)) return node;
    }
    return nullptr;
}

void EventDispatcher::touchBegan(int id, Vec2 p) { dispatchTouch(Phase::Began, id, p); }
void EventDispatcher::touchMoved(int id, Vec2 p) { dispatchTouch(Phase::Moved, id, p); }
void EventDispatcher::touchEnded(int id, Vec2 p) { dispatchTouch(Phase::Ended, id, p); }
void EventDispatcher::touchCancelled(int id, Vec2 p) { dispatchTouch(Phase::Cancelled, id, p); }

void EventDispatcher::keyPressed(KeyCode key) {
    if (!isEnabled()) return;
    // Keys are not claimed or swallowed: each listener that can hear gets the key, in priority
    // order.
    for (auto& l : ordered(EventListener::Type::Keyboard)) {
        auto& k = static_cast<KeyboardListener&>(*l);
        if (hears(k) && k.onPressed) k.onPressed(key);
    }
}

void EventDispatcher::keyReleased(KeyCode key) {
    if (!isEnabled()) return;
    for (auto& l : ordered(EventListener::Type::Keyboard)) {
        auto& k = static_cast<KeyboardListener&>(*l);
        if (hears(k) && k.onReleased) k.onReleased(key);
    }
}

void EventDispatcher::acceleration(const Acceleration& value) {
    if (!isEnabled()) return;
    for (auto& l : ordered(EventListener::Type::Acceleration)) {
        auto& a = static_cast<AccelerationListener&>(*l);
        if (hears(a) && a.onAcceleration) a.onAcceleration(value);
    }
}

void EventDispatcher::text(const std::string& utf8) {
    if (!isEnabled()) return;
    // The listener check is repeated at each step, so one disabled by an earlier handler is
    // skipped. The dispatcher's switch is read once, so turning it off takes effect from the next
    // event.
    for (auto& l : ordered(EventListener::Type::Text)) {
        auto& t = static_cast<TextListener&>(*l);
        if (hears(t) && t.onText) t.onText(utf8);
    }
}

}  // namespace engine
