// Node geometry, hierarchy, cascading, lifecycle hooks and the driver's finding and dumping.
#include <gtest/gtest.h>

#include "engine/action/actions.h"
#include "engine/scene/scene.h"
#include "engine/testing/driver.h"

using namespace engine;

TEST(Node, TransformHonoursAnchorScaleAndClockwiseRotation) {
    auto n = Node::create();
    n->setContentSize({100, 50});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(200, 300);
    // The anchor is the local point that lands on the position: half of 100 x 50 is (50, 25). The
    // box therefore starts at (200 - 50, 300 - 25).
    EXPECT_EQ(n->convertToWorldSpace({50, 25}), Vec2(200, 300));
    EXPECT_EQ(n->boundingBox(), Rect(150, 275, 100, 50));
    n->setScale(2);
    n->setRotation(90);  // clockwise: the node's +x now points down
    // This point lies 50 to the right of the anchor; doubled to 100 and turned to point down, it
    // lands at (200, 300 - 100).
    Vec2 p = n->convertToWorldSpace({100, 25});
    EXPECT_NEAR(p.x, 200, 1e-3);
    EXPECT_NEAR(p.y, 200, 1e-3);
    Vec2 back = n->convertToNodeSpace(p);
    EXPECT_NEAR(back.x, 100, 1e-3);
    EXPECT_NEAR(back.y, 25, 1e-3);
    n->setRotation(0);
    n->setRotationY(60);  // a half-turned card shows half its width
    // The scale of 2 still applies: 100 * 2 * cos(60 degrees) = 100.
    EXPECT_NEAR(n->boundingBox().size.width, 100, 1e-3);
}

TEST(Node, LayersAndScenesArePlacedByTheirCorner) {
    Driver driver;
    auto layer = Layer::create();
    // The corner itself lands on the set position. An offset by half of 1024 x 768 would put it at
    // (-502, -384) instead.
    layer->setPosition(10, 0);
    EXPECT_EQ(layer->convertToWorldSpace({0, 0}), Vec2(10, 0));
    EXPECT_EQ(layer->contentSize(), Size(1024, 768));
}

TEST(Node, ChildrenKeepZOrderThenInsertionOrderAndFindByTagOrName) {
    auto parent = Node::create();
    auto a = Node::create(), b = Node::create(), c = Node::create();
    parent->addChild(a, 1, "a");
    parent->addChild(b, 0, 7);
    parent->addChild(c, 1, "c");
    ASSERT_EQ(parent->childCount(), 3u);
    // b comes first with z 0 although it was added second; a and c tie at z 1, so a keeps its
    // earlier place.
    EXPECT_EQ(parent->children()[0].get(), b.get());
    EXPECT_EQ(parent->children()[1].get(), a.get());
    EXPECT_EQ(parent->children()[2].get(), c.get());
    // Raising a to 2 moves it behind c in the list, and the new order must be readable without
    // running a frame.
    a->setLocalZOrder(2);
    EXPECT_EQ(parent->children()[2].get(), a.get());
    EXPECT_EQ(parent->childByTag(7), b.get());
    EXPECT_EQ(parent->childByName("c"), c.get());
    parent->removeChildByTag(7);
    EXPECT_EQ(parent->childByTag(7), nullptr);
    // The test's own reference keeps b alive after the removal, so its cleared parent can still be
    // read.
    EXPECT_EQ(b->parent(), nullptr);
}

TEST(Node, OpacityAndColourCascadeOnlyWhenEnabled) {
    auto parent = Node::create(), child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    EXPECT_EQ(child->displayedOpacity(), 255);
    // Switching the cascade on must apply the opacity set earlier, with no second setOpacity call.
    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->displayedOpacity(), 128);
    child->setOpacity(128);
    // The two opacities multiply as fractions of 255: 128 * 128 / 255 is about 64.
    EXPECT_EQ(child->displayedOpacity(), 64);
    parent->setCascadeColorEnabled(true);
    parent->setColor({255, 0, 128});
    EXPECT_EQ(child->displayedColor(), (Color3B{255, 0, 128}));
}

namespace {
// Appends a word to a string after the base class has handled each hook, so the log shows both how
// often and in what order the hooks ran.
class Probe : public Node {
public:
    explicit Probe(std::string* log) : log_(log) {}
    void onEnter() override {
        Node::onEnter();
        *log_ += "enter ";
    }
    void onExit() override {
        Node::onExit();
        *log_ += "exit ";
    }

private:
    // Not owned; the string has to outlive any hook call on the probe.
    std::string* log_;
};
}  // namespace

TEST(Node, EnterAndExitFollowTheRunningScene) {
    Driver driver;
    std::string log;
    auto scene = Scene::create();
    auto probe = make<Probe>(&log);
    scene->addChild(probe);
    // Being added to a scene that is not running yet must not enter the node; runScene does that
    // for the whole tree.
    EXPECT_EQ(log, "");
    driver.runScene(scene);
    EXPECT_EQ(log, "enter ");
    EXPECT_TRUE(probe->isRunning());
    probe->removeFromParent();
    EXPECT_EQ(log, "enter exit ");
    EXPECT_FALSE(probe->isRunning());
}

TEST(Driver, FindsNodesByPathAndDumpsTheirState) {
    Driver driver;
    auto scene = Scene::create();
    auto menu = Node::create();
    auto song = Node::create();
    menu->setName("menu");
    song->setName("song");
    song->setTag(3);
    song->setPosition(5, 6);
    menu->addChild(song);
    scene->addChild(menu);
    driver.runScene(scene);
    // No frame is stepped after this, so the dump still shows the action as running and the
    // position as exactly (5, 6).
    song->runAction(moveBy(1, {1, 0}));
    EXPECT_EQ(driver.find("menu/song"), song.get());
    // A tag is written with a leading #. It is found here without naming menu, so the search
    // reaches below the scene's direct children.
    EXPECT_EQ(driver.find("#3"), song.get());
    EXPECT_EQ(driver.find("menu/#4"), nullptr);
    std::string json = driver.dump(song);
    EXPECT_NE(json.find("\"name\":\"song\""), std::string::npos);
    EXPECT_NE(json.find("\"position\":[5.0,6.0]"), std::string::npos);
    EXPECT_NE(json.find("\"actions\":1"), std::string::npos);
}
