// The cross-promotion client against the maker's servers stand-in: the list fetched once with its
// pictures, retries after being offline, duplicate names, units without pictures, the 26th transfer,
// pictures from an earlier run, hostile answers that must end in time without writing outside
// "internal/", and dropped transfers that the frame loop never waits for.
#include <gtest/gtest.h>

#include <set>

#include "../unit/loopback_server.h"
#include "engine/scene/sprite.h"
#include "promo_test_support.h"

using namespace engine;
using engine::http::TransferThreads;
using promo_test::Clock;
using promo_test::PromoTest;

namespace fs = std::filesystem;

namespace {

class CrossAds : public PromoTest {
protected:
    // Every file under the test's directory, relative to it.
    std::set<std::string> filesUnder() const {
        std::set<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(dir.path()))
            if (e.is_regular_file()) out.insert(fs::relative(e.path(), dir.path()).string());
        return out;
    }
    std::string request(const std::string& path) const { return server->url(path); }
    // A list of 1000 units "u0" to "u999", each with the sample picture.
    // The unit pictures in "internal/".
    std::set<std::string> picturesOnDisk() const {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(internalDir())) {
            const std::string name = e.path().filename().string();
            if (name.starts_with("unit_") && name.ends_with("_ads.png")) out.insert(name);
        }
        return out;
    }
};

TEST_F(CrossAds, TheListIsFetchedOnceAndEachPictureIsStored) {
    LumoCrossAds::initWithPackageName(host->packageName);
    EXPECT_EQ(LumoCrossAds::_requestURL, server->url("/cross/v2/ads_request/com.example.app/android"));
    ASSERT_TRUE(pump([] { return LumoCrossAds::adsVector.size() == 4 && !busy(); }, 10));
    pumpFor(0.3);
    EXPECT_EQ(server->count("/cross/v2/ads_request/"), 1u);
    EXPECT_EQ(server->count("/units/"), 3u);
    for (const char* unit : {"exit_ads_id", "exit_ads_en", "farm_puzzle"}) {
        SCOPED_TRACE(unit);
        const std::string served = fileText(std::string(SEMBA_MAKER_CONTENT_DIR) + "/units/" + unit + ".png");
        EXPECT_EQ(fileText(internalDir() + "unit_" + unit + "_ads.png"), served);
        EXPECT_TRUE(LumoCrossAds::isLoaded(unit));
    }
    EXPECT_EQ(fileText(internalDir() + "LMOAds.json"), LumoCrossAds::_jsonData);
    // A unit without a picture is listed with its id, but has nothing to show.
    EXPECT_EQ(LumoCrossAds::getAdIdByName("animal_sounds"), 104);
    EXPECT_EQ(LumoCrossAds::adsVector[3].urlImage, "");
    EXPECT_FALSE(LumoCrossAds::isLoaded("animal_sounds"));
    EXPECT_EQ(LumoCrossAds::getAdIdByName("nobody"), 0);

    LumoCrossAds::registerImpression("exit_ads_en");
    LumoCrossAds::open("exit_ads_en");
    ASSERT_TRUE(pump([&] { return server->count("/cross/v2/ads_view/") == 1; }, 5));
    EXPECT_EQ(server->requests().back().path, "/cross/v2/ads_view/102/com.example.app/android");
    EXPECT_EQ(LinkOpener::opened(),
              std::vector<std::string>{server->url("/cross/v2/ads_click/102/com.example.app/android")});
}

TEST_F(CrossAds, TheLaterOfTwoUnitsWithOneNameGivesTheIdAndAListWithoutAdsGivesNothing) {
    // Five entries, four of them objects: the bare 5 is not kept, which gives the size of 4 below.
    // An id that is text or absent reads as 0, the same answer as for an unknown name.
    server->setList(R"({"ads": [{"id_unit": 7, "name_unit": "twin"}, {"id_unit": "x", "name_unit": "odd"},
                                {"id_unit": 9, "name_unit": "twin"}, 5, {"name_unit": "noid"}]})");
    LumoCrossAds::initWithPackageName(host->packageName);
    ASSERT_TRUE(pump([] { return !LumoCrossAds::adsVector.empty(); }, 10));
    EXPECT_EQ(LumoCrossAds::adsVector.size(), 4u);
    EXPECT_EQ(LumoCrossAds::getAdIdByName("twin"), 9);
    EXPECT_EQ(LumoCrossAds::getAdIdByName("odd"), 0);
    EXPECT_EQ(LumoCrossAds::getAdIdByName("noid"), 0);

    // A list that parses but has no "ads" member leaves the units empty and is not fetched again.
    LumoCrossAds::shutdown();
    server->setList(R"({"units": []})");
    LumoCrossAds::initWithPackageName(host->packageName);
    // The wait goes by the request count, since adsVector stays empty here and cannot signal the
    // end. The count is 2 because the server still remembers the first list request.
    ASSERT_TRUE(pump([&] { return server->count("/cross/v2/ads_request/") == 2 && !busy(); }, 10));
    pumpFor(0.3);
    EXPECT_TRUE(LumoCrossAds::adsVector.empty());
    EXPECT_FALSE(LumoCrossAds::_isFailedDownload);
}

