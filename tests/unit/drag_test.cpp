// The drag helper: a finger owns what it picked up; the thing follows it with its grab offset, lands on
// a target or goes home; other fingers change nothing; a retired helper is a misuse.
#include "games/common/drag.h"

#include <gtest/gtest.h>

#include "engine/platform/director.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"

using namespace engine;

namespace {

Touch finger(int id, Vec2 at) { return Touch{id, at, at, at}; }

class DragTest : public ::testing::Test {
protected:
    RefPtr<Layer> board = Layer::create();
    RefPtr<Node> sticker = Node::create();
    Drag drag;
    bool landed = false;

    void SetUp() override {
        Director::reset();
        board->setPosition(100, 0);  // the thing's parent is not at the world's origin
        sticker->setContentSize({40, 40});
        sticker->setAnchorPoint({0.5f, 0.5f});
        sticker->setPosition(200, 200);  // world (300, 200)
        board->addChild(sticker);
        drag.setHandlers({
            .pick = [this](Vec2 world) -> Node* {
                return sticker->boundingBox().contains(board->convertToNodeSpace(world)) ? sticker.get() : nullptr;
            },
            .dropped = [this](Node& thing, Vec2 world) { return landed = world.x > 600; },
        });
    }
};

TEST_F(DragTest, TheThingFollowsItsFingerWithTheGrabOffsetAndLandsOrGoesHome) {
    EXPECT_FALSE(drag.press(finger(0, {10, 10})));  // nothing there
    ASSERT_TRUE(drag.press(finger(0, {310, 205})));
    EXPECT_EQ(drag.held(), sticker.get());
    drag.move(finger(0, {410, 305}));
    EXPECT_EQ(sticker->position(), Vec2(300, 300));  // moved by the finger's move, not centred on it
    drag.lift(finger(0, {410, 305}));
    EXPECT_FALSE(landed);
    EXPECT_EQ(sticker->position(), Vec2(200, 200));  // no target there: home
    EXPECT_FALSE(drag.isHolding());

    ASSERT_TRUE(drag.press(finger(0, {300, 200})));
    drag.move(finger(0, {700, 200}));
    drag.lift(finger(0, {700, 200}));
    EXPECT_TRUE(landed);
    EXPECT_EQ(sticker->position(), Vec2(600, 200));  // the drop handler kept it where it was let go
}

TEST_F(DragTest, ASecondFingerNeitherMovesTheThingNorItsHomeNorPicksAnything) {
    ASSERT_TRUE(drag.press(finger(0, {300, 200})));
    drag.move(finger(0, {350, 250}));
    EXPECT_FALSE(drag.press(finger(1, {450, 250})));  // on the held thing, with another finger
    EXPECT_FALSE(drag.move(finger(1, {500, 500})));
    EXPECT_FALSE(drag.lift(finger(1, {500, 500})));
    EXPECT_EQ(sticker->position(), Vec2(250, 250));
    EXPECT_EQ(drag.home(), Vec2(200, 200));
    EXPECT_EQ(drag.finger(), 0);
    drag.lift(finger(0, {350, 250}));
    EXPECT_EQ(sticker->position(), Vec2(200, 200));
}

TEST_F(DragTest, CancelSendsTheThingHomeThroughTheHandler) {
    Vec2 sentTo{-1, -1};
    drag.setHandlers({.pick = [this](Vec2) -> Node* { return sticker.get(); },
                      .goHome = [&](Node&, Vec2 home) { sentTo = home; },
                      .centreOnFinger = true});
    ASSERT_TRUE(drag.press(finger(3, {500, 500})));
    EXPECT_EQ(sticker->position(), Vec2(400, 500));  // centred on the finger, in the board's space
    drag.cancel();
    EXPECT_EQ(sentTo, Vec2(200, 200));
    EXPECT_FALSE(drag.isHolding());
    EXPECT_FALSE(drag.move(finger(3, {10, 10})));
}

TEST_F(DragTest, CentredFromTheFirstMoveAPressAloneLeavesTheThingInPlace) {
    drag.setHandlers({.pick = [this](Vec2) -> Node* { return sticker.get(); },
                      .dropped = [](Node&, Vec2) { return true; },
                      .centreOnMove = true});
    ASSERT_TRUE(drag.press(finger(0, {310, 205})));
    EXPECT_EQ(sticker->position(), Vec2(200, 200));
    drag.move(finger(0, {420, 300}));
    EXPECT_EQ(sticker->position(), Vec2(320, 300));  // its centre under the finger, in the board's space
    drag.lift(finger(0, {420, 300}));
    EXPECT_EQ(sticker->position(), Vec2(320, 300));
}

TEST_F(DragTest, UseAfterTheScreenLeftIsAMisuse) {
    drag.retire();
    EXPECT_DEBUG_DEATH(EXPECT_FALSE(drag.press(finger(0, {300, 200}))), "misuse");
    EXPECT_EQ(sticker->position(), Vec2(200, 200));
}

}  // namespace
