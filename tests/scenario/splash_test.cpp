// The splash screen: its timings when the resources are already unpacked, the first start's
// unpacking of the real built package with the progress text, a failing unpacking, the reports to a
// loopback content server, the version and data package checks, the first start's language, and a
// data folder that can only be read or is full.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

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

// Fixture for the splash tests, which chain its helpers in a fixed order: markUnpacked (if used)
// writes the store before start, because the splash checks the stored values as it starts, and
// untilOpening comes last, because it runs on into the next screen.
class Splash : public ScreenTest {
protected:
    // The stored state of a device that has unpacked this build's resources before.
    void markUnpacked() {
        // The three values belong together. A stored version or package length that differs from
        // the current one makes the next splash clear assetLoaded, so a test wanting such a start
        // calls this first and then overwrites one value.
        LumoUserData::SaveStringData("APP_VERSION", AppSettings::get().appVersion);
        const auto package = FileService::get().readBytes(SceneSplash::kDataPackage);
        ASSERT_TRUE(package);
        LumoUserData::SaveIntData("ZIP_STRING_CHECKER", static_cast<int>(package->size()));
        LumoUserData::SaveBoolData("assetLoaded", true);
    }
    // Starts a splash; a splash replacing another screen takes over at the end of one frame.
    SceneSplash* start() {
        // Read before runScene, which changes what the director is running. The first splash of a
        // test has no screen to replace and gets no extra step.
        const bool replacing = Director::get().runningScene() != nullptr;
        driver->runScene(SceneSplash::createScene());
        if (replacing) driver->step();
        return running<SceneSplash>();
    }
    // Runs until the fade to the opening starts and then until the opening runs; answers the time the
    // fade started.
    double untilOpening(double limit) {
        // EXPECT and not ASSERT, since ASSERT needs a function returning void and this one answers
        // a time. While the fade lasts, the transition itself is the running scene, so the cast
        // finds it there.
        EXPECT_TRUE(
            driver->runUntil([] { return dynamic_cast<TransitionFade*>(Director::get().runningScene()); }, limit));
        // Taken before the second wait, which moves the clock on to the end of the fade.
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
    EXPECT_EQ(splash->cannotSaveNotice(), nullptr);  // the store can be written
    EXPECT_NEAR(untilOpening(3), T + 2.36, 2 * Driver::kFrame);
}

TEST_F(Splash, FirstStartUnpacksTheBuiltPackageShowingItsProgress) {
    // The store is left without an unpacked mark, which is what makes this a first start.
    useAssets(screen_test::builtPackage(), true);
    SceneSplash* splash = start();
    ASSERT_NE(splash, nullptr);
    const double T = splash->linesTime();
    // The text is due at T + 1.75 and the additional frame lets it appear. With resources already
    // unpacked the label stays empty at this point.
    driver->runUntil([&] { return driver->time() >= T + 1.75 + Driver::kFrame; }, 10);
    EXPECT_EQ(splash->statusLabel()->string(), "Initializing...");
    // Must pass T + 2 before texts are collected: "Initializing..." would still be showing and
    // does not match the progress pattern.
    driver->runUntil([&] { return driver->time() >= T + 2.0 + Driver::kFrame; }, 1);

    // The worker runs on its own; give it real time between frames and keep every text shown.
    const std::regex progress(R"(Preparing for first use \((\d+/\d+|done)\))");
    // A set, because the same text stays up for many frames and needs checking once.
    std::set<std::string> shown;
    bool unpacked = driver->runUntil(
        [&] {
            // Hidden text is left out, since only what the player can see has to match. The sleep
            // yields to the worker, as frames alone advance the driver's clock without giving the
            // thread time.
            if (splash->statusLabel()->isVisible()) shown.insert(splash->statusLabel()->string());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return LumoUserData::LoadBoolData("assetLoaded", false);
        },
        600);
    ASSERT_TRUE(unpacked);
    // Guards the loop below, which would pass without checking anything if no text had been seen.
    ASSERT_FALSE(shown.empty());
    for (const auto& text : shown) EXPECT_TRUE(std::regex_match(text, progress)) << text;
    EXPECT_FALSE(splash->statusLabel()->isVisible());
    // The unpacking takes an unpredictable time, so the fade is measured from the frame in which
    // assetLoaded was first seen set.
    const double doneAt = driver->time();
    EXPECT_NEAR(untilOpening(2), doneAt + 0.36, 2 * Driver::kFrame);

    // The trailing slash is part of the expected value, since file names are appended to it
    // directly.
    const std::string resources = dir / "writable/Resources/";
    EXPECT_EQ(LumoRes::respath, resources);
    EXPECT_TRUE(std::filesystem::exists(resources + "sfx/touch.ogg"));
    EXPECT_TRUE(std::filesystem::exists(resources + "sfx/uix/ux_music_theme.ogg"));
    EXPECT_FALSE(std::filesystem::exists(dir / "writable/dat.zip"));
    // The length stored after unpacking is what a later start compares with the package to notice
    // a change.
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
                return splash->statusLabel()->string() == SceneSplash::texts(LANG_EN).soundsFailed;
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
    // Set before start, because the reports go out as the splash starts.
    AppSettings::get().contentServerUrl = server.url("/record");
    host->internet = true;
    host->packageName = "com.example.farm&x=1 y";  // must arrive as one value
    // Waits for the count and for no request in flight. The count may be exceeded here, so the
    // exact comparisons after it are what catch a surplus report.
    auto waitFor = [&](size_t n) {
        return testing_support::drainUntil(
            [&] { return server.recorded().size() >= n && WebClient::shared().inFlight() == 0; });
    };
    start();
    ASSERT_TRUE(waitFor(2));
    auto first = server.recorded();
    ASSERT_EQ(first.size(), 2u);
    // Compared as a set, since the two requests may arrive in either order.
    std::set<std::string> paths{first[0].path, first[1].path};
    EXPECT_EQ(paths, (std::set<std::string>{"/api/app_install", "/api/app_open"}));
    for (const auto& r : first) {
        EXPECT_EQ(r.param("key"), AppSettings::get().contentServerKey);
        EXPECT_EQ(r.param("platform"), "android");
        EXPECT_EQ(r.param("package"), "com.example.farm&x=1 y");
        // Unescaped, the package name would split at "&" into package=com.example.farm and x=1 y,
        // making four parameters instead of three.
        EXPECT_EQ(r.params.size(), 3u);
    }
    // The default is true, so false proves that the first start stored the flag.
    EXPECT_FALSE(KeyValueStore::get().getBool("f_st", true));

    start();  // the next start
    // The server keeps counting across starts: two reports from the first and one from the second
    // make three.
    ASSERT_TRUE(waitFor(3));
    auto all = server.recorded();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[2].path, "/api/app_open");

