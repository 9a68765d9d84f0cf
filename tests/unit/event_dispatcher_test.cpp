// Touch priority and swallowing, pausing listeners of a subtree, switching input off, keys.
#include <gtest/gtest.h>

#include "engine/input/event_dispatcher.h"
#include "engine/platform/director.h"
#include "engine/scene/scene.h"
#include "engine/testing/driver.h"

using namespace engine;

namespace {

// Writes each callback as the listener's name and a letter, so "sb sm se " is a full touch heard
// by 's'. The callbacks keep a pointer to this object, so it must stay in place while touches are
// sent.
struct Recorder {
    std::string log;
    RefPtr<TouchListener> attach(Node* node, char name, bool claim, bool swallow) {
        auto l = TouchListener::create();
        l->setSwallowTouches(swallow);
        l->onBegan = [this, name, claim](const Touch&) {
            log += std::string(1, name) + "b ";
            // The claim decides whether this listener hears the rest of the touch; one that
            // declines logs its "b" and nothing more.
            return claim;
        };
        l->onMoved = [this, name](const Touch&) { log += std::string(1, name) + "m "; };
        l->onEnded = [this, name](const Touch&) { log += std::string(1, name) + "e "; };
        Director::get().eventDispatcher().addListener(l, node);
        return l;
    }
};

// The driver is declared first, so it is built before the nodes and destroyed after them. The
// dialog's order 10 puts it above the screen at 0.
struct Fixture {
    Driver driver;
    RefPtr<Scene> scene = Scene::create();
    RefPtr<Layer> screen = Layer::create();
    RefPtr<Layer> dialog = Layer::create();
    Fixture() {
        scene->addChild(screen, 0);
        scene->addChild(dialog, 10);
        driver.runScene(scene);
    }
    void touch() {
        driver.touchDown({10, 10});
        driver.touchMove({20, 20});
        driver.touchUp({20, 20});
    }
};

}  // namespace

TEST(EventDispatcher, TheLayerDrawnOnTopIsAskedFirstAndItsSwallowStopsTheScreen) {
    Fixture f;
    Recorder r;
    // The screen is attached first on purpose: the expected order has to come from what is drawn
    // on top, not from registration.
    r.attach(f.screen, 's', true, true);
    r.attach(f.dialog, 'd', true, true);
    f.touch();
    EXPECT_EQ(r.log, "db dm de ");
}

TEST(EventDispatcher, ADecliningOrNonSwallowingListenerLetsTheTouchThrough) {
    struct Case {
        bool claim, swallow;
        const char* expected;
    };
    // Swallowing counts only together with a claim. A dialog that declines lets the screen take
    // over the touch; one that claims without swallowing shares it, and comes first in each phase.
    const Case cases[] = {
        {false, true, "db sb sm se "},
        {true, false, "db sb dm sm de se "},
    };
    for (const auto& c : cases) {
        Fixture f;
        Recorder r;
        r.attach(f.screen, 's', true, true);
        r.attach(f.dialog, 'd', c.claim, c.swallow);
        f.touch();
        EXPECT_EQ(r.log, c.expected);
    }
}

TEST(EventDispatcher, ChildrenAboveTheirParentAndZOrderDecidePriority) {
    Fixture f;
    Recorder r;
    auto below = Node::create(), above = Node::create();
    // The listeners are attached as p, b, a but heard as a, p, b: order 2 lies above the parent
    // and -1 behind it. None of them claims, so the touch reaches all three.
    f.screen->addChild(above, 2);
    f.screen->addChild(below, -1);
    r.attach(f.screen, 'p', false, false);
    r.attach(below, 'b', false, false);
    r.attach(above, 'a', false, false);
    f.driver.touchDown({1, 1});
    EXPECT_EQ(r.log, "ab pb bb ");
}

TEST(EventDispatcher, PausedSubtreeHearsNothingUntilResumed) {
    Fixture f;
    Recorder r;
    auto button = Node::create();
    f.screen->addChild(button);
    r.attach(button, 'b', true, true);
    r.attach(f.screen, 's', false, false);
    auto& d = Director::get().eventDispatcher();
    // The second argument extends the pause to the children, so the button is silent too. After
    // the resume the button claims and swallows, which keeps the screen's listener out of the log.
    d.pauseListenersForNode(f.screen, true);
    f.touch();
    EXPECT_EQ(r.log, "");
    d.resumeListenersForNode(f.screen, true);
    f.touch();
    EXPECT_EQ(r.log, "bb bm be ");
}

TEST(EventDispatcher, SwitchedOffDispatcherIgnoresInputAndNodesOffStageHearNothing) {
    Fixture f;
    Recorder r;
    r.attach(f.screen, 's', true, true);
    auto& d = Director::get().eventDispatcher();
    d.setEnabled(false);
    f.touch();
    EXPECT_EQ(r.log, "");
    d.setEnabled(true);
    // Passing false keeps the node's listeners, so adding the screen back is enough to hear
    // touches again without a new attach. The fixture's reference keeps the node alive meanwhile.
    f.screen->removeFromParent(false);
    f.touch();
    EXPECT_EQ(r.log, "");
    f.scene->addChild(f.screen);
    f.touch();
    EXPECT_EQ(r.log, "sb sm se ");
}

TEST(EventDispatcher, KeysReachEveryKeyboardListenerAndListenersCanBeRemovedByType) {
    Fixture f;
    std::vector<KeyCode> got;
    auto k = KeyboardListener::create();
    k->onReleased = [&](KeyCode key) { got.push_back(key); };
    auto& d = Director::get().eventDispatcher();
    d.addListener(k, f.screen);
    f.driver.keyPress(KeyCode::Back);
    EXPECT_EQ(got, std::vector<KeyCode>{KeyCode::Back});
    // Pins the numeric value, so reordering the enum does not go unnoticed.
    EXPECT_EQ(static_cast<int>(KeyCode::Back), 6);
    Recorder r;
    r.attach(f.screen, 's', true, true);
    // Removal by type takes the keyboard listener but leaves the touch listener of the same node
    // working.
    d.removeListenersOfType(EventListener::Type::Keyboard);
    f.driver.keyPress(KeyCode::Back);
    EXPECT_EQ(got.size(), 1u);
    f.driver.touchDown({1, 1});
    EXPECT_EQ(r.log, "sb ");
}

TEST(EventDispatcher, FixedPrioritiesSurroundTheSceneGraph) {
    Fixture f;
    std::string log;
    auto make = [&](char c) {
        auto l = TouchListener::create();
        // Each listener declines, so the touch goes on to the next and the log shows the whole
        // order: -5, then the scene graph, then 5.
        l->onBegan = [&log, c](const Touch&) {
            log += c;
            return false;
        };
        return l;
    };
    auto& d = Director::get().eventDispatcher();
    d.addListenerWithFixedPriority(make('z'), 5);
    d.addListener(make('s'), f.screen);
    d.addListenerWithFixedPriority(make('a'), -5);
    f.driver.touchDown({1, 1});
    EXPECT_EQ(log, "asz");
}

TEST(EventDispatcher, AListenerRemovedWhileItHoldsATouchGetsNoMore) {
    Fixture f;
    Recorder r;
    auto l = r.attach(f.screen, 's', true, true);
    f.driver.touchDown({1, 1});
    // The listener had claimed this touch, yet the release after its removal adds no "se " to the
    // log.
    Director::get().eventDispatcher().removeListener(l);
    f.driver.touchUp({1, 1});
    EXPECT_EQ(r.log, "sb ");
}