TEST_F(CrossAds, OfflineAtStartTheListArrivesWithin25SecondsOfTheServerComingUp) {
    LumoCrossAds::setLimits({});  // the real retry interval
    const int port = server->port();
    server.reset();  // nothing listens on the port now
    LumoCrossAds::initWithPackageName(host->packageName);
    ASSERT_TRUE(pump([] { return LumoCrossAds::_isFailedDownload; }, 10));
    EXPECT_TRUE(LumoCrossAds::adsVector.empty());
    EXPECT_FALSE(LumoCrossAds::isLoaded("exit_ads_id"));

    pumpFor(2);
    server = std::make_unique<MakerServer>(SEMBA_MAKER_CONTENT_DIR);
    ASSERT_TRUE(server->start(port));
    const auto up = Clock::now();
    // The retry comes 25 s after the failure; the bound leaves a loaded machine time for the download.
    ASSERT_TRUE(pump([] { return LumoCrossAds::isLoaded("exit_ads_id"); }, 40));
    EXPECT_LE(std::chrono::duration<double>(Clock::now() - up).count(), 30);
    EXPECT_EQ(server->count("/cross/v2/ads_request/"), 1u);
}

TEST_F(CrossAds, The26thTransferTakesSlot0AndDropsTheOneRunningThere) {
    testing_support::LoopbackServer slow;  // "/slow" answers only when released
    LumoCrossAds::Limits limits = shortLimits();
    limits.pictureTimeout = limits.connectTimeout = std::chrono::milliseconds(10000);
    limits.cacheFiles = 2 * LumoCrossAds::kSlots;  // every answer stays on disk to be checked
    LumoCrossAds::setLimits(limits);
    // More transfers than one list may start (its units are capped), as retries and a later list add
    // up: 25 pictures that hang, then a 26th.
    for (int i = 0; i < LumoCrossAds::kSlots; ++i)
        LumoCrossAds::downloadImage("slow" + std::to_string(i), slow.url("/slow"));
    LumoCrossAds::downloadImage("exit_ads_id", server->url("/units/exit_ads_id.png"));
    for (bool b : LumoCrossAds::_isDownloading) EXPECT_TRUE(b);
    EXPECT_EQ(LumoCrossAds::getIdleDownloader(), 0);

    ASSERT_TRUE(pump([] { return !LumoCrossAds::_isDownloading[0]; }, 10));
    EXPECT_TRUE(LumoCrossAds::isLoaded("exit_ads_id"));
    slow.release();
    ASSERT_TRUE(pump([] { return !busy(); }, 10));
    pumpFor(0.2);
    // The dropped transfer never wrote its file; the others did (and their text is no picture).
    EXPECT_FALSE(fs::exists(internalDir() + "unit_slow0_ads.png"));
    EXPECT_EQ(fileText(internalDir() + "unit_slow1_ads.png"), "late");
    EXPECT_FALSE(LumoCrossAds::isLoaded("slow1"));
    EXPECT_FALSE(fs::exists(internalDir() + "unit_slow1_ads.png"));  // undecodable: removed
}

TEST_F(CrossAds, APictureFromAnEarlierRunIsShownBeforeTheListArrivesAndReportedWithId0) {
    putPicture("exit_ads_id");
    // With the list held back no ids are known, so the impression is reported with 0.
    server->setListTrouble(MakerServer::Trouble::Hang);
    LumoCrossAds::initWithPackageName(host->packageName);
    EXPECT_TRUE(LumoCrossAds::isLoaded("exit_ads_id"));
    LumoCrossAds::registerImpression("exit_ads_id");
    ASSERT_TRUE(pump([&] { return server->count("/cross/v2/ads_view/") == 1; }, 5));
    EXPECT_EQ(server->requests().back().path, "/cross/v2/ads_view/0/com.example.app/android");
}

