// Buttons, toggles and the menu, driven through the real dispatcher by the headless driver.
#include <gtest/gtest.h>

#include "engine/input/event_dispatcher.h"
#include "engine/platform/director.h"
#include "engine/scene/scene.h"
#include "engine/testing/driver.h"
#include "engine/ui/button_menu.h"

using namespace engine;

namespace {

// A bare node with a size is enough as an image, because these tests look at which node is shown
// and where touches land, not at pixels.
RefPtr<Node> picture(float w, float h) {
    auto n = Node::create();
    n->setContentSize({w, h});
    return n;
}

// The two counters tell where a touch ended up: presses counts callback runs, backgroundTouches
// counts touches that got past the menu. GoogleTest builds a new fixture for each test, so both
// start at zero.
struct MenuFixture : ::testing::Test {
    Driver driver;
    RefPtr<Scene> scene = Scene::create();
    RefPtr<ButtonMenu> menu = ButtonMenu::create();
    RefPtr<Button> button;
    int presses = 0;
    int backgroundTouches = 0;

    void SetUp() override {
        button =
            Button::create(picture(200, 100), picture(200, 100), picture(200, 100), [this](MenuItem&) { ++presses; });
        button->setPosition(300, 300);  // covers (200..400, 250..350)
        menu->addChild(button);
        // A layer under the menu that takes whatever the menu lets through.
        auto background = Layer::create();
        auto listener = TouchListener::create();
        listener->onBegan = [this](const Touch&) {
            ++backgroundTouches;
            return true;
        };
        Director::get().eventDispatcher().addListener(listener, background.get());
        scene->addChild(background);
        scene->addChild(menu, 100);
        driver.runScene(scene);
    }
};

TEST_F(MenuFixture, PressShowsPressedPictureAndReleaseOnTheButtonRunsCallback) {
    EXPECT_EQ(button->shownImage(), button->normalImage());
    driver.touchDown({310, 290});
    driver.step();
    EXPECT_TRUE(button->isPressed());
    EXPECT_EQ(button->shownImage(), button->pressedImage());
    EXPECT_FALSE(button->normalImage()->isVisible());
    EXPECT_EQ(presses, 0);
    // The release point differs from the press point but is still inside the button, which is what
    // counts for the callback.
    driver.touchUp({320, 300});
    driver.step();
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(button->shownImage(), button->normalImage());
    EXPECT_EQ(backgroundTouches, 0) << "the menu swallows touches on its buttons";
}

TEST_F(MenuFixture, ReleaseOutsideCancelsAndSlidingBackRestoresThePress) {
    driver.touchDown({300, 300});
    driver.touchMove({500, 300});
    // x = 500 is past the right edge at 400, so the press is dropped while the finger is still
    // down. No step() comes between the move and the check: the state changes as the touch is
    // delivered, not on the next frame.
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(button->shownImage(), button->normalImage());
    // (390, 340) is just inside the edges at 400 and 350, so the same touch takes the press up
    // again; the move to x = 450 drops it once more, and the release there runs nothing.
    driver.touchMove({390, 340});
    EXPECT_TRUE(button->isPressed());
    driver.touchMove({450, 300});
    driver.touchUp({450, 300});
    driver.step();
    EXPECT_EQ(presses, 0);
    EXPECT_FALSE(button->isPressed());
}

TEST_F(MenuFixture, DisabledButtonShowsItsPictureAndLetsTouchesThrough) {
    button->setEnabled(false);
    EXPECT_EQ(button->shownImage(), button->disabledImage());
    driver.tap(Vec2{300, 300});
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(backgroundTouches, 1);
    // A direct call goes round the menu and its hit test, so the enabled check has to sit in
    // activate() itself.
    button->activate();
    EXPECT_EQ(presses, 0) << "activate does nothing while disabled";
    button->setEnabled(true);
    button->activate();
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(button->shownImage(), button->normalImage());
}

TEST_F(MenuFixture, TouchesBesideButtonsHiddenButtonsAndADisabledMenuPassThrough) {
    driver.tap(Vec2{100, 100});
    EXPECT_EQ(backgroundTouches, 1);
    button->setVisible(false);
    driver.tap(Vec2{300, 300});
    EXPECT_EQ(backgroundTouches, 2);
    button->setVisible(true);
    menu->setEnabled(false);
    driver.tap(Vec2{300, 300});
    EXPECT_EQ(backgroundTouches, 3);
    EXPECT_EQ(presses, 0);
}

TEST_F(MenuFixture, DisablingWhileHeldCancelsThePress) {
    driver.touchDown({300, 300});
    button->setEnabled(false);
    // The release is inside the button, so the disabling is what prevents the callback.
    driver.touchUp({300, 300});
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(button->shownImage(), button->disabledImage());
}

TEST_F(MenuFixture, HitTestFollowsScaleAndPressedPictureKeepsItsOffset) {
    auto pressed = picture(200, 100);
    pressed->setPosition(1, 0.5f);
    pressed->setScale(0.99f);
    button->setPressedImage(pressed);
    EXPECT_EQ(pressed->position(), Vec2(1, 0.5f));
    EXPECT_EQ(pressed->anchorPoint(), Vec2(0, 0));
    button->setScale(0.5f);  // now covers (250..350, 275..325)
    // x = 380 lies in the unscaled range 200..400 but beyond the scaled edge at 350, so a hit test
    // that ignored the scale would count a press here.
    driver.tap(Vec2{380, 300});
    EXPECT_EQ(presses, 0);
    driver.tap(Vec2{340, 300});
    EXPECT_EQ(presses, 1);
}

TEST_F(MenuFixture, ToggleAdvancesBeforeItsCallback) {
    std::vector<RefPtr<Button>> items;
    for (int i = 0; i < 3; ++i) items.push_back(Button::create(picture(80, 80)));
    std::vector<size_t> seen;
    // The callback receives the toggle itself, which makes the cast valid. It records the index as
    // seen from inside the callback: starting at 0, three activations give 1, 2 and, after
    // wrapping past the last of three items, 0.
    auto toggle =
        Toggle::create(items, [&](MenuItem& item) { seen.push_back(static_cast<Toggle&>(item).selectedIndex()); });
    toggle->setPosition(700, 500);
    menu->addChild(toggle);
    EXPECT_EQ(toggle->selectedIndex(), 0u);
    EXPECT_TRUE(toggle->item(0)->isVisible());
    EXPECT_FALSE(toggle->item(1)->isVisible());

    driver.tap(Vec2{700, 500});
    driver.tap(Vec2{700, 500});
    toggle->activate();  // as if pressed (the back key path)
    EXPECT_EQ(seen, (std::vector<size_t>{1, 2, 0}));
    EXPECT_TRUE(toggle->item(0)->isVisible());
    EXPECT_FALSE(toggle->item(2)->isVisible());

    toggle->setSelectedIndex(1);
    EXPECT_EQ(seen.size(), 3u) << "choosing an item does not run the callback";
    EXPECT_TRUE(toggle->item(1)->isVisible());
    // 7 is outside the range 0..2 of the three items, so the call leaves the selection at 1.
    toggle->setSelectedIndex(7);
    EXPECT_EQ(toggle->selectedIndex(), 1u);
}

TEST_F(MenuFixture, SecondFingerIsIgnoredWhileOneHoldsAButton) {
    // Adding 10 instead of 1 lets the total tell the buttons apart: 1 means the first alone ran,
    // 10 the second alone, 11 both.
    auto other = Button::create(picture(100, 100), nullptr, nullptr, [this](MenuItem&) { presses += 10; });
    other->setPosition(700, 300);
    menu->addChild(other);
    driver.touchDown({300, 300}, 0);
    driver.touchDown({700, 300}, 1);
    EXPECT_FALSE(other->isPressed());
    EXPECT_EQ(other->shownImage(), other->normalImage()) << "no pressed picture: the normal one stays";
    // The ignored finger lifts first, and that must not end the press held by finger 0, whose own
    // release then runs the callback.
    driver.touchUp({700, 300}, 1);
    driver.touchUp({300, 300}, 0);
    EXPECT_EQ(presses, 1);
}

}  // namespace
