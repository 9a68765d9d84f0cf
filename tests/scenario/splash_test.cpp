// The splash screen: its timings when the resources are already unpacked, the first start's
// unpacking of the real built package with the progress text, a failing unpacking, the reports to a
// loopback content server, the version and data package checks and the first start's language.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <thread>

#include "../unit/loopback_server.h"
#include "core/lumo_user_data.h"
#include "engine/platform/web_client.h"
#include "engine/scene/label.h"
#include "engine/scene/progress_bar.h"
#include "engine/scene/sprite.h"
#include "engine/scene/transition.h"
#include "screen_test_support.h"
#include "screens/scene_opening.h"
#include "screens/scene_splash.h"
#include "tools/assetformat/resource_archive.h"

using namespace engine;
using screen_test::ScreenTest;

namespace {

class Splash : public ScreenTest {
protected:
    // The stored state of a device that has unpacked this build's resources before.
    void markUnpacked() {
        LumoUserData::SaveStringData("APP_VERSION", AppSettings::get().appVersion);
        const auto package = FileService::get().readBytes(SceneSplash::kDataPackage);
        ASSERT_TRUE(package);
        LumoUserData::SaveIntData("ZIP_STRING_CHECKER", static_cast<int>(package->size()));
        LumoUserData::SaveBoolData("assetLoaded", true);
    }
    // Starts a splash; a splash replacing another screen takes over at the end of one frame.
    SceneSplash* start() {
        const bool replacing = Director::get().runningScene() != nullptr;
        driver->runScene(SceneSplash::createScene());
        if (replacing) driver->step();
        return running<SceneSplash>();
    }
    // Runs until the fade to the opening starts and then until the opening runs; answers the time the
    // fade started.
    double untilOpening(double limit) {
        EXPECT_TRUE(
            driver->runUntil([] { return dynamic_cast<TransitionFade*>(Director::get().runningScene()); }, limit));
        const double fadeAt = driver->time();
        EXPECT_TRUE(driver->runUntil([&] { return running<SceneOpening>() != nullptr; }, 1));
        return fadeAt;
    }
};

TEST_F(Splash, UnpackedResourcesFillTheBarAtOnceAndTheOpeningFollowsAtTPlus236) {
    markUnpacked();
    SceneSplash* splash = start();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(hostCalled("logEvent v4_scn_splash"));
    const double T = splash->linesTime();
    EXPECT_GE(T, 2.9);
    EXPECT_LT(T, 4.3);

    driver->runFor(1.5 + Driver::kFrame);
    EXPECT_EQ(screen_test::plays("splash/sfx/rezizerodi.ogg"), 1);
    // Up to the loading decision at T + 2: the bar lies flat and the label stays empty.
    driver->runUntil([&] { return driver->time() >= T + 2.0 - Driver::kFrame; }, 10);
    EXPECT_EQ(splash->loadingPanel()->scaleY(), 0);
    EXPECT_EQ(splash->loadingBar()->scaleY(), 0);
    EXPECT_EQ(splash->statusLabel()->string(), "");
    const float labelY = splash->statusLabel()->position().y;
    driver->step(2);
    EXPECT_GT(splash->loadingPanel()->scaleY(), 0);
    EXPECT_EQ(splash->statusLabel()->position().y, labelY - 40);
    EXPECT_EQ(splash->loadingBar()->percentage(), 0);
    driver->runFor(0.2);
    EXPECT_EQ(splash->loadingBar()->percentage(), 100);
    EXPECT_FLOAT_EQ(splash->loadingPanel()->scaleY(), 1);
    EXPECT_EQ(splash->statusLabel()->string(), "");
    EXPECT_EQ(splash->unzipAttempts(), 0);
    EXPECT_NEAR(untilOpening(3), T + 2.36, 2 * Driver::kFrame);
}

TEST_F(Splash, FirstStartUnpacksTheBuiltPackageShowingItsProgress) {
    useAssets(screen_test::builtPackage(), true);
    SceneSplash* splash = start();
    ASSERT_NE(splash, nullptr);
    const double T = splash->linesTime();
    driver->runUntil([&] { return driver->time() >= T + 1.75 + Driver::kFrame; }, 10);
    EXPECT_EQ(splash->statusLabel()->string(), "Initializing...");
    driver->runUntil([&] { return driver->time() >= T + 2.0 + Driver::kFrame; }, 1);

    // The worker runs on its own; give it real time between frames and keep every text shown.
    const std::regex progress(R"(Preparing for first use \((\d+/\d+|done)\))");
    std::set<std::string> shown;
    bool unpacked = driver->runUntil(
        [&] {
            if (splash->statusLabel()->isVisible()) shown.insert(splash->statusLabel()->string());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return LumoUserData::LoadBoolData("assetLoaded", false);
        },
        600);
    ASSERT_TRUE(unpacked);
    ASSERT_FALSE(shown.empty());
    for (const auto& text : shown) EXPECT_TRUE(std::regex_match(text, progress)) << text;
    EXPECT_FALSE(splash->statusLabel()->isVisible());
    const double doneAt = driver->time();
    EXPECT_NEAR(untilOpening(2), doneAt + 0.36, 2 * Driver::kFrame);

    const std::string resources = dir / "writable/Resources/";
    EXPECT_EQ(LumoRes::respath, resources);
    EXPECT_TRUE(std::filesystem::exists(resources + "sfx/touch.ogg"));
    EXPECT_TRUE(std::filesystem::exists(resources + "sfx/uix/ux_music_theme.ogg"));
    EXPECT_FALSE(std::filesystem::exists(dir / "writable/dat.zip"));
    EXPECT_EQ(LumoUserData::LoadIntData("ZIP_STRING_CHECKER", 0),
              static_cast<int>(FileService::get().readBytes(SceneSplash::kDataPackage)->size()));
    // The opening's sound now comes from the unpacked resources.
    EXPECT_EQ(screen_test::plays(resources + "sfx/SplashSemba.ogg"), 1);
}

// An archive that cannot be unpacked: tried once more, then a message, and the app goes on.
TEST_F(Splash, FailedUnpackingIsTriedOnceMoreThenSaysSoAndGoesOn) {
    enum class Archive { Missing, Damaged, WrongPassword };
    struct Case {
        const char* name;
        Archive archive;
    };
    for (const Case& c : {Case{"missing", Archive::Missing}, Case{"damaged", Archive::Damaged},
                          Case{"wrong password", Archive::WrongPassword}}) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir packaged;
        std::vector<uint8_t> archive(3000, 0x5a);
        if (c.archive == Archive::WrongPassword) {
            const std::vector<assetformat::ArchiveEntry> entries = {{"Resources/sfx/a.ogg", {1, 2, 3}}};
            auto zip = assetformat::packArchive(entries, "not the password");
            ASSERT_TRUE(zip);
            archive = *zip;
        }
        auto marked = assetformat::insertMarker(archive, semba::settings::kArchiveMarker, 10);
        ASSERT_TRUE(marked);
        if (c.archive != Archive::Missing) {
            ASSERT_TRUE(FileService::get().createDirectories(packaged / "internal/data"));
            ASSERT_TRUE(FileService::get().writeBytes(packaged / "internal/data/lumo.app", *marked));
            ASSERT_TRUE(
                FileService::get().writeBytes(packaged / "internal/data/log_xs.bdc", std::vector<uint8_t>{'p', 'w'}));
            FileService::get().setSearchPaths({packaged.path(), screen_test::builtAssets()});
        } else {
            FileService::get().setSearchPaths({packaged.path()});  // nothing at all: no pictures either
        }
        LumoUserData::SaveBoolData("assetLoaded", false);
        SceneSplash* splash = start();
        ASSERT_NE(splash, nullptr);
        const double T = splash->linesTime();
        driver->runUntil([&] { return driver->time() >= T + 2.0 + Driver::kFrame; }, 10);
        EXPECT_TRUE(driver->runUntil(
            [&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return splash->statusLabel()->string() == SceneSplash::kFailureText;
            },
            60));
        EXPECT_EQ(splash->unzipAttempts(), 2);
        EXPECT_TRUE(driver->logged("trying once more"));
        EXPECT_TRUE(splash->statusLabel()->isVisible());
        const double failedAt = driver->time();
        EXPECT_NEAR(untilOpening(5), failedAt + SceneSplash::kFailureNoticeSeconds + 0.36, 2 * Driver::kFrame);
        EXPECT_FALSE(LumoUserData::LoadBoolData("assetLoaded", true));  // the next start tries again
    }
}

