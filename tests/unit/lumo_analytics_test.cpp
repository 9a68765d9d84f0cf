// The local play record: stretches of play kept in the local analytics file, summed per local day and
// activity, cleared on request, bounded to the last 30 days, and a damaged file set aside.
#include "services/lumo_analytics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/log.h"
#include "engine/platform/file_service.h"
#include "temp_dir.h"

using engine::FileService;

namespace {

// Noon (UTC) of 31 December 2026: noon stays on its calendar day in every time zone from -11 to +11 h,
// so the day sums below do not depend on the machine's zone.
constexpr int64_t kNow = 1798718400000;
constexpr int64_t kHour = 60LL * 60 * 1000;
constexpr int64_t kDay = 24 * kHour;

class LumoAnalyticsTest : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    std::string oldWritable = FileService::get().writablePath();

    void SetUp() override { FileService::get().setWritablePath(dir.path()); }
    void TearDown() override { FileService::get().setWritablePath(oldWritable); }

    static std::string file() { return LumoAnalytics::localFilePath(); }
    static std::string read(const std::string& path) {
        std::ifstream in(path);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    static void append(const std::string& text) { std::ofstream(file(), std::ios::app) << text; }
    static std::string screenLine(int64_t at) {
        return "{\"event\":\"v4_scn_menu\",\"time\":" + std::to_string(at) + ",\"params\":{}}\n";
    }
    static int lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }
};

}  // namespace

TEST_F(LumoAnalyticsTest, PlayIsSummedPerLocalDayAndActivityOverTheLastDays) {
    struct Stretch {
        int daysAgo;
        int hourOffset;
        const char* activity;
        double seconds;
    } stretches[] = {
        {0, 0, "song", 90},    {0, -1, "song", 30}, {0, 1, "maze", 600},
        {1, 0, "memory", 120}, {6, 0, "song", 60},  {7, 0, "song", 999},  // a week ago: outside the seven days
        {-1, 0, "maze", 999},                                             // tomorrow (a clock set back): outside too
    };
    for (const Stretch& s : stretches)
        LumoAnalytics::recordPlayTime(s.activity, s.seconds, kNow - s.daysAgo * kDay + s.hourOffset * kHour);
    append(screenLine(kNow));                          // the host's own events do not count as play
    LumoAnalytics::recordPlayTime("puzzle", 0, kNow);  // nothing played, nothing kept
    LumoAnalytics::recordPlayTime("", 50, kNow);

    const auto week = LumoAnalytics::playMinutesByDay(kNow, 7);
    ASSERT_EQ(week.size(), 7u);
    EXPECT_DOUBLE_EQ(week[6].at("song"), 2.0);
    EXPECT_DOUBLE_EQ(week[6].at("maze"), 10.0);
    EXPECT_EQ(week[6].size(), 2u);
    EXPECT_DOUBLE_EQ(week[5].at("memory"), 2.0);
    EXPECT_DOUBLE_EQ(week[0].at("song"), 1.0);
    for (int day : {1, 2, 3, 4}) EXPECT_TRUE(week[size_t(day)].empty()) << day;
    EXPECT_EQ(lines(read(file())), 8);
}

TEST_F(LumoAnalyticsTest, ClearingRemovesOnlyThePlayRecord) {
    LumoAnalytics::recordPlayTime("song", 60, kNow);
    append(screenLine(kNow));
    LumoAnalytics::clearPlayRecord();
    EXPECT_TRUE(LumoAnalytics::playMinutesByDay(kNow, 7).back().empty());
    EXPECT_EQ(read(file()), screenLine(kNow));
}

TEST_F(LumoAnalyticsTest, TheFileKeepsOnlyItsLastThirtyDays) {
    for (int daysAgo = 45; daysAgo >= 0; --daysAgo) {
        LumoAnalytics::recordPlayTime("song", 60, kNow - daysAgo * kDay);
        append(screenLine(kNow - daysAgo * kDay - kHour));
    }
    LumoAnalytics::keepRecentDays(kNow);
    // 30 days back to the millisecond stays; a minute older goes.
    EXPECT_EQ(lines(read(file())), 2 * 30 + 1);
    EXPECT_NE(read(file()).find(std::to_string(kNow - 30 * kDay)), std::string::npos);
    EXPECT_EQ(read(file()).find(std::to_string(kNow - 30 * kDay - kHour)), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(file() + LumoAnalytics::kDamagedSuffix));
    const std::string before = read(file());
    LumoAnalytics::keepRecentDays(kNow);  // nothing more to drop: the file stays as it is
    EXPECT_EQ(read(file()), before);
}

TEST_F(LumoAnalyticsTest, ADamagedFileIsSetAsideAndItsGoodLinesKept) {
    struct Case {
        const char* what;
        std::string bad;
    } cases[] = {
        {"a write cut short", "{\"event\":\"play_time\",\"time\":17987"},
        {"foreign bytes", std::string("\x00\xff\x13garbage", 10) + "\n"},
        {"a line without a time", "{\"event\":\"play_time\",\"params\":{}}\n"},
        {"play without seconds", "{\"event\":\"play_time\",\"time\":1,\"params\":{\"activity\":\"song\"}}\n"},
        {"not an object", "[1,2,3]\n"},
    };
    engine::logging::startCapture();
    for (const Case& c : cases) {
        std::filesystem::remove(file());
        std::filesystem::remove(file() + LumoAnalytics::kDamagedSuffix);
        LumoAnalytics::recordPlayTime("song", 120, kNow);
        append(c.bad);
        EXPECT_DOUBLE_EQ(LumoAnalytics::playMinutesByDay(kNow, 1)[0].at("song"), 2.0) << c.what;  // read past it
        engine::logging::clearCaptured();
        LumoAnalytics::keepRecentDays(kNow);
        EXPECT_NE(read(file() + LumoAnalytics::kDamagedSuffix).find(c.bad.substr(0, 5)), std::string::npos) << c.what;
        EXPECT_EQ(lines(read(file())), 1) << c.what;
        EXPECT_DOUBLE_EQ(LumoAnalytics::playMinutesByDay(kNow, 1)[0].at("song"), 2.0) << c.what;
        bool logged = false;
        for (const auto& line : engine::logging::captured())
            logged = logged || (line.tag == "analytics" && line.text.find("set aside") != std::string::npos);
        EXPECT_TRUE(logged) << c.what;
    }
    engine::logging::stopCapture();
}
