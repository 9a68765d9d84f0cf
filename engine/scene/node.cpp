/*
 * Runs a scene tree: each node owns its children, points back to its parent, and is placed,
 * tinted, entered, exited and drawn through that link. Children stay sorted by z-order and then
 * arrival, so visit() can walk them in one pass without sorting. Opacity and colour are pushed
 * down the tree when they change, while world transforms are multiplied together on demand from
 * cached local ones. Timers, actions and listeners live in the Director's services, keyed by node;
 * running_ decides whether new actions and timers start paused, and onEnter() and onExit() resume
 * and pause them.
 */
#include "engine/scene/node.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "engine/action/action.h"
#include "engine/action/action_manager.h"
#include "engine/input/event_dispatcher.h"
#include "engine/platform/director.h"
#include "engine/platform/scheduler.h"

namespace engine {
namespace {
// Grows with every insertion, so among equal z-orders a later child sorts, and is drawn, after an
// earlier one.
uint64_t gArrival = 0;

bool drawsBefore(const RefPtr<Node>& a, const RefPtr<Node>& b) {
    if (a->localZOrder() != b->localZOrder()) return a->localZOrder() < b->localZOrder();
    return a->orderOfArrival() < b->orderOfArrival();
}
}  // namespace

namespace {
std::atomic<size_t> gLiveNodes{0};
}  // namespace

size_t Node::liveCount() { return gLiveNodes.load(std::memory_order_relaxed); }

Node::Node() : anchor_(0, 0) { gLiveNodes.fetch_add(1, std::memory_order_relaxed); }

// Children may outlive this node through other references, so their parent pointers are cleared.
// The scheduler and dispatcher know the node by raw pointer and must forget it before the memory
// goes.
Node::~Node() {
    gLiveNodes.fetch_sub(1, std::memory_order_relaxed);
    for (auto& child : children_) child->parent_ = nullptr;
    Director& d = Director::get();
    d.scheduler().unscheduleAllForTarget(this);
    d.eventDispatcher().removeListenersForNode(this);
}

AffineTransform Node::nodeToParentTransform() const {
    if (!transformDirty_) return transform_;
    Vec2 anchorPts = anchorPointInPoints();
    float x = position_.x, y = position_.y;
    // Cancels the anchor offset subtracted below, so an unscaled, unturned node has its lower-left
    // corner at the position. Scale and rotation still pivot on the anchor.
    if (ignoreAnchor_) {
        x += anchorPts.x;
        y += anchorPts.y;
    }
    // Clockwise rotation in a y-up space; the vertical-axis turn squashes x by its cosine.
    float r = -degToRad(rotation_);
    float cr = std::cos(r), sr = std::sin(r);
    // A rotationY_ of 60 halves the width; past 90 the cosine turns negative and mirrors the node.
    float sx = scaleX_ * std::cos(degToRad(rotationY_)), sy = scaleY_;
    // Maps x to a*x + c*y + tx and y to b*x + d*y + ty. With position (100, 50), anchor point (20,
    // 10) and scale 2, tx is 100 - 40 = 60 and ty is 50 - 20 = 30, so the anchor lands back on
    // (100, 50).
    AffineTransform t{cr * sx, sr * sx, -sr * sy, cr * sy, x, y};
    // Anchor point in points moves to the position.
    t.tx -= t.a * anchorPts.x + t.c * anchorPts.y;
    t.ty -= t.b * anchorPts.x + t.d * anchorPts.y;
    transform_ = t;
    transformDirty_ = false;
    return t;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Each ancestor multiplies from the left, so the node's own transform applies first and the
    // root's last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

Rect Node::boundingBox() const { return nodeToParentTransform().apply(Rect(0, 0, size_.width, size_.height)); }

// NaN stands for "no such point": ordered comparisons with it are false, so a bounds test on the
// result fails instead of hitting by accident.
Vec2 Node::convertToNodeSpace(Vec2 world) const {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    return tryConvertToNodeSpace(world).value_or(Vec2{nan, nan});
}

std::optional<Vec2> Node::tryConvertToNodeSpace(Vec2 world) const {
    std::optional<AffineTransform> toNode = worldToNodeTransform();
    if (!toNode) return std::nullopt;
    return toNode->apply(world);
}

bool Node::isShownOnScreen() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

std::optional<Vec2> Node::touchPoint(Vec2 world) const {
    if (!isShownOnScreen()) return std::nullopt;
    return tryConvertToNodeSpace(world);
}

// Edges count as inside, so two nodes that touch can both accept a point on their shared border.
bool Node::takesTouchAt(Vec2 world) const {
    std::optional<Vec2> p = touchPoint(world);
    return p && p->x >= 0 && p->y >= 0 && p->x <= size_.width && p->y <= size_.height;
}

void Node::setOpacity(uint8_t o) {
    opacity_ = o;
    uint8_t parentOpacity = (parent_ && parent_->cascadeOpacity_) ? parent_->displayedOpacity_ : 255;
    updateDisplayedOpacity(parentOpacity);
}

// Integer product scaled back to 0..255 and rounded down: 128 under a parent of 128 shows as 64.
// Without cascading the children don't depend on this value, so the walk stops here.
void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    displayedOpacity_ = static_cast<uint8_t>(opacity_ * parentOpacity / 255);
    if (cascadeOpacity_)
        for (auto& c : children_) c->updateDisplayedOpacity(displayedOpacity_);
}

void Node::setColor(Color3B c) {
    color_ = c;
    Color3B parentColor = (parent_ && parent_->cascadeColor_) ? parent_->displayedColor_ : Color3B::white();
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(Color3B p) {
    displayedColor_ = {static_cast<uint8_t>(color_.r * p.r / 255), static_cast<uint8_t>(color_.g * p.g / 255),
                       static_cast<uint8_t>(color_.b * p.b / 255)};
    if (cascadeColor_)
        for (auto& c : children_) c->updateDisplayedColor(displayedColor_);
}

// Children are recomputed at once; switching off gives them a neutral parent value of 255, so only
// their own opacity remains.
void Node::setCascadeOpacityEnabled(bool on) {
    cascadeOpacity_ = on;
    for (auto& c : children_) c->updateDisplayedOpacity(on ? displayedOpacity_ : 255);
}

void Node::setCascadeColorEnabled(bool on) {
    cascadeColor_ = on;
    for (auto& c : children_) c->updateDisplayedColor(on ? displayedColor_ : Color3B::white());
}

void Node::addChild(RefPtr<Node> child) {
    // Read before the move below, which leaves the pointer empty.
    int z = child ? child->zOrder_ : 0;
    insertChild(std::move(child), z);
}
void Node::addChild(RefPtr<Node> child, int zOrder) { insertChild(std::move(child), zOrder); }
void Node::addChild(RefPtr<Node> child, int zOrder, int tag) {
    if (child) child->tag_ = tag;
    insertChild(std::move(child), zOrder);
}
void Node::addChild(RefPtr<Node> child, int zOrder, const std::string& name) {
    if (child) child->name_ = name;
    insertChild(std::move(child), zOrder);
}

// All addChild() forms end here. A null child, or one that already has a parent, is silently
// ignored. Z-order and arrival must be set before the search, since drawsBefore() reads them.
// Under a running parent the child enters immediately, with both enter hooks in a row.
void Node::insertChild(RefPtr<Node> child, int zOrder) {
    if (!child || child->parent_) return;  // a node has one parent
    child->zOrder_ = zOrder;
    child->arrival_ = ++gArrival;
    child->parent_ = this;
    auto at = std::upper_bound(children_.begin(), children_.end(), child, drawsBefore);
    Node* raw = child.get();
    children_.insert(at, std::move(child));
    raw->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : 255);
    raw->updateDisplayedColor(cascadeColor_ ? displayedColor_ : Color3B::white());
    if (running_) {
        raw->onEnter();
        raw->onEnterTransitionDidFinish();
    }
}

// Arrival is kept, so a node moved from z 0 to 1 and back returns to its old place among its
// equals, not to the end.
void Node::setLocalZOrder(int z) {
    if (z == zOrder_) return;
    zOrder_ = z;
    if (!parent_) return;
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& c) { return c.get() == this; });
    if (it == siblings.end()) return;
    // Holds a reference so that erasing the list entry can't destroy the node before it is
    // inserted again.
    RefPtr<Node> self = *it;
    siblings.erase(it);
    siblings.insert(std::upper_bound(siblings.begin(), siblings.end(), self, drawsBefore), self);
}

