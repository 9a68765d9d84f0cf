// Node: the element of the scene graph that every visible thing and every screen derives from.
//
// A node has a position (of its anchor point, in its parent's space), an anchor point (0..1 of its
// content size), a content size, scale, rotation (degrees, clockwise), a turn about the vertical axis
// (degrees; drawn as a horizontal squash by its cosine), visibility, opacity and colour (cascading to
// the children when enabled), a z-order (ties keep insertion order), a tag and a name.
//
// Children are owned by their parent. A node is "running" while it is part of the running scene:
// onEnter/onExit are called as it joins or leaves; its actions and timers run only while it runs
// and is not paused. Removing a node with cleanup stops its actions and timers for good.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/math.h"
#include "engine/base/ref.h"

namespace engine {

class Action;
class Renderer;

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    Node();
    ~Node() override;

    static RefPtr<Node> create() { return make<Node>(); }
    // How many nodes exist right now, on the stage or not (leak checks).
    static size_t liveCount();

    // --- geometry
    void setPosition(Vec2 p) {
        position_ = p;
        transformDirty_ = true;
    }
    void setPosition(float x, float y) { setPosition({x, y}); }
    Vec2 position() const { return position_; }
    void setPositionX(float x) { setPosition({x, position_.y}); }
    void setPositionY(float y) { setPosition({position_.x, y}); }
    void setAnchorPoint(Vec2 a) {
        anchor_ = a;
        transformDirty_ = true;
    }
    Vec2 anchorPoint() const { return anchor_; }
    Vec2 anchorPointInPoints() const { return {anchor_.x * size_.width, anchor_.y * size_.height}; }
    virtual void setContentSize(Size s) {
        size_ = s;
        transformDirty_ = true;
    }
    Size contentSize() const { return size_; }
    // When set (layers and scenes), the position is the bottom-left corner whatever the anchor.
    void setIgnoreAnchorPointForPosition(bool on) {
        ignoreAnchor_ = on;
        transformDirty_ = true;
    }
    bool ignoresAnchorPointForPosition() const { return ignoreAnchor_; }

    void setScale(float s) {
        scaleX_ = scaleY_ = s;
        transformDirty_ = true;
    }
    void setScale(float sx, float sy) {
        scaleX_ = sx;
        scaleY_ = sy;
        transformDirty_ = true;
    }
    void setScaleX(float s) {
        scaleX_ = s;
        transformDirty_ = true;
    }
    void setScaleY(float s) {
        scaleY_ = s;
        transformDirty_ = true;
    }
    // The uniform scale; meaningful when x and y scales agree.
    float scale() const { return scaleX_; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    void setRotation(float degrees) {
        rotation_ = degrees;
        transformDirty_ = true;
    }
    float rotation() const { return rotation_; }
    // Turn about the vertical axis, in degrees (0 = facing the viewer).
    void setRotationY(float degrees) {
        rotationY_ = degrees;
        transformDirty_ = true;
    }
    float rotationY() const { return rotationY_; }

    // Parent space <- node space.
    AffineTransform nodeToParentTransform() const;
    AffineTransform nodeToWorldTransform() const;
    // Node space <- world space; nullopt while the node (or an ancestor) is squashed flat, e.g. at
    // scale 0 on an axis, when no world point has a single place in the node.
    std::optional<AffineTransform> worldToNodeTransform() const { return nodeToWorldTransform().inverted(); }
    // A world point in node space. A squashed node has none: the point is then NaN in both
    // coordinates, so it lies in no rectangle; code that must know asks tryConvertToNodeSpace.
    Vec2 convertToNodeSpace(Vec2 world) const;
    std::optional<Vec2> tryConvertToNodeSpace(Vec2 world) const;
    Vec2 convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }
    // Like convertToNodeSpace, relative to the anchor point.
    Vec2 convertToNodeSpaceAR(Vec2 world) const { return convertToNodeSpace(world) - anchorPointInPoints(); }
    // The content rectangle in the parent's space.
    Rect boundingBox() const;

