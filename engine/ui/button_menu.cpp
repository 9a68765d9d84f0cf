/*
 * Buttons, toggles and the menu that turns touches into presses on them. The menu follows one
 * touch at a time: began picks an item and remembers it with the touch's id, moved updates its
 * pressed look, and ended activates it if the finger is still on it. Items keep the enabled and
 * pressed state and refresh their look when it changes; a button does so by showing one of its
 * images, a toggle by passing the state on to the button it shows.
 */
#include "engine/ui/button_menu.h"

#include "engine/platform/director.h"

namespace engine {

// --- MenuItem

MenuItem::MenuItem() { setAnchorPoint({0.5f, 0.5f}); }

// Disabling also drops the press, so an item enabled again later does not come back looking
// pressed.
void MenuItem::setEnabled(bool on) {
    enabled_ = on;
    if (!on) pressed_ = false;
    updateLook();
}

void MenuItem::setPressed(bool on) {
    pressed_ = on && enabled_;
    updateLook();
}

void MenuItem::activate() {
    if (enabled_ && callback_) callback_(*this);
}

bool MenuItem::hitTest(Vec2 world) const { return takesTouchAt(world); }

// --- Button

RefPtr<Button> Button::create(RefPtr<Node> normal, RefPtr<Node> pressed, RefPtr<Node> disabled, Callback callback) {
    auto button = make<Button>();
    button->setNormalImage(std::move(normal));
    button->setPressedImage(std::move(pressed));
    button->setDisabledImage(std::move(disabled));
    button->setCallback(std::move(callback));
    return button;
}

// The old image is removed while the slot still points to it, and only then is the slot
// overwritten. A null image just empties the slot.
void Button::replaceImage(RefPtr<Node>& slot, RefPtr<Node> image) {
    if (slot == image) return;
    if (slot) removeChild(slot.get());
    slot = std::move(image);
    if (slot) {
        slot->setAnchorPoint({0, 0});
        addChild(slot);
    }
    updateLook();
}

void Button::setNormalImage(RefPtr<Node> image) {
    replaceImage(normal_, std::move(image));
    // Only the normal image sets the button's size. Taking it away leaves the last size in place.
    if (normal_) setContentSize(normal_->contentSize());
}
void Button::setPressedImage(RefPtr<Node> image) { replaceImage(pressed_, std::move(image)); }
void Button::setDisabledImage(RefPtr<Node> image) { replaceImage(disabled_, std::move(image)); }

// Disabled wins over pressed, and a state without an image of its own falls back to the normal
// one, which may be null; then no image shows.
Node* Button::shownImage() const {
    if (!isEnabled() && disabled_) return disabled_.get();
    if (isPressed() && pressed_) return pressed_.get();
    return normal_.get();
}

void Button::updateLook() {
    Node* shown = shownImage();
    for (Node* image : {normal_.get(), pressed_.get(), disabled_.get()})
        if (image) image->setVisible(image == shown);
}

// --- Toggle

RefPtr<Toggle> Toggle::create(std::vector<RefPtr<Button>> items, Callback callback) {
    auto toggle = make<Toggle>();
    for (auto& item : items) toggle->addItem(std::move(item));
    toggle->setCallback(std::move(callback));
    return toggle;
}

void Toggle::addItem(RefPtr<Button> item) {
    if (!item) return;
    item->setVisible(false);
    addChild(item);
    items_.push_back(std::move(item));
    // Selecting the current index again sizes and shows the new item if that index names it;
    // otherwise the item stays hidden.
    setSelectedIndex(selected_);
}

void Toggle::setSelectedIndex(size_t index) {
    if (index >= items_.size()) return;
    selected_ = index;
    for (size_t i = 0; i < items_.size(); ++i) {
        items_[i]->setVisible(i == index);
        if (i != index) items_[i]->setPressed(false);
    }
    Button& shown = *items_[index];
    Size s = shown.contentSize();
    setContentSize(s);
    // The button's anchor is its centre, so half the size on each axis makes it cover the toggle
    // exactly.
    shown.setPosition(s.width * 0.5f, s.height * 0.5f);
    // Enabled goes first, because setPressed ignores a press on an item that is still disabled.
    shown.setEnabled(isEnabled());
    shown.setPressed(isPressed());
}

void Toggle::activate() {
    if (!isEnabled() || items_.empty()) return;
    // Steps to the next item and wraps: with three items, index 2 leads to (2 + 1) % 3 = 0. The
    // callback runs after the step, so it sees the new selection.
    setSelectedIndex((selected_ + 1) % items_.size());
    MenuItem::activate();
}

void Toggle::setEnabled(bool on) {
    MenuItem::setEnabled(on);
    for (auto& item : items_) item->setEnabled(on);
}

void Toggle::setPressed(bool on) {
    MenuItem::setPressed(on);
    // Passes on isPressed() and not the argument, since a disabled toggle has just turned the
    // press down.
    if (Button* shown = selectedItem()) shown->setPressed(isPressed());
}

// --- ButtonMenu

ButtonMenu::ButtonMenu() : listener_(TouchListener::create()) {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::get().winSize());
    listener_->setSwallowTouches(true);
    listener_->onBegan = [this](const Touch& t) { return began(t); };
    listener_->onMoved = [this](const Touch& t) { moved(t); };
    listener_->onEnded = [this](const Touch& t) { ended(t); };
    listener_->onCancelled = [this](const Touch&) { cancelled(); };
    // Names the item a touch at this point would press, without starting anything. Its conditions
    // are the same as in began and have to change together with them.
    listener_->answering = [this](Vec2 world) -> Node* {
        return enabled_ && touchId_ == -1 && isShownOnScreen() ? itemAt(world) : nullptr;
    };
    Director::get().eventDispatcher().addListener(listener_, this);
}