TEST_F(Splash, ReportsTheInstallOnceAndEveryStartToTheContentServer) {
    testing_support::LoopbackServer server;
    AppSettings::get().contentServerUrl = server.url("/record");
    host->internet = true;
    host->packageName = "com.example.farm&x=1 y";  // must arrive as one value
    auto waitFor = [&](size_t n) {
        return testing_support::drainUntil(
            [&] { return server.recorded().size() >= n && WebClient::shared().inFlight() == 0; });
    };
    start();
    ASSERT_TRUE(waitFor(2));
    auto first = server.recorded();
    ASSERT_EQ(first.size(), 2u);
    std::set<std::string> paths{first[0].path, first[1].path};
    EXPECT_EQ(paths, (std::set<std::string>{"/api/app_install", "/api/app_open"}));
    for (const auto& r : first) {
        EXPECT_EQ(r.param("key"), AppSettings::get().contentServerKey);
        EXPECT_EQ(r.param("platform"), "android");
        EXPECT_EQ(r.param("package"), "com.example.farm&x=1 y");
        EXPECT_EQ(r.params.size(), 3u);
    }
    EXPECT_FALSE(KeyValueStore::get().getBool("f_st", true));

    start();  // the next start
    ASSERT_TRUE(waitFor(3));
    auto all = server.recorded();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[2].path, "/api/app_open");

    host->internet = false;  // offline: nothing goes out
    start();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(waitFor(3));
    EXPECT_EQ(server.recorded().size(), 3u);
    EXPECT_FALSE(driver->logged(AppSettings::get().contentServerKey));  // the key never reaches the log
}