TEST_F(CrossAds, PicturesThatCannotBeShownAreRemovedAndNamesOutsideTheSafeSetAreRefused) {
    fs::create_directories(internalDir());
    struct Case {
        const char* unit;
        // A std::string with an explicit length, because the first case contains zero bytes that
        // would cut a plain C string short.
        std::string bytes;
    };
    // A PNG signature and header claiming 30000 x 30000 pixels, and plain text.
    std::string giant("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x75\x30\0\0\x75\x30\x08\x06\0\0\0\0\0\0\0", 33);
    const Case cases[] = {{"giant", giant}, {"text", "not a picture"}, {"empty", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        const std::string path = LumoCrossAds::picturePath(c.unit);
        // The write must succeed, or the later check that the file is gone would pass without
        // proving a removal.
        ASSERT_TRUE(FileService::get().writeText(path, c.bytes));
        EXPECT_EQ(LumoCrossAds::getSprite(c.unit), nullptr);
        EXPECT_FALSE(LumoCrossAds::isLoaded(c.unit));
        EXPECT_FALSE(fs::exists(path));
    }
    // Covers separators, dots, a space, the empty name and lengths over the limit: 65 characters
    // are refused here, 64 accepted below.
    for (const std::string& name : std::vector<std::string>{"../../settings", "a/b", "", ".", std::string(300, 'n'),
                                                            std::string(65, 'n'), "a b"}) {
        EXPECT_FALSE(LumoCrossAds::isSafeName(name)) << name;
        EXPECT_EQ(LumoCrossAds::picturePath(name), "");
        EXPECT_FALSE(LumoCrossAds::isLoaded(name));
    }
    for (const std::string& name : std::vector<std::string>{"exit_ads_id", "A-9_z", std::string(64, 'n')})
        EXPECT_TRUE(LumoCrossAds::isSafeName(name)) << name;
}

TEST_F(CrossAds, HostileAnswersEndWithinTheirDeadlineWithoutWritingOutsideInternal) {
    using T = MakerServer::Trouble;
    struct Case {
        const char* what;
        T list;
        T pictures;
        bool listFails;       // the list download itself fails
        size_t units;         // units kept
        bool pictureArrives;  // the exit picture ends up on disk
    };
    const Case cases[] = {
        {"hanging server", T::Hang, T::None, true, 0, false},
        {"one byte every 2 s", T::Drip, T::None, true, 0, false},
        {"reset mid-body", T::ResetMidBody, T::None, true, 0, false},
        {"redirect loop", T::RedirectLoop, T::None, true, 0, false},
        {"redirect to file://", T::RedirectToFile, T::None, true, 0, false},
        {"1 MB of '['", T::DeepList, T::None, false, 0, false},
        {"server error", T::NotFound, T::None, true, 0, false},
        {"100 MB picture", T::None, T::HugePicture, false, 4, false},
        {"hanging pictures", T::None, T::Hang, false, 4, false},
        {"dripping pictures", T::None, T::Drip, false, 4, false},
        {"picture redirected to file://", T::None, T::RedirectToFile, false, 4, false},
        {"hostile unit names", T::HostileNames, T::None, false, 1, true},
    };
    const std::set<std::string> before = filesUnder();
    const double deadline = 2.0 + 1.5;  // the transfer time-out plus slack
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LumoCrossAds::shutdown();
        fs::remove_all(internalDir());
        server->setListTrouble(c.list);
        server->setPictureTrouble(c.pictures);
        const auto start = Clock::now();
        LumoCrossAds::initWithPackageName(host->packageName);
        ASSERT_TRUE(pump(
            [] { return LumoCrossAds::_isFailedDownload || (!LumoCrossAds::_jsonData.empty() && !busy()); }, deadline));
        // Pictures have their own time-out after the list.
        ASSERT_TRUE(pump([] { return !busy(); }, deadline));
        EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 2 * deadline);
        EXPECT_EQ(LumoCrossAds::_isFailedDownload, c.listFails);
        EXPECT_EQ(LumoCrossAds::adsVector.size(), c.units);
        EXPECT_EQ(LumoCrossAds::isLoaded("exit_ads_id"), c.pictureArrives);
        for (const std::string& f : filesUnder()) {
            if (before.count(f) || f.rfind("settings.sqlite", 0) == 0) continue;
            EXPECT_EQ(f.rfind("writable/internal/", 0), 0u) << f;
            EXPECT_TRUE(f == "writable/internal/LMOAds.json" || f == "writable/internal/unit_exit_ads_id_ads.png") << f;
        }
    }
}