RefPtr<ButtonMenu> ButtonMenu::create(std::vector<RefPtr<MenuItem>> items) {
    auto menu = make<ButtonMenu>();
    for (auto& item : items) menu->addChild(std::move(item));
    return menu;
}

void ButtonMenu::setEnabled(bool on) {
    enabled_ = on;
    if (!on) cancelled();
}

MenuItem* ButtonMenu::itemAt(Vec2 world) const {
    // Topmost first: children are kept in drawing order.
    const auto& kids = children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(it->get());
        // Children that are not menu items are passed over, and a disabled item does not block an
        // enabled one beneath it.
        if (item && item->isEnabled() && item->hitTest(world)) return item;
    }
    return nullptr;
}

bool ButtonMenu::began(const Touch& touch) {
    // A touchId_ of -1 means no touch is being followed; while one is, a second finger is refused.
    if (!enabled_ || touchId_ != -1 || !isShownOnScreen()) return false;
    MenuItem* item = itemAt(touch.location);
    if (!item) return false;
    tracked_ = item;
    touchId_ = touch.id;
    item->setPressed(true);
    return true;
}

void ButtonMenu::moved(const Touch& touch) {
    if (touch.id != touchId_ || !tracked_) return;
    // Sliding off the item releases it and sliding back presses it again, as the touch stays tied
    // to the item it began on.
    tracked_->setPressed(tracked_->isEnabled() && tracked_->hitTest(touch.location));
}

void ButtonMenu::ended(const Touch& touch) {
    if (touch.id != touchId_) return;
    // The menu's own touch state is cleared before the callback runs, so a callback that disables
    // the menu or takes it off the stage finds nothing left to cancel. The local reference keeps
    // the item alive until the end.
    RefPtr<MenuItem> item = std::move(tracked_);
    touchId_ = -1;
    if (!item) return;
    bool onItem = item->isEnabled() && item->hitTest(touch.location);
    item->setPressed(false);
    if (onItem && enabled_) item->activate();
}

void ButtonMenu::cancelled() {
    if (tracked_) tracked_->setPressed(false);
    tracked_ = nullptr;
    touchId_ = -1;
}

void ButtonMenu::onExit() {
    // Without this, a menu that left the stage during a touch would keep its touchId_ and refuse
    // new touches on its return.
    cancelled();
    Node::onExit();
}

}  // namespace engine