    // --- touch
    // The rule every hit test follows: a touch lands on a node only while the node and all its
    // ancestors are visible and it is not squashed flat. touchPoint gives the touch in node space then,
    // nullopt otherwise; takesTouchAt says whether it falls on the content rectangle (edges included;
    // a mirrored node, scaled -1, is hit as it is seen).
    bool isShownOnScreen() const;
    std::optional<Vec2> touchPoint(Vec2 world) const;
    bool takesTouchAt(Vec2 world) const;

    // --- appearance
    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    void setOpacity(uint8_t o);
    uint8_t opacity() const { return opacity_; }
    uint8_t displayedOpacity() const { return displayedOpacity_; }
    void setColor(Color3B c);
    Color3B color() const { return color_; }
    Color3B displayedColor() const { return displayedColor_; }
    void setCascadeOpacityEnabled(bool on);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool on);
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    // Recomputes the displayed values from the parent's (called by the cascade).
    void updateDisplayedOpacity(uint8_t parentOpacity);
    void updateDisplayedColor(Color3B parentColor);

    // --- hierarchy
    void addChild(RefPtr<Node> child);
    void addChild(RefPtr<Node> child, int zOrder);
    void addChild(RefPtr<Node> child, int zOrder, int tag);
    void addChild(RefPtr<Node> child, int zOrder, const std::string& name);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    Node* parent() const { return parent_; }
    // Children in drawing order: z-order, then order of insertion.
    const std::vector<RefPtr<Node>>& children() const { return children_; }
    size_t childCount() const { return children_.size(); }
    Node* childByTag(int tag) const;
    Node* childByName(std::string_view name) const;
    void setLocalZOrder(int z);
    int localZOrder() const { return zOrder_; }
    uint64_t orderOfArrival() const { return arrival_; }

    void setTag(int tag) { tag_ = tag; }
    int tag() const { return tag_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& name() const { return name_; }
    // Free-form per-node data for the product (plain integer).
    void setUserValue(intptr_t v) { userValue_ = v; }
    intptr_t userValue() const { return userValue_; }

    // --- lifecycle
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops this node's actions and timers and those of its children, for good.
    virtual void cleanup();

    // --- actions (run while the node runs and is not paused)
    Action* runAction(RefPtr<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* actionByTag(int tag) const;
    size_t numberOfRunningActions() const;

    // --- timers
    using TimerCallback = std::function<void(float dt)>;
    // Calls back every `interval` seconds (0 = every frame), `repeat` extra times after the first
    // (kRepeatForever = endless), first after `delay` seconds. Keys are unique per node.
    static constexpr unsigned kRepeatForever = ~0u;
    void schedule(TimerCallback callback, const std::string& key, float interval = 0, unsigned repeat = kRepeatForever,
                  float delay = 0);
    void scheduleOnce(TimerCallback callback, const std::string& key, float delay);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    // Calls update(dt) every frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    void unscheduleAllCallbacks();
    virtual void update(float dt) {}

    // Pauses / resumes this node's actions, timers and event listeners (not its children's).
    void pause();
    void resume();

    // --- drawing
    // Walks the subtree in drawing order (children with negative z first, then this node, then the
    // rest), composing transforms; skipped when invisible.
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform);
    // Draws this node alone with its world transform; plain nodes draw nothing.
    virtual void draw(Renderer& renderer, const AffineTransform& transform) {}

    // A short kind name for dumps ("Node", "Sprite", ...).
    virtual const char* kindName() const { return "Node"; }

private:
    void insertChild(RefPtr<Node> child, int zOrder);
    void detachChild(size_t index, bool cleanup);
    void sortChild(size_t index);

    Vec2 position_;
    Vec2 anchor_;
    Size size_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0, rotationY_ = 0;
    bool ignoreAnchor_ = false;
    bool visible_ = true;
    uint8_t opacity_ = 255, displayedOpacity_ = 255;
    Color3B color_, displayedColor_;
    bool cascadeOpacity_ = false, cascadeColor_ = false;
    mutable bool transformDirty_ = true;
    mutable AffineTransform transform_;

    Node* parent_ = nullptr;
    std::vector<RefPtr<Node>> children_;
    int zOrder_ = 0;
    uint64_t arrival_ = 0;
    int tag_ = kInvalidTag;
    std::string name_;
    intptr_t userValue_ = 0;
    bool running_ = false;
};

}  // namespace engine
