// The desktop host bridge: language codes against the locale, picture copies and their notification,
// analytics lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/file_service.h"
#include "engine/platform/main_thread_queue.h"
#include "engine/platform/message_box.h"
#include "host/desktop_host_bridge.h"
#include "test_support.h"

using namespace engine;

TEST(DesktopHostBridge, LanguageCodesMatchTheLocale) {
    struct Case {
        const char* code;
        const char* language;
        const char* region;
        bool match;
    };
    const Case cases[] = {
        {"IN", "id", "id", true},     {"IN", "in", "", true},     {"EN", "en", "us", true},
        {"EN", "id", "id", false},    {"ZH_rHK", "zh", "hk", true}, {"ZH_rTW", "zh", "hk", false},
        {"PT", "pt", "br", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopHostBridge::codeMatches(c.code, c.language, c.region), c.match) << c.code << " " << c.language;
    DesktopHostBridge bridge({.language = "id"});
    EXPECT_TRUE(bridge.isEqualLanguageCode("IN"));
    EXPECT_FALSE(bridge.isEqualLanguageCode("EN"));
}

TEST(DesktopHostBridge, CopiesPicturesIntoThePicturesFolderThenNotifies) {
    testing_support::TempDir dir;
    std::ofstream(dir / "_tmpCaptured.png", std::ios::binary) << "png-bytes";
    DesktopHostBridge bridge({.picturesDir = dir / "Pictures"});
    MessageBox::setHeadless(true);
    MessageBox::clearShown();
    bridge.copyFileToSD(dir / "_tmpCaptured.png", "../coloring-2026-1.png");
    MainThreadQueue::get().drain();
    std::string copy = dir / "Pictures/coloring-2026-1.png";
    std::ifstream in(copy, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str(), "png-bytes");
    auto shown = MessageBox::shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Screenshot Captured");
    EXPECT_EQ(shown[0].text, copy);
    // A missing source copies nothing and sends no notification.
    bridge.copyFileToSD(dir / "missing.png", "x.png");
    MainThreadQueue::get().drain();
    EXPECT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir / "Pictures/x.png"));
}

TEST(DesktopHostBridge, AnalyticsEventsAreJsonLinesWithTheirParameters) {
    testing_support::TempDir dir;
    std::string old = FileService::get().writablePath();
    FileService::get().setWritablePath(dir.path());
    DesktopHostBridge bridge({});
    bridge.addParameter("rate_star", 4);
    bridge.addParameter("action_trigger", "Scene \"Menu\"");
    bridge.logEvent("v4_rate_inside_app");
    bridge.logEvent("v4_plain");
    FileService::get().setWritablePath(old);
    std::ifstream in(dir / "analytics.jsonl");
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_NE(first.find("\"event\":\"v4_rate_inside_app\""), std::string::npos);
    EXPECT_NE(first.find("\"params\":{\"rate_star\":4,\"action_trigger\":\"Scene \\\"Menu\\\"\"}"), std::string::npos)
        << first;
    EXPECT_NE(second.find("\"params\":{}"), std::string::npos) << second;
}
