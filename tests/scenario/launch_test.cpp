// Start-up: the published visible size and side margin for each device shape, the launch order, and
// the language of a start on a named screen.
#include <gtest/gtest.h>

#include "../unit/test_support.h"
#include "app/app_delegate.h"
#include "core/encrypt_manager.h"
#include "core/global_var.h"
#include "core/lumo_user_data.h"
#include "engine/audio/audio_player.h"
#include "engine/platform/director.h"
#include "engine/platform/http_transfer.h"
#include "engine/platform/key_value_store.h"
#include "engine/render/render_system.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/testing/driver.h"
#include "promo/lumo_cross_ads.h"
#include "screen_test_support.h"
#include "ui/stage.h"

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
    const Case cases[] = {
        {{1280, 1024}, 960, -32},             // 5:4
        {{1024, 768}, 1024, 0},               // 4:3
        {{2160, 1440}, 1152, 64},             // 3:2
        {{1920, 1080}, 1365.333f, 170.667f},  // 16:9
        {{2340, 1080}, 1664, 320},            // 13:6 keeps the fixed height
        {{2520, 1080}, 1664, 320},            // 21:9 gets bars
    };
    for (const auto& c : cases) {
        Driver driver;
        RenderSystem::install(c.frame);
        AppDelegate::libraryInit();
        ASSERT_TRUE(AppDelegate::instance()->applicationDidFinishLaunching());
        EXPECT_NEAR(Director::get().visibleSize().width, c.width, 0.01) << c.frame.width << "x" << c.frame.height;
        EXPECT_EQ(Director::get().visibleSize().height, 768);
        EXPECT_NEAR(stage::offset().x, c.margin, 0.01);
        EXPECT_EQ(stage::offset().y, 0);
        // The first screen stands on that stage.
        ASSERT_NE(LumoGUI::runningScreen(), nullptr);
        EXPECT_NEAR(LumoGUI::runningScreen()->position().x, c.margin, 0.01);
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

namespace {
class LaunchOnAScreen : public screen_test::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        http::setNetworkAvailable(false);
    }
    void TearDown() override {
        AppDelegate::setFirstScreen("splash");
        LumoCrossAds::shutdown();
        http::setNetworkAvailable(true);
        RenderSystem::uninstall();
        ScreenTest::TearDown();
    }
};
}  // namespace

// A start on a screen named on the command line skips the splash screen, which loads the stored
// language; the start loads it as well, so the chooser shows the stored language's title and labels.
TEST_F(LaunchOnAScreen, TheStoredLanguageIsShown) {
    struct Case {
        int stored;  // -1: nothing stored
        int shown;
        const char* title;
    };
    const Case cases[] = {{LANG_EN, LANG_EN, "gfx/DialogGame/EN_TitleDialogGame.png"},
                          {LANG_IN, LANG_IN, "gfx/DialogGame/TitleDialogGame.png"},
                          {-1, LANG_IN, "gfx/DialogGame/TitleDialogGame.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        useAssets(screen_test::builtAssets(), false);
        if (c.stored >= 0) LumoUserData::SaveIntData("USER_LANG", c.stored);
        PlayState::current().language = c.shown == LANG_EN ? LANG_IN : LANG_EN;  // what an earlier screen left
        AppDelegate::libraryInit();
        AppDelegate::setFirstScreen("chooser");
        ASSERT_TRUE(AppDelegate::instance()->applicationDidFinishLaunching());
        driver->step();
        EXPECT_EQ(PlayState::current().language, c.shown);
        EXPECT_EQ(dynamic_cast<Sprite*>(driver->find("title"))->pictureName(), c.title);
        auto* label = dynamic_cast<Label*>(driver->find("game3")->childByName("label"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->string(), c.shown == LANG_EN ? "Memory Game" : "Tebak Gambar");
        LumoCrossAds::shutdown();
    }
}
