// Progress bar: which part of the picture shows for each midpoint and rate, the fill actions, and a
// half-filled bar as a golden picture.
#include <gtest/gtest.h>

#include "engine/action/actions.h"
#include "engine/action/progress_actions.h"
#include "engine/scene/progress_bar.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/testing/driver.h"
#include "render_test_support.h"

using namespace engine;

namespace {

RefPtr<ProgressBar> bar(int w = 200, int h = 40) {
    return ProgressBar::create(Sprite::create(rendertest::quadrantPicture(w, h)));
}

TEST(ProgressBar, PercentageShowsThePartTheMidpointAndRateSay) {
    Driver driver;
    struct Case {
        Vec2 midpoint, rate;
        float percent;
        Rect shown;
    } cases[] = {
        {{0, 0}, {1, 0}, 50, {0, 0, 100, 40}},                                              // from the left
        {{0, 0}, {1, 0}, 25, {0, 0, 50, 40}},      {{1, 0}, {1, 0}, 25, {150, 0, 50, 40}},  // from the right
        {{0.5f, 0}, {1, 0}, 50, {50, 0, 100, 40}},                                          // from the middle out
        {{0, 0}, {0, 1}, 50, {0, 0, 200, 20}},                                              // upwards from the bottom
        {{0, 1}, {0, 1}, 50, {0, 20, 200, 20}},                                             // downwards from the top
        {{0, 0}, {1, 1}, 50, {0, 0, 100, 20}},     {{0, 0}, {1, 0}, 0, {0, 0, 0, 40}},
        {{0, 0}, {1, 0}, 150, {0, 0, 200, 40}},  // clamped to 100
    };
    for (const Case& c : cases) {
        auto b = bar();
        b->setMidpoint(c.midpoint);
        b->setBarChangeRate(c.rate);
        b->setPercentage(c.percent);
        EXPECT_EQ(b->visibleRect(), c.shown) << "midpoint " << c.midpoint.x << "," << c.midpoint.y << " rate "
                                             << c.rate.x << "," << c.rate.y << " at " << c.percent;
    }
    auto b = bar();
    b->setPercentage(-5);
    EXPECT_EQ(b->percentage(), 0);
    EXPECT_EQ(b->contentSize(), Size(200, 40));
}

TEST(ProgressBar, ProgressActionsFillOverTheirDuration) {
    Driver driver;
    auto scene = Scene::create();
    auto b = bar();
    scene->addChild(b);
    driver.runScene(scene);
    b->runAction(progressFromTo(0.5, 0, 100));
    driver.runFor(0.25);
    EXPECT_NEAR(b->percentage(), 50, 0.01);
    driver.runFor(0.25);
    EXPECT_EQ(b->percentage(), 100);
    b->runAction(progressTo(1, 40));  // from where it stands
    driver.runFor(0.5);
    EXPECT_NEAR(b->percentage(), 70, 0.01);
    driver.runFor(0.6);
    EXPECT_EQ(b->percentage(), 40);

    auto plain = Node::create();
    scene->addChild(plain);
    plain->runAction(sequence({progressTo(0.1, 50), delay(0.1)}));
    driver.runFor(0.3);
    EXPECT_TRUE(driver.logged("not a progress bar"));
}

TEST(ProgressBar, HalfFilledBarGolden) {
    Driver driver;
    auto root = Node::create();
    auto b = bar(160, 40);
    b->setPosition(100, 50);
    b->setPercentage(50);
    root->addChild(b);
    auto up = bar(40, 60);
    up->setBarChangeRate({0, 1});
    up->setPercentage(50);
    up->setPosition(30, 50);
    root->addChild(up);
    auto frame = rendertest::render(*root, 200, 100);
    // Left half of the wide bar: red top-left quadrant shows, the green top-right does not.
    EXPECT_EQ(rendertest::channels(frame.pixel(40, 40)).r, 0xe0);
    EXPECT_EQ(rendertest::channels(frame.pixel(150, 40)).g, 40) << "the background, not the bar";
    rendertest::expectGolden(frame, "progress_bar_half");
}

}  // namespace