    host->internet = false;  // offline: nothing goes out
    start();
    // Three requests are already recorded, so the wait below would succeed at once. The pause
    // gives a wrongly sent report time to arrive.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(waitFor(3));
    EXPECT_EQ(server.recorded().size(), 3u);
    EXPECT_FALSE(driver->logged(AppSettings::get().contentServerKey));  // the key never reaches the log
}

TEST_F(Splash, ANewVersionOrAChangedDataPackageBringsBackTheUnpacking) {
    // lengthOffset is added to the stored package length, so 1 makes it differ from the real one.
    // alert tells whether the menu should announce an update.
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
        // Each case gets its own store, otherwise the alert flag left by "new version" would still
        // be set in the case after it.
        KeyValueStore::reset(dir / (std::string(c.name) + ".sqlite"));
        markUnpacked();
        LumoUserData::SaveStringData("APP_VERSION", c.storedVersion);
        LumoUserData::SaveIntData("ZIP_STRING_CHECKER",
                                  LumoUserData::LoadIntData("ZIP_STRING_CHECKER", 0) + c.lengthOffset);
        start();
        // Either difference brings back the unpacking, but only a changed version raises the
        // alert.
        const bool unpackAgain = c.alert || c.lengthOffset != 0;
        EXPECT_EQ(LumoUserData::LoadBoolData("assetLoaded", false), !unpackAgain);
        EXPECT_EQ(LumoUserData::LoadBoolData("shouldAlertUpdateAtMenu", false), c.alert);
        // The splash also brings the stored version and length up to date, so the next start does
        // not see the same difference again.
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

// The splash's texts in both languages; any other language id shows the Indonesian ones, as the
// app's other texts do.
TEST(SplashTexts, AreIndonesianOrEnglish) {
    struct Case {
        int language;
        const char* soundsFailed;
        const char* cannotSave;
    };
    for (const Case& c : {Case{LANG_IN, "Suara tidak dapat disiapkan. Mulai tanpa suara.",
                               "Perubahan tidak dapat disimpan di perangkat ini."},
                          Case{LANG_EN, "Sounds could not be prepared. Starting without them.",
                               "Changes cannot be saved on this device."}}) {
        EXPECT_STREQ(SceneSplash::texts(c.language).soundsFailed, c.soundsFailed);
        EXPECT_STREQ(SceneSplash::texts(c.language).cannotSave, c.cannotSave);
    }
}

// The data folder (the writable directory) stands on a file system of its own for the test: a
// read-only bind of itself, or a small tmpfs. Without the right to mount, a read-only folder is one
// without write permission, which binds only a process that is not root.
class SplashDataFolder : public Splash {
protected:
    std::string writable() const { return dir / "writable/"; }
    std::string resources() const { return writable() + LumoRes::kResourcesFolder; }
    void TearDown() override {
        if (std::exchange(mounted_, false)) ::umount2(writable().c_str(), MNT_DETACH);
        std::error_code ec;
        if (std::exchange(chmodded_, false)) {
            std::filesystem::permissions(writable(), std::filesystem::perms::owner_all, ec);
            std::filesystem::permissions(writable() + "settings.sqlite", std::filesystem::perms::owner_all, ec);
        }
        Splash::TearDown();
    }
    // The next case of a table starts as a new test does: nothing mounted, a fresh store, player and host.
    void startAfresh() {
        TearDown();
        SetUp();
    }
    // Makes the data folder read-only; false when it cannot be done here.
    bool makeReadOnly() {
        const std::string at = writable();
        if (::mount(at.c_str(), at.c_str(), nullptr, MS_BIND, nullptr) == 0) {
            mounted_ = true;
            if (::mount(nullptr, at.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0) return true;
        }
        if (::geteuid() == 0) return false;
        using std::filesystem::perms;
        std::filesystem::permissions(at, perms::owner_read | perms::owner_exec);
        std::error_code ec;
        std::filesystem::permissions(at + "settings.sqlite", perms::owner_read, ec);
        chmodded_ = true;
        return true;
    }
    // Puts a small tmpfs at the data folder: far too small for the unpacking.
    bool makeFull() {
        std::filesystem::create_directories(writable());
        if (::mount("tmpfs", writable().c_str(), "tmpfs", 0, "size=256k") != 0) return false;
        mounted_ = true;
        return true;
    }
    // Waits until the failure text shows, giving the worker real time between frames.
    bool untilFailureShown(SceneSplash* splash, const char* text) {
        return driver->runUntil(
            [&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return splash->statusLabel()->string() == text;
            },
            60);
    }

private:
    bool mounted_ = false;
    bool chmodded_ = false;
};

// A data folder that can only be read: the stored settings count, the splash says in this start's
// language that changes cannot be saved, and the sounds unpacked there before (by this version or an
// earlier one) play without any attempt to unpack into it and without a word about failed sounds. A
// folder that never held them fails as a full one does, and says both. The notice is the splash's
// alone: the screens after it do not repeat it.
TEST_F(SplashDataFolder, ThatCanOnlyBeReadSaysOnceThatChangesCannotBeSaved) {
    enum class Earlier { ThisVersion, OlderVersion, Nothing };
    struct Case {
        const char* name;
        Earlier earlier;
        const char* device;
        int storedLanguage;  // -1: none, the first start
        int shown;
    };
    const Case cases[] = {
        {"unpacked by this version, English stored", Earlier::ThisVersion, "IN", LANG_EN, LANG_EN},
        {"unpacked by an older version, Indonesian stored", Earlier::OlderVersion, "EN", LANG_IN, LANG_IN},
        {"never unpacked, an Indonesian device", Earlier::Nothing, "IN", -1, LANG_IN},
        {"never unpacked, a French device", Earlier::Nothing, "FR", -1, LANG_EN}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(writable());
        std::filesystem::create_directories(writable());
        KeyValueStore::reset(writable() + "settings.sqlite");
        if (c.earlier != Earlier::Nothing) {
            markUnpacked();
            std::filesystem::create_directories(resources() + "sfx");
            std::filesystem::copy_file(screen_test::builtAssets() + "/sfx/SplashSemba.ogg",
                                       resources() + "sfx/SplashSemba.ogg");
            LumoUserData::SaveStringData("resourcespath", resources());
            if (c.earlier == Earlier::OlderVersion) LumoUserData::SaveStringData("APP_VERSION", "0.9.0");
        }
        if (c.storedLanguage >= 0) GlobalVar::setLanguage(c.storedLanguage);
        if (c.storedLanguage >= 0) LumoUserData::SaveBoolData("bLang", false);
        KeyValueStore::reset(dir / "elsewhere.sqlite");  // closed before its folder turns read-only
        if (!makeReadOnly()) GTEST_SKIP() << "cannot make a read-only folder here";
        KeyValueStore::reset(writable() + "settings.sqlite");
        ASSERT_FALSE(KeyValueStore::get().isPersistent());
        host->deviceLanguage = c.device;
        PlayState::current().language = LANG_IN;
        LumoRes::respath.clear();

        SceneSplash* splash = start();
        ASSERT_NE(splash, nullptr);
        ASSERT_NE(splash->cannotSaveNotice(), nullptr);
        EXPECT_EQ(splash->cannotSaveNotice()->string(), SceneSplash::texts(c.shown).cannotSave);
        const std::string failed = SceneSplash::texts(c.shown).soundsFailed;
        if (c.earlier == Earlier::Nothing) {
            EXPECT_TRUE(untilFailureShown(splash, failed.c_str()));
            EXPECT_EQ(splash->unzipAttempts(), 2);
        }
        driver->runFor(0.5);
        EXPECT_TRUE(splash->cannotSaveNotice()->isVisible());
        EXPECT_EQ(splash->cannotSaveNotice()->opacity(), 255);
        bool failureShown = false;
        EXPECT_TRUE(driver->runUntil(
            [&] {
                failureShown = failureShown || splash->statusLabel()->string() == failed;
                return dynamic_cast<TransitionFade*>(Director::get().runningScene()) != nullptr;
            },
            12));
        const int attempts = splash->unzipAttempts();  // the splash is gone once the opening runs
        EXPECT_TRUE(driver->runUntil([&] { return running<SceneOpening>() != nullptr; }, 1));
        EXPECT_EQ(PlayState::current().language, c.shown);
        EXPECT_EQ(driver->findByName(SceneSplash::kCannotSaveNotice), nullptr);  // once: not on the opening
        if (c.earlier != Earlier::Nothing) {
            EXPECT_FALSE(failureShown);
            EXPECT_EQ(attempts, 0);
            EXPECT_EQ(screen_test::plays(resources() + "sfx/SplashSemba.ogg"), 1);
        }
        EXPECT_FALSE(std::filesystem::exists(writable() + "dat.zip"));
        startAfresh();
    }
}

// A data folder too small for the unpacking: after the second attempt the splash says the sounds
// could not be prepared, in this start's language, and goes on; no notice about saving, since the
// store itself stands elsewhere and can be written.
TEST_F(SplashDataFolder, ThatIsFullSaysTheSoundsCouldNotBePreparedInThisStartsLanguage) {
    struct Case {
        const char* device;
        int storedLanguage;  // -1: none, the first start
        int shown;
    };
    for (const Case& c : {Case{"IN", -1, LANG_IN}, Case{"EN", -1, LANG_EN}, Case{"FR", -1, LANG_EN},
                          Case{"IN", LANG_EN, LANG_EN}, Case{"EN", LANG_IN, LANG_IN}}) {
        SCOPED_TRACE(std::string(c.device) + " stored " + std::to_string(c.storedLanguage));
        if (!makeFull()) GTEST_SKIP() << "cannot mount a small tmpfs for a full folder";
        if (c.storedLanguage >= 0) {
            GlobalVar::setLanguage(c.storedLanguage);
            LumoUserData::SaveBoolData("bLang", false);
        }
        host->deviceLanguage = c.device;
        PlayState::current().language = LANG_IN;
        SceneSplash* splash = start();
        ASSERT_NE(splash, nullptr);
        EXPECT_EQ(splash->cannotSaveNotice(), nullptr);
        EXPECT_TRUE(untilFailureShown(splash, SceneSplash::texts(c.shown).soundsFailed));
        EXPECT_EQ(splash->unzipAttempts(), 2);
        EXPECT_TRUE(splash->statusLabel()->isVisible());
        EXPECT_TRUE(driver->logged("No space left on device") || driver->logged("not enough free space"));
        untilOpening(5);
        EXPECT_EQ(PlayState::current().language, c.shown);
        EXPECT_FALSE(std::filesystem::exists(writable() + "dat.zip"));  // it would only take the room
        startAfresh();
    }
}

}  // namespace