// The local reference keeps the child alive through its hooks and cleanup, which run while parent_
// is still set.
void Node::detachChild(size_t index, bool cleanupChild) {
    RefPtr<Node> child = children_[index];
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanupChild) child->cleanup();
    child->parent_ = nullptr;
    // The child may have been moved by its exit hooks; find it again.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
}

void Node::removeChild(Node* child, bool cleanupChild) {
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) {
            detachChild(i, cleanupChild);
            return;
        }
    }
}

void Node::removeChildByTag(int tag, bool cleanupChild) {
    if (Node* c = childByTag(tag)) removeChild(c, cleanupChild);
}

void Node::removeAllChildren(bool cleanupChild) {
    while (!children_.empty()) detachChild(children_.size() - 1, cleanupChild);
}

// May release the last reference to this node, so callers must not touch it afterwards unless they
// hold their own.
void Node::removeFromParent(bool cleanupSelf) {
    if (parent_) parent_->removeChild(this, cleanupSelf);
}

// Searches direct children only; with duplicate tags the first in draw order wins.
Node* Node::childByTag(int tag) const {
    for (auto& c : children_)
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

Node* Node::childByName(std::string_view name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

void Node::onEnter() {
    // Set before the children are visited: a child added by a hook meanwhile is entered by
    // insertChild(), and the running_ check below keeps a child from entering twice.
    running_ = true;
    resume();
    // Copy: a child's hook may change the list.
    auto kids = children_;
    for (auto& c : kids)
        if (c->parent_ == this && !c->running_) c->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    auto kids = children_;
    for (auto& c : kids)
        if (c->parent_ == this) c->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    auto kids = children_;
    for (auto& c : kids)
        if (c->parent_ == this) c->onExitTransitionDidStart();
}

void Node::onExit() {
    pause();
    // Cleared before the children exit, so a child added by one of their hooks is not entered
    // under a leaving parent.
    running_ = false;
    auto kids = children_;
    for (auto& c : kids)
        if (c->parent_ == this && c->running_) c->onExit();
}

// Drops actions and timers for the whole subtree. A child detached without cleanup keeps them
// paused, and its next onEnter() resumes them.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    auto kids = children_;
    for (auto& c : kids) c->cleanup();
}

// The returned pointer carries no ownership. On a node that isn't running the action waits until
// onEnter() resumes it.
Action* Node::runAction(RefPtr<Action> action) {
    if (!action) return nullptr;
    Action* raw = action.get();
    if (Director::get().reducedMotion()) action->reduceMotion();
    Director::get().actionManager().addAction(std::move(action), this, !running_);
    return raw;
}

void Node::stopAllActions() { Director::get().actionManager().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { Director::get().actionManager().removeAction(action); }
void Node::stopActionByTag(int tag) { Director::get().actionManager().removeActionByTag(tag, this); }
Action* Node::actionByTag(int tag) const { return Director::get().actionManager().actionByTag(tag, this); }
size_t Node::numberOfRunningActions() const {
    return Director::get().actionManager().numberOfRunningActionsInTarget(this);
}

void Node::schedule(TimerCallback callback, const std::string& key, float interval, unsigned repeat, float delay) {
    Director::get().scheduler().schedule(this, key, std::move(callback), interval, repeat, delay, !running_);
}

void Node::scheduleOnce(TimerCallback callback, const std::string& key, float delay) {
    schedule(std::move(callback), key, 0, 0, delay);
}

void Node::unschedule(const std::string& key) { Director::get().scheduler().unschedule(this, key); }
bool Node::isScheduled(const std::string& key) const { return Director::get().scheduler().isScheduled(this, key); }

// The lambda captures a bare this, so the callback must not outlive the node; the destructor's
// unscheduling matters here.
void Node::scheduleUpdate() {
    Director::get().scheduler().scheduleUpdate(
        this, 0, [this](float dt) { update(dt); }, !running_);
}

void Node::unscheduleUpdate() { Director::get().scheduler().unscheduleUpdate(this); }
void Node::unscheduleAllCallbacks() { Director::get().scheduler().unscheduleAllForTarget(this); }

void Node::pause() {
    Director& d = Director::get();
    d.scheduler().pauseTarget(this);
    d.actionManager().pauseTarget(this);
    d.eventDispatcher().pauseListenersForNode(this);
}

void Node::resume() {
    Director& d = Director::get();
    d.scheduler().resumeTarget(this);
    d.actionManager().resumeTarget(this);
    d.eventDispatcher().resumeListenersForNode(this);
}

// A hidden node skips its whole subtree. Relying on the sorted list, children with negative z are
// drawn behind the node and the rest over it: z of -1, 0, 2 gives -1, the node, 0, 2.
void Node::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!visible_) return;
    AffineTransform world = parentTransform * nodeToParentTransform();
    size_t i = 0;
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) children_[i]->visit(renderer, world);
    draw(renderer, world);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, world);
}

}  // namespace engine