TEST_F(CrossAds, AThousandUnitListKeepsTheFirstUnitsAndABoundedPictureCache) {
    const uintmax_t pictureBytes = fs::file_size(std::string(SEMBA_MAKER_CONTENT_DIR) + "/units/exit_ads_id.png");
    struct Case {
        const char* what;
        size_t cacheFiles;
        uintmax_t cacheBytes;
        size_t kept;  // pictures left on disk, all of this run
    };
    const Case cases[] = {
        {"bounded by count", 16, 16u << 20, 16},
        {"bounded by bytes", 16, pictureBytes * 5 / 2, 2},
    };
    server->setList(MakerServer::manyUnits(1000));
    engine::logging::startCapture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LumoCrossAds::shutdown();
        fs::remove_all(internalDir());
        // 20 pictures of an earlier run, oldest first, and files that are not the client's.
        for (int i = 0; i < 20; ++i) {
            putPicture("exit_ads_id");
            const std::string old = internalDir() + "unit_old" + std::to_string(i) + "_ads.png";
            fs::rename(LumoCrossAds::picturePath("exit_ads_id"), old);
            fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::hours(100 - i));
        }
        for (const char* other : {"notes.txt", "unit_x_ads.jpg"})
            ASSERT_TRUE(FileService::get().writeText(internalDir() + other, "not ours"));
        LumoCrossAds::Limits limits = shortLimits();
        // 17 connections at once overflow the stand-in's listen backlog; a refused one is tried again
        // by the system after 1 s.
        limits.connectTimeout = limits.pictureTimeout = std::chrono::milliseconds(5000);
        limits.cacheFiles = c.cacheFiles;
        limits.cacheBytes = c.cacheBytes;
        LumoCrossAds::setLimits(limits);
        engine::logging::clearCaptured();
        const size_t fetched = server->count("/units/");

        LumoCrossAds::initWithPackageName(host->packageName);
        EXPECT_LE(picturesOnDisk().size(), c.kept);  // the earlier run's pictures are trimmed at start
        ASSERT_TRUE(
            pump([] { return !LumoCrossAds::adsVector.empty() && !busy(); }, 60));  // a bound for a hang, not a speed
        pumpFor(0.2);
        ASSERT_EQ(LumoCrossAds::adsVector.size(), LumoCrossAds::kMaxUnits);
        EXPECT_EQ(LumoCrossAds::adsVector.back().nameUnit, "u" + std::to_string(LumoCrossAds::kMaxUnits - 1));
        EXPECT_EQ(server->count("/units/") - fetched, LumoCrossAds::kMaxUnits);
        size_t capLines = 0;
        for (const auto& line : engine::logging::captured())
            capLines += line.tag == "LumoCrossAds" && line.text.find("units listed") != std::string::npos;
        EXPECT_EQ(capLines, 1u);

        const std::set<std::string> pictures = picturesOnDisk();
        EXPECT_EQ(pictures.size(), c.kept);
        for (const std::string& name : pictures) EXPECT_TRUE(name.starts_with("unit_u")) << name;
        for (const char* other : {"notes.txt", "unit_x_ads.jpg", "LMOAds.json"})
            EXPECT_TRUE(fs::exists(internalDir() + other)) << other;
    }
    engine::logging::stopCapture();
}

TEST_F(CrossAds, TheMainLoopNeverWaitsWhileTransfersAreStartedReplacedAndShutDown) {
    // Pictures that never answer keep every slot busy, so each new transfer drops the one in slot 0.
    server->setPictureTrouble(MakerServer::Trouble::Hang);
    server->setList(MakerServer::manyUnits(1000));
    LumoCrossAds::initWithPackageName(host->packageName);
    ASSERT_TRUE(pump([] { return !LumoCrossAds::adsVector.empty(); }, 10));
    size_t handed = TransferThreads::handedOn();
    int started = 0;
    for (int frame = 0; frame < 30; ++frame) {
        for (int i = 0; i < 10; ++i)
            LumoCrossAds::downloadImage("extra" + std::to_string(started++), server->url("/units/exit_ads_id.png"));
        driver->step();  // destroys the downloaders replaced above
    }
    EXPECT_EQ(LumoCrossAds::getIdleDownloader(), 0);  // all slots stayed busy
    // Each transfer that took a busy slot dropped a hanging one, whose thread was handed on, not waited
    // for (waiting for them took 0.4 s a frame).
    EXPECT_GE(TransferThreads::handedOn() - handed, size_t(started - LumoCrossAds::kSlots));
    // Shutting down hands on the hanging transfers of every slot.
    handed = TransferThreads::handedOn();
    LumoCrossAds::shutdown();
    EXPECT_EQ(TransferThreads::handedOn() - handed, size_t(LumoCrossAds::kSlots));
}

}  // namespace
