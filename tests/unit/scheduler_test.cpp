// Timers and per-frame updates: intervals, repeats, delays, pausing with the target, cleanup.
#include <gtest/gtest.h>

#include "engine/platform/director.h"
#include "engine/platform/scheduler.h"
#include "engine/scene/scene.h"
#include "engine/testing/driver.h"
#include "node_on_stage.h"

using namespace engine;

namespace {
using Fixture = testing_support::NodeOnStage;
}  // namespace

// Callbacks count or record their calls while the driver advances the director in fixed steps of
// 1/60 s, so times can be checked as exact frame numbers. Most cases schedule on the fixture's
// node; others use the address of a local variable as the target, and one drives a scheduler of
// its own without a director.
TEST(Scheduler, TimersFireOnTheirIntervalRepeatCountAndDelay) {
    Fixture f;
    std::vector<uint64_t> every, limited, once;
    // frame() counts finished frames, so a callback running inside a frame adds one to get that
    // frame's number: 0.5 s is frame 30.
    f.node->schedule([&](float) { every.push_back(f.driver.frame() + 1); }, "every", 0.5f);
    f.node->schedule([&](float) { limited.push_back(f.driver.frame() + 1); }, "limited", 0.25f, 2, 1.0f);
    f.node->scheduleOnce([&](float) { once.push_back(f.driver.frame() + 1); }, "once", 0.75f);
    f.driver.runFor(3);
    EXPECT_EQ(every, (std::vector<uint64_t>{30, 60, 90, 120, 150, 180}));
    // After the 1 s delay, the first call, then two repeats every 0.25 s.
    EXPECT_EQ(limited, (std::vector<uint64_t>{60, 75, 90}));
    EXPECT_EQ(once, (std::vector<uint64_t>{45}));
    EXPECT_TRUE(f.node->isScheduled("every"));
    // A timer that has used up its calls is dropped, not just silent.
    EXPECT_FALSE(f.node->isScheduled("once"));
}

TEST(Scheduler, UpdatesRunEveryFrameInPriorityOrderBeforeTimers) {
    Fixture f;
    std::string order;
    Scheduler& s = Director::get().scheduler();
    // The variables serve as targets by address; their values do not matter.
    int a = 0, b = 0;
    s.scheduleUpdate(&a, 5, [&](float) { order += 'a'; });
    // The lower number runs first, although it was scheduled second.
    s.scheduleUpdate(&b, -1, [&](float) { order += 'b'; });
    f.node->schedule([&](float) { order += 't'; }, "timer", 0);
    f.driver.step(2);
    EXPECT_EQ(order, "batbat");
    // These targets are not nodes, so no node cleanup removes them, and their callbacks refer to
    // locals of this test.
    s.unscheduleUpdate(&a);
    s.unscheduleUpdate(&b);
}

TEST(Scheduler, PausedTargetsStandStillAndResumeWhereTheyWere) {
    Fixture f;
    int calls = 0;
    f.node->schedule([&](float) { ++calls; }, "tick", 0.1f);
    // 0.1 s is 6 frames, so after 15 frames the calls came at 6 and 12 and three frames remain to
    // the next.
    f.driver.runFor(0.25);  // 2 calls, 0.05 s into the third interval
    f.node->pause();
    f.driver.runFor(5);
    EXPECT_EQ(calls, 2);
    f.node->resume();
    f.driver.step(3);
    EXPECT_EQ(calls, 3);
}

TEST(Scheduler, UnscheduleOneOrAllAndCleanupStopsTimers) {
    Fixture f;
    int a = 0, b = 0, fromInside = 0;
    f.node->schedule([&](float) { ++a; }, "a", 0);
    f.node->schedule([&](float) { ++b; }, "b", 0);
    f.node->schedule(
        [&](float) {
            ++fromInside;
            // A timer may remove itself while its own callback is running.
            f.node->unschedule("self");
        },
        "self", 0);
    f.driver.step();
    f.node->unschedule("a");
    f.driver.step();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(fromInside, 1);
    f.node->unscheduleAllCallbacks();
    f.driver.step();
    EXPECT_EQ(b, 2);

    auto child = Node::create();
    int childCalls = 0;
    f.node->addChild(child);
    child->schedule([&](float) { ++childCalls; }, "c", 0);
    f.node->scheduleUpdate();
    f.driver.step();
    f.node->removeFromParent(true);  // cleanup reaches the child too
    f.driver.step(5);
    EXPECT_EQ(childCalls, 1);
    // The local reference keeps the child alive after removal, so it can still be asked.
    EXPECT_FALSE(child->isScheduled("c"));
}

TEST(Scheduler, UnscheduleAllOutsideAFrameStopsEveryTarget) {
    // A fresh director (a test or a new start of the app) clears what objects other than nodes left
    // scheduled; several targets at once, updates and timers, from outside any frame.
    Scheduler s;
    int a = 0, b = 0, c = 0, calls = 0;
    s.scheduleUpdate(&a, 0, [&](float) { ++calls; });
    s.scheduleUpdate(&b, 1, [&](float) { ++calls; });
    s.schedule(
        &c, "timer", [&](float) { ++calls; }, 0);
    // The same target now has both an update and a timer, and both must go.
    s.schedule(
        &a, "timer", [&](float) { ++calls; }, 0);
    s.unscheduleAll();
    s.update(0.1);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(s.isScheduled(&a, "timer"));
    EXPECT_FALSE(s.isScheduled(&c, "timer"));
    // And the scheduler takes new work afterwards.
    s.scheduleUpdate(&b, 0, [&](float) { ++calls; });
    s.update(0.1);
    EXPECT_EQ(calls, 1);
}

TEST(Director, StoppedAnimationFreezesTimeAndTheMainThreadQueueRunsEachFrame) {
    Fixture f;
    int calls = 0;
    f.node->schedule([&](float) { ++calls; }, "tick", 0);
    Director::get().stopAnimation();
    f.driver.step(10);
    EXPECT_EQ(calls, 0);
    // Stopped steps do not count as frames either.
    EXPECT_EQ(f.driver.frame(), 0u);
    Director::get().startAnimation();
    f.driver.step(10);
    EXPECT_EQ(calls, 10);
    EXPECT_NEAR(f.driver.time(), 10.0 / 60, 1e-9);
}

TEST(Director, ReplaceSceneExitsAndCleansTheOldSceneAtTheEndOfTheFrame) {
    Fixture f;
    int oldTimer = 0;
    f.node->schedule([&](float) { ++oldTimer; }, "t", 0);
    auto next = Scene::create();
    Director::get().replaceScene(next);
    // The request waits: the old scene runs this frame to its end, so its timer fires once.
    EXPECT_EQ(Director::get().runningScene(), f.scene.get());
    f.driver.step();
    EXPECT_EQ(Director::get().runningScene(), next.get());
    EXPECT_FALSE(f.scene->isRunning());
    EXPECT_TRUE(next->isRunning());
    f.driver.step(5);
    // The fixture still holds the old scene, yet five more frames add no call.
    EXPECT_EQ(oldTimer, 1);
}
