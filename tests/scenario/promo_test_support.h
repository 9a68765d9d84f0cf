// Shared set-up of the cross-promotion tests: the screen set-up, the maker's servers stand-in on
// loopback with every server address pointed at it, short transfer limits, and a frame pump that runs
// the app in real time (network answers arrive on worker threads).
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "engine/platform/link_opener.h"
#include "engine/platform/message_box.h"
#include "engine/ui/web_view.h"
#include "promo/lumo_cross_ads.h"
#include "screen_test_support.h"
#include "tools/maker-server/maker_server.h"

namespace promo_test {

using Clock = std::chrono::steady_clock;

class PromoTest : public screen_test::ScreenTest {
protected:
    std::unique_ptr<MakerServer> server;

    static LumoCrossAds::Limits shortLimits() {
        LumoCrossAds::Limits l;
        l.connectTimeout = std::chrono::milliseconds(1000);
        l.listTimeout = std::chrono::milliseconds(2000);
        l.pictureTimeout = std::chrono::milliseconds(2000);
        return l;
    }

    void SetUp() override {
        ScreenTest::SetUp();
        if (IsSkipped()) return;
        LumoCrossAds::shutdown();
        LumoCrossAds::setLimits(shortLimits());
        server = std::make_unique<MakerServer>(SEMBA_MAKER_CONTENT_DIR);
        ASSERT_TRUE(server->start());
        ASSERT_TRUE(AppSettings::get().useServers(server->url()));
        engine::NullWebViewBackend::clearLoaded();
        engine::LinkOpener::clearOpened();
        engine::MessageBox::clearShown();
    }
    void TearDown() override {
        LumoCrossAds::shutdown();
        LumoCrossAds::setLimits({});
        server.reset();
        ScreenTest::TearDown();
    }

    // Runs frames, each followed by a short real pause, until pred holds or `seconds` of real time
    // have passed; answers whether it held.
    template <class Pred>
    bool pump(Pred pred, double seconds) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (!pred()) {
            if (Clock::now() > end) return false;
            driver->step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    void pumpFor(double seconds) {
        pump([] { return false; }, seconds);
    }
    static bool busy() {
        for (bool b : LumoCrossAds::_isDownloading)
            if (b) return true;
        return false;
    }
    std::string internalDir() const { return engine::FileService::get().writablePath() + "internal/"; }
    static std::string fileText(const std::string& path) {
        return engine::FileService::get().readText(path).value_or("");
    }
    void putPicture(const std::string& unit) {
        std::filesystem::create_directories(internalDir());
        std::filesystem::copy_file(std::string(SEMBA_MAKER_CONTENT_DIR) + "/units/" + unit + ".png",
                                   LumoCrossAds::picturePath(unit), std::filesystem::copy_options::overwrite_existing);
    }
};

}  // namespace promo_test
