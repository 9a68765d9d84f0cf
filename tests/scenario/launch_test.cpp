// Start-up: the published visible size and side margin for each device shape, and the launch order.
#include <gtest/gtest.h>

#include "../unit/test_support.h"
#include "app/app_delegate.h"
#include "core/encrypt_manager.h"
#include "core/global_var.h"
#include "engine/audio/audio_player.h"
#include "engine/platform/director.h"
#include "engine/platform/http_transfer.h"
#include "engine/platform/key_value_store.h"
#include "engine/render/render_system.h"
#include "engine/scene/scene.h"
#include "engine/testing/driver.h"
#include "promo/lumo_cross_ads.h"

using namespace engine;

namespace {
class Launch : public ::testing::Test {
protected:
    // As a fixture member, the directory outlives TearDown, so the store is reset away from its
    // settings file before this is destroyed.
    testing_support::TempDir dir;
    // Launching starts the promotion client; these runs are offline.
    void SetUp() override {
        KeyValueStore::reset(dir / "settings.sqlite");
        http::setNetworkAvailable(false);
    }
    void TearDown() override {
        LumoCrossAds::shutdown();
        http::setNetworkAvailable(true);
        // Also covers a failed ASSERT in the shape test, which returns before the loop's own
        // uninstall.
        RenderSystem::uninstall();
        KeyValueStore::reset();
    }
};
}  // namespace

TEST_F(Launch, VisibleSizeAndSideMarginFollowTheDeviceShape) {
    struct Case {
        Size frame;
        float width, margin;
    };
    // Height stays 768, so width is 768 times the frame's aspect and the margin is half of what
    // exceeds 1024: 2160x1440 gives 768 * 1.5 = 1152 and (1152 - 1024) / 2 = 64. A frame narrower
    // than 4:3 gets a negative margin. 21:9 would give 1792 but is held at 1664.
    const Case cases[] = {
        {{1280, 1024}, 960, -32},             // 5:4
        {{1024, 768}, 1024, 0},               // 4:3
        {{2160, 1440}, 1152, 64},             // 3:2
        {{1920, 1080}, 1365.333f, 170.667f},  // 16:9
        {{2340, 1080}, 1664, 320},            // 13:6 keeps the fixed height
        {{2520, 1080}, 1664, 320},            // 21:9 gets bars
    };
    for (const auto& c : cases) {
        // A new driver for each shape, so every launch starts from its own engine state.
        Driver driver;
        RenderSystem::install(c.frame);
        AppDelegate::libraryInit();
        ASSERT_TRUE(AppDelegate::instance()->applicationDidFinishLaunching());
        // The tolerance absorbs the rounded thirds of the 16:9 row.
        EXPECT_NEAR(GlobalVar::winSize.width, c.width, 0.01) << c.frame.width << "x" << c.frame.height;
        EXPECT_EQ(GlobalVar::winSize.height, 768);
        EXPECT_NEAR(GlobalVar::relativeSize.x, c.margin, 0.01);
        EXPECT_EQ(GlobalVar::relativeSize.y, 0);
        EXPECT_EQ(AudioPlayer::get().maxStreams(), 15);
        EXPECT_TRUE(EncryptManager::getInstance().enabled());
        ASSERT_NE(Director::get().runningScene(), nullptr);
        EXPECT_NE(Director::get().runningScene()->childByTag(1), nullptr);
        RenderSystem::uninstall();
    }
}

TEST_F(Launch, BackgroundStopsTheFrameLoopAndForegroundRestartsIt) {
    Driver driver;
    AppDelegate::libraryInit();
    AppDelegate::instance()->applicationDidFinishLaunching();
    driver.step(3);
    AppDelegate::instance()->applicationDidEnterBackground();
    driver.step(30);
    // The 30 steps taken in the background leave the count at 3; the two after the return bring it
    // to 5, so missed frames are not caught up.
    EXPECT_EQ(driver.frame(), 3u);
    AppDelegate::instance()->applicationWillEnterForeground();
    driver.step(2);
    EXPECT_EQ(driver.frame(), 5u);
}
