// Buttons and toggles, and the menu that hands them the touches meant for them.
//
// A Button shows one of three pictures (any nodes, usually sprites): normal, pressed while a finger
// holds it, and disabled. The pictures are children placed from their lower-left corner (anchor 0,0),
// so a pressed picture can be offset and scaled inside the button; the button's content size is the
// normal picture's. A Toggle holds several buttons as items and shows one; activating it advances to
// the next item first, then runs its callback.
//
// A ButtonMenu is a full-screen node (its position is its lower-left corner) that holds buttons and
// toggles. Its swallowing touch listener claims a touch only when it lands on an enabled, visible item:
// the item looks pressed while the finger stays on it, sliding off releases the look, and lifting the
// finger on the item activates it. Lifting elsewhere, or a cancelled touch, does nothing. One finger
// at a time. Positions are design units. Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "engine/input/event_dispatcher.h"
#include "engine/scene/node.h"

namespace engine {

// Something a menu can press: a button or a toggle.
class MenuItem : public Node {
public:
    // Called with the item that was activated.
    using Callback = std::function<void(MenuItem& item)>;

    MenuItem();
    void setCallback(Callback callback) { callback_ = std::move(callback); }
    virtual void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    // The pressed look on and off (a finger is on the item).
    virtual void setPressed(bool on);
    bool isPressed() const { return pressed_; }
    // Runs the item as if it had been tapped: the callback, when the item is enabled.
    virtual void activate();
    // Whether a point in world space lies on the item's content, which it does only while the item is
    // shown and not squashed flat (Node::takesTouchAt): a button growing from scale 0 takes no touch.
    bool hitTest(Vec2 world) const;
    const char* kindName() const override { return "MenuItem"; }

protected:
    virtual void updateLook() {}

private:
    Callback callback_;
    bool enabled_ = true;
    bool pressed_ = false;
};

class Button : public MenuItem {
public:
    // pressed and disabled may be null: the normal picture stands in for them.
    static RefPtr<Button> create(RefPtr<Node> normal, RefPtr<Node> pressed = nullptr, RefPtr<Node> disabled = nullptr,
                                 Callback callback = {});

    void setNormalImage(RefPtr<Node> image);
    void setPressedImage(RefPtr<Node> image);
    void setDisabledImage(RefPtr<Node> image);
    Node* normalImage() const { return normal_.get(); }
    Node* pressedImage() const { return pressed_.get(); }
    Node* disabledImage() const { return disabled_.get(); }
    // The picture shown now (null when the button has none).
    Node* shownImage() const;
    const char* kindName() const override { return "Button"; }

protected:
    void updateLook() override;

private:
    void replaceImage(RefPtr<Node>& slot, RefPtr<Node> image);

    RefPtr<Node> normal_, pressed_, disabled_;
};

class Toggle : public MenuItem {
public:
    static RefPtr<Toggle> create(std::vector<RefPtr<Button>> items, Callback callback = {});

    void addItem(RefPtr<Button> item);
    size_t itemCount() const { return items_.size(); }
    Button* item(size_t index) const { return index < items_.size() ? items_[index].get() : nullptr; }
    // Shows item `index` (out-of-range indexes are ignored). Does not run the callback.
    void setSelectedIndex(size_t index);
    size_t selectedIndex() const { return selected_; }
    Button* selectedItem() const { return item(selected_); }
    // Advances to the next item (wrapping), then runs the callback.
    void activate() override;
    void setEnabled(bool on) override;
    void setPressed(bool on) override;
    const char* kindName() const override { return "Toggle"; }

private:
    std::vector<RefPtr<Button>> items_;
    size_t selected_ = 0;
};

class ButtonMenu : public Node {
public:
    ButtonMenu();
    static RefPtr<ButtonMenu> create(std::vector<RefPtr<MenuItem>> items = {});

    // Switches the whole menu: a disabled menu claims no touches.
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    // The item under the finger being tracked, if any.
    MenuItem* trackedItem() const { return tracked_.get(); }
    TouchListener& touchListener() { return *listener_; }
    void onExit() override;
    const char* kindName() const override { return "ButtonMenu"; }

private:
    MenuItem* itemAt(Vec2 world) const;
    bool began(const Touch& touch);
    void moved(const Touch& touch);
    void ended(const Touch& touch);
    void cancelled();

    RefPtr<TouchListener> listener_;
    RefPtr<MenuItem> tracked_;
    int touchId_ = -1;
    bool enabled_ = true;
};

}  // namespace engine
