// The drag helper: a finger owns what it picked up; the thing follows it with its grab offset, lands on
// a target or goes home; other fingers change nothing; a retired helper is a misuse. Tap, then tap:
// a tap lifts the thing (glowing, and wobbling unless calm), and the next press and lift end exactly
// as a drag to that lift would.
#include "games/common/drag.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/grown_up_settings.h"
#include "engine/action/action_manager.h"
#include "engine/platform/director.h"
#include "engine/platform/key_value_store.h"
#include "engine/render/texture.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/testing/driver.h"
#include "temp_dir.h"

using namespace engine;

namespace {

Touch finger(int id, Vec2 at) { return Touch{id, at, at, at}; }

class DragTest : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    RefPtr<Layer> board = Layer::create();
    RefPtr<Sprite> sticker = Sprite::create(Texture::create(40, 40, 0xff00ff00));
    Drag drag;
    bool landed = false;

    void SetUp() override {
        Director::reset();
        KeyValueStore::reset(dir / "settings.sqlite");
        grown_up::setCalmMode(false);
        board->onEnter();            // running: the thing's actions advance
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
    void TearDown() override { KeyValueStore::reset(); }

    void tap(Vec2 at, int id = 0) {
        drag.press(finger(id, at));
        drag.lift(finger(id, at));
    }
    void runActions(double seconds) { Director::get().actionManager().update(seconds); }
    Sprite* glow() const { return static_cast<Sprite*>(sticker->childByName(Drag::kGlowName)); }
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

TEST_F(DragTest, LettingGoLeavesTheThingWhereItStandsAndItsFingerOwnsNothing) {
    bool wentHome = false;
    drag.setHandlers(
        {.pick = [this](Vec2) -> Node* { return sticker.get(); }, .goHome = [&](Node&, Vec2) { wentHome = true; }});
    ASSERT_TRUE(drag.press(finger(2, {300, 200})));
    drag.move(finger(2, {350, 250}));
    drag.letGo();
    EXPECT_FALSE(drag.isHolding());
    EXPECT_FALSE(drag.move(finger(2, {500, 500})));
    EXPECT_FALSE(drag.lift(finger(2, {500, 500})));
    drag.cancel();
    EXPECT_FALSE(wentHome);
    EXPECT_EQ(sticker->position(), Vec2(250, 250));
}

TEST_F(DragTest, UseAfterTheScreenLeftIsAMisuse) {
    drag.retire();
    EXPECT_DEBUG_DEATH(EXPECT_FALSE(drag.press(finger(0, {300, 200}))), "misuse");
    EXPECT_EQ(sticker->position(), Vec2(200, 200));
}

// The second press, by whatever finger, ends as a drag from the first press to its lift would.
TEST_F(DragTest, AfterATapOnTheThingTheNextPressAndLiftEndAsADragThere) {
    struct Case {
        const char* name;
        Vec2 press;
        std::vector<Vec2> moves;  // of the second press's finger, the last one at the lift
        Vec2 lift;
    };
    const Case cases[] = {
        {"a tap on a place drops it there", {700, 200}, {}, {700, 200}},
        {"a tap elsewhere sends it home", {420, 330}, {}, {420, 330}},
        {"a press elsewhere dragged onto a place", {420, 330}, {{500, 300}, {650, 260}, {710, 250}}, {710, 250}},
        {"a press on a place dragged off it", {700, 200}, {{500, 260}, {450, 260}}, {450, 260}},
    };
    const Vec2 firstPress{310, 205};  // on the sticker, 10 right of and 5 above its centre
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // What a drag from the first press to the lift leaves.
        ASSERT_TRUE(drag.press(finger(0, firstPress)));
        drag.move(finger(0, c.lift));
        drag.lift(finger(0, c.lift));
        const Vec2 dragged = sticker->position();
        const bool draggedLanded = landed;
        sticker->setPosition(200, 200);
        landed = false;

        tap(firstPress);
        ASSERT_TRUE(drag.isWaiting());
        EXPECT_EQ(drag.held(), sticker.get());
        EXPECT_EQ(drag.finger(), -1);
        EXPECT_EQ(sticker->position(), Vec2(200, 200));
        ASSERT_NE(glow(), nullptr);
        EXPECT_LT(glow()->localZOrder(), 0);  // behind the thing, showing around it
        EXPECT_EQ(Driver::centreOf(*glow()), Driver::centreOf(*sticker));
        EXPECT_GT(glow()->boundingBox().size.width, sticker->contentSize().width);
        runActions(0.5);
        EXPECT_GT(std::abs(sticker->rotation()), 1.0f);
        EXPECT_LE(std::abs(sticker->rotation()), 4.0f);

        ASSERT_TRUE(drag.press(finger(2, c.press)));
        EXPECT_EQ(drag.finger(), 2);
        EXPECT_FALSE(drag.isWaiting());
        EXPECT_EQ(glow(), nullptr);
        EXPECT_EQ(sticker->rotation(), 0);
        EXPECT_FALSE(drag.press(finger(0, {300, 200})));  // it is that finger's now
        for (Vec2 m : c.moves) drag.move(finger(2, m));
        drag.lift(finger(2, c.lift));
        EXPECT_FALSE(drag.isHolding());
        EXPECT_EQ(landed, draggedLanded);
        EXPECT_EQ(sticker->position(), dragged);
        sticker->setPosition(200, 200);
        landed = false;
    }
}

TEST_F(DragTest, OnlyAFingerThatNeverStraysPastTheSlopTaps) {
    struct Case {
        const char* name;
        std::vector<Vec2> moves;
        Vec2 lift;
        bool taps;
    };
    const Case cases[] = {
        {"no move", {}, {300, 200}, true},
        {"small moves", {{305, 204}, {309, 198}}, {308, 203}, true},
        {"a lift past the slop", {}, {300, 220}, false},
        {"out past the slop and back", {{300, 230}, {301, 201}}, {300, 200}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(drag.press(finger(0, {300, 200})));
        for (Vec2 m : c.moves) drag.move(finger(0, m));
        drag.lift(finger(0, c.lift));
        EXPECT_EQ(drag.isWaiting(), c.taps);
        drag.cancel();
        EXPECT_FALSE(drag.isHolding());
        EXPECT_EQ(sticker->position(), Vec2(200, 200));
    }
}

TEST_F(DragTest, InCalmModeALiftedThingGlowsWithoutWobblingAndCancelPutsItDown) {
    Vec2 sentTo{-1, -1};
    drag.setHandlers(
        {.pick = [this](Vec2) -> Node* { return sticker.get(); }, .goHome = [&](Node&, Vec2 home) { sentTo = home; }});
    grown_up::setCalmMode(true);
    sticker->setRotation(10);
    tap({300, 200});
    ASSERT_TRUE(drag.isWaiting());
    EXPECT_NE(glow(), nullptr);
    runActions(1.0);
    EXPECT_EQ(sticker->rotation(), 10);
    drag.cancel();
    EXPECT_EQ(sentTo, Vec2(200, 200));
    EXPECT_EQ(glow(), nullptr);
    EXPECT_FALSE(drag.isHolding());

    grown_up::setCalmMode(false);
    tap({300, 200});
    runActions(0.5);
    EXPECT_NE(sticker->rotation(), 10);
    drag.letGo();  // the screen takes the thing over where it stands: upright again, no glow
    EXPECT_EQ(sticker->rotation(), 10);
    EXPECT_EQ(glow(), nullptr);
}

}  // namespace