TEST_F(Splash, ANewVersionOrAChangedDataPackageBringsBackTheUnpacking) {
    struct Case {
        const char* name;
        std::string storedVersion;
        int lengthOffset;
        bool alert;
    };
    const Case cases[] = {{"same", AppSettings::get().appVersion, 0, false},
                          {"new version", "0.9.0", 0, true},
                          {"changed data package", AppSettings::get().appVersion, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyValueStore::reset(dir / (std::string(c.name) + ".sqlite"));
        markUnpacked();
        LumoUserData::SaveStringData("APP_VERSION", c.storedVersion);
        LumoUserData::SaveIntData("ZIP_STRING_CHECKER",
                                  LumoUserData::LoadIntData("ZIP_STRING_CHECKER", 0) + c.lengthOffset);
        start();
        const bool unpackAgain = c.alert || c.lengthOffset != 0;
        EXPECT_EQ(LumoUserData::LoadBoolData("assetLoaded", false), !unpackAgain);
        EXPECT_EQ(LumoUserData::LoadBoolData("shouldAlertUpdateAtMenu", false), c.alert);
        EXPECT_EQ(LumoUserData::LoadStringData("APP_VERSION", ""), AppSettings::get().appVersion);
        const int length = static_cast<int>(FileService::get().readBytes(SceneSplash::kDataPackage)->size());
        EXPECT_EQ(LumoUserData::LoadIntData("ZIP_STRING_CHECKER", 0), length);
    }
}

TEST_F(Splash, TheFirstStartSettlesTheLanguageFromTheDevice) {
    struct Case {
        const char* device;
        int language;
        const char* reported;
    };
    for (const Case& c : {Case{"IN", LANG_IN, "id"}, Case{"EN", LANG_EN, "en"}, Case{"FR", LANG_EN, "en"}}) {
        SCOPED_TRACE(c.device);
        KeyValueStore::reset(dir / (std::string(c.device) + ".sqlite"));
        markUnpacked();
        PlayState::current().language = LANG_IN;
        host->deviceLanguage = c.device;
        host->calls.clear();
        start();
        untilOpening(8);
        EXPECT_EQ(PlayState::current().language, c.language);
        EXPECT_EQ(LumoUserData::LoadIntData("USER_LANG", -1), c.language);
        EXPECT_FALSE(LumoUserData::LoadBoolData("bLang", true));
        EXPECT_TRUE(hostCalled(std::string("addParameter new_language=") + c.reported));
        EXPECT_TRUE(hostCalled("addParameter action_trigger=first_time_launch_"));
        EXPECT_TRUE(hostCalled("logEvent v4_set_language"));

        // Later starts restore the stored language and report nothing.
        host->calls.clear();
        PlayState::current().language = 5;
        start();
        untilOpening(8);
        EXPECT_EQ(PlayState::current().language, c.language);
        EXPECT_FALSE(hostCalled("logEvent v4_set_language"));
    }
}

}  // namespace
