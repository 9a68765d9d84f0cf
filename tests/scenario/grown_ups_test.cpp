// The grown-ups' page: reached only through the grown-up check, its sliders stored, applied at once and
// sounding a sample when let go, the play time and calm mode stored, and the play summary drawn from a
// prepared local analytics file (a golden image) and cleared; the song and the games count their time.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../unit/render_test_support.h"
#include "core/grown_up_settings.h"
#include "engine/scene/scene.h"
#include "engine/ui/button_menu.h"
#include "parents_support.h"
#include "screens/play_chart.h"
#include "screens/scene_grown_ups.h"
#include "services/lumo_analytics.h"
#include "ui/grown_up_check.h"

using namespace engine;

namespace {

// The prepared file's "now": noon (UTC) of Thursday 31 December 2026; its days stay the same in every
// time zone from -11 to +11 h.
constexpr int64_t kNow = 1798718400000;

class GrownUps : public screen_test::ParentsTest {
protected:
    SceneGrownUps* page() const { return running<SceneGrownUps>(); }
    // The page as a grown-up reaches it: just after a passed check.
    void openPassed() {
        GrownUpCheck::notePassed();
        open("grown_ups");
        ASSERT_NE(page(), nullptr);
        ASSERT_TRUE(page()->isUnlocked());
    }
    // A finger from the knob of `slider` ("music", "voices", "effects") to the slider's `percent`.
    void dragKnob(const std::string& slider, int percent, bool lift = true) {
        Node* knob = driver->find("knob_" + slider);
        ASSERT_NE(knob, nullptr);
        const Vec2 from = Driver::centreOf(*knob);
        const float stageX = SceneGrownUps::kSliderLeft +
                             (SceneGrownUps::kSliderRight - SceneGrownUps::kSliderLeft) * float(percent) / 100;
        const Vec2 to = from + Vec2(stageX - knob->position().x, 6);  // a finger drifts a little off the row
        driver->touchDown(from);
        driver->step();
        for (int i = 1; i <= 5; ++i) {
            driver->touchMove(from + (to - from) * (float(i) / 5));
            driver->step();
        }
        if (lift) driver->touchUp(to);
        driver->step();
    }
    static void usePreparedRecord() {
        std::filesystem::create_directories(FileService::get().writablePath());
        std::filesystem::copy_file(std::string(SEMBA_FIXTURE_DIR) + "/play_summary/analytics.jsonl",
                                   LumoAnalytics::localFilePath(), std::filesystem::copy_options::overwrite_existing);
    }
};

}  // namespace

TEST_F(GrownUps, AStraightJumpToThePageAsksTheCheckAndShowsNothingUntilItIsPassed) {
    open("grown_ups");  // no check passed: as a jump from anywhere but the settings' guarded button
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(LumoGUI::shownDialog(), "grown_up");
    EXPECT_FALSE(page()->isUnlocked());
    EXPECT_FALSE(driver->find("content")->isVisible());
    driver->runFor(0.5);
    driver->keyPress(KeyCode::Back);  // dismissed
    driver->runFor(0.7);
    EXPECT_FALSE(LumoGUI::anyDialogUp());
    EXPECT_FALSE(driver->find("content")->isVisible());
    // The hidden controls take no finger: a drag along the music slider changes nothing.
    dragKnob("music", 20);
    EXPECT_EQ(grown_up::volume(grown_up::Volume::Music), 100);
    ASSERT_TRUE(driver->tapNode("time20"));
    EXPECT_EQ(grown_up::playTimeMinutes(), 0);
    // Only the back button works, and leads to the settings.
    ASSERT_TRUE(driver->tapNode("back"));
    driver->step();
    EXPECT_EQ(Director::get().runningScene()->name(), "settings");

    // The same jump with the check answered opens the page.
    open("grown_ups");
    driver->runFor(0.5);
    ASSERT_TRUE(screen_test::answerGrownUpCheck(*driver));
    driver->runFor(0.6);
    EXPECT_TRUE(page()->isUnlocked());
    EXPECT_TRUE(driver->find("content")->isVisible());
}

TEST_F(GrownUps, SlidersAreStoredAppliedAtOnceAndSoundASampleWhenLetGo) {
    openPassed();
    LumoAudio::playMainTheme();
    const int music = LumoAudio::musicId();
    ASSERT_NE(music, -1);
    struct Case {
        const char* slider;
        grown_up::Volume volume;
        int percent;
        const char* sample;  // what plays when it is let go (null: nothing new)
    } cases[] = {
        {"music", grown_up::Volume::Music, 50, nullptr},
        {"voices", grown_up::Volume::Voices, 30, "voices_id/title_sub1"},
        {"effects", grown_up::Volume::Effects, 0, "bubble_pop2"},
        {"effects", grown_up::Volume::Effects, 80, "bubble_pop2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.slider) + " " + std::to_string(c.percent));
        const int before = c.sample ? screen_test::plays(c.sample) : 0;
        dragKnob(c.slider, c.percent, false);
        // While the finger is still down the level is stored and heard.
        EXPECT_EQ(grown_up::volume(c.volume), c.percent);
        if (c.volume == grown_up::Volume::Music) {
            EXPECT_FLOAT_EQ(AudioPlayer::get().volume(music), LumoAudio::sliderGain(c.percent) * LumoAudio::kThemeBed);
        }
        EXPECT_EQ(screen_test::plays(c.sample ? c.sample : "nothing"), before);
        driver->touchUp(Driver::centreOf(*driver->find(std::string("knob_") + c.slider)));
        driver->step();
        if (c.sample) { EXPECT_EQ(screen_test::plays(c.sample), before + 1); }
        EXPECT_EQ(LumoAudio::musicId(), music);  // the music plays on, at its new level
        const float x = driver->find(std::string("knob_") + c.slider)->position().x;
        EXPECT_NEAR(x, SceneGrownUps::kSliderLeft + 3.6f * float(c.percent), 0.5f);
    }
    // A finger past the ends holds the slider at 0 or 100.
    dragKnob("voices", 130);
    EXPECT_EQ(grown_up::volume(grown_up::Volume::Voices), 100);
    // While one finger holds a slider, a second one moves neither it nor another.
    const Vec2 music0 = Driver::centreOf(*driver->find("knob_music"));
    const Vec2 voices0 = Driver::centreOf(*driver->find("knob_voices"));
    driver->touchDown(music0, 0);
    driver->step();
    driver->touchDown(voices0, 1);
    driver->step();
    driver->touchMove(voices0 - Vec2(200, 0), 1);
    driver->step();
    driver->touchUp(voices0 - Vec2(200, 0), 1);
    driver->touchUp(music0, 0);
    driver->step();
    EXPECT_EQ(grown_up::volume(grown_up::Volume::Music), 50);
    EXPECT_EQ(grown_up::volume(grown_up::Volume::Voices), 100);

    // Kept over a restart: the page opens with its knobs where they were left.
    restart();
    openPassed();
    EXPECT_EQ(grown_up::volume(grown_up::Volume::Music), 50);
    EXPECT_EQ(grown_up::volume(grown_up::Volume::Effects), 80);
    EXPECT_NEAR(driver->find("knob_music")->position().x, SceneGrownUps::kSliderLeft + 180, 0.5f);
}

TEST_F(GrownUps, PlayTimeAndCalmModeAreStoredWhenTapped) {
    openPassed();
    auto selected = [this](int minutes) {
        return dynamic_cast<Toggle*>(driver->find("time" + std::to_string(minutes)))->selectedIndex() == 1;
    };
    EXPECT_TRUE(selected(0));
    for (int minutes : {20, 45, 0, 10}) {
        ASSERT_TRUE(driver->tapNode("time" + std::to_string(minutes)));
        EXPECT_EQ(grown_up::playTimeMinutes(), minutes);
        for (int other : grown_up::kPlayTimeChoices) EXPECT_EQ(selected(other), other == minutes) << other;
    }
    ASSERT_TRUE(driver->tapNode("time10"));  // the chosen one stays chosen when tapped again
    EXPECT_TRUE(selected(10));
    EXPECT_EQ(grown_up::playTimeMinutes(), 10);

    LumoAudio::playMainTheme();
    ASSERT_TRUE(driver->tapNode("calm"));
    EXPECT_TRUE(grown_up::calmMode());
    EXPECT_FLOAT_EQ(AudioPlayer::get().volume(LumoAudio::musicId()),
                    LumoAudio::sliderGain(60) * LumoAudio::kThemeBed);  // capped at once
    restart();
    openPassed();
    EXPECT_EQ(dynamic_cast<Toggle*>(driver->find("calm"))->selectedIndex(), 1u);
    EXPECT_TRUE(selected(10));
    ASSERT_TRUE(driver->tapNode("calm"));
    EXPECT_FALSE(grown_up::calmMode());
}

TEST_F(GrownUps, TheSummaryChartOfAPreparedRecordInBothLanguages) {
    usePreparedRecord();
    const double expectedTotals[] = {13, 0.5, 30, 0, 23, 14, 16.08};  // minutes, six days ago first
    for (int language : {LANG_EN, LANG_IN}) {
        auto chart = PlayChart::create(kNow, language);
        for (int day = 0; day < PlayChart::kDays; ++day) {
            auto* total = dynamic_cast<Label*>(chart->childByName("total" + std::to_string(day)));
            if (expectedTotals[day] == 0) {
                EXPECT_EQ(total, nullptr) << day;
                continue;
            }
            ASSERT_NE(total, nullptr) << day;
            EXPECT_EQ(total->string(), std::to_string(int(std::lround(expectedTotals[day])))) << day;
        }
        // The busiest day (30 minutes) fills the scale; a bar's height follows its minutes.
        const Node* stickers = chart->childByName("bar0_stickers");
        const Node* memory = chart->childByName("bar0_memory");
        ASSERT_TRUE(stickers && memory);
        EXPECT_NEAR(stickers->contentSize().height / memory->contentSize().height, 480.0 / 300.0, 1e-3);
        EXPECT_EQ(PlayChart::scaleTop(30), 30);

        auto root = Node::create();
        chart->setPosition(PlayChart::kSize.width / 2, PlayChart::kSize.height / 2);
        root->addChild(chart);
        rendertest::expectGolden(
            rendertest::render(*root, int(PlayChart::kSize.width), int(PlayChart::kSize.height), {255, 253, 244, 255}),
            language == LANG_EN ? "grown_ups_chart_en" : "grown_ups_chart_id", {.tolerance = 2, .maxBadPixels = 8});
    }
}

TEST_F(GrownUps, ScaleTopsHoldTheBusiestDay) {
    const std::pair<double, int> cases[] = {{0, 10},  {0.5, 10},  {10, 10},   {10.2, 20}, {25, 30},
                                            {45, 60}, {119, 120}, {121, 210}, {300, 300}, {301, 390}};
    for (auto [most, top] : cases) EXPECT_EQ(PlayChart::scaleTop(most), top) << most;
}

TEST_F(GrownUps, ClearEmptiesTheChartAndTheRecordButKeepsOtherEvents) {
    usePreparedRecord();
    LumoAnalytics::recordPlayTime("song", 300);  // today's play, whatever day the test runs on
    openPassed();
    EXPECT_NE(driver->find("chart/total6"), nullptr);
    EXPECT_EQ(driver->find("chart/empty"), nullptr);
    ASSERT_TRUE(driver->tapNode("clear"));
    driver->step();
    for (int day = 0; day < PlayChart::kDays; ++day)
        EXPECT_EQ(driver->find("chart/total" + std::to_string(day)), nullptr) << day;
    EXPECT_NE(driver->find("chart/empty"), nullptr);
    std::ifstream in(LumoAnalytics::localFilePath());
    std::stringstream all;
    all << in.rdbuf();
    EXPECT_EQ(all.str().find("play_time"), std::string::npos);
    EXPECT_NE(all.str().find("v4_scn_menu"), std::string::npos);
}

TEST_F(GrownUps, TheSongAndEachGameCountTheirTimeOnStage) {
    struct Case {
        const char* screen;
        const char* activity;
    } cases[] = {{"song", "song"}, {"maze", "maze"}, {"coloring_pick", "coloring_pick"}, {"memory", "memory"}};
    double seconds = 0;
    for (const Case& c : cases) {
        ScreenTable::go(c.screen, 0);
        driver->runFor(1);
        const auto before = LumoAnalytics::playMinutesByDay(LumoAnalytics::nowMs(), 1)[0];
        driver->runFor(30);
        ScreenTable::go("menu", 0);
        driver->runFor(0.5);
        const auto after = LumoAnalytics::playMinutesByDay(LumoAnalytics::nowMs(), 1)[0];
        const double was = before.count(c.activity) ? before.at(c.activity) : 0;
        ASSERT_TRUE(after.count(c.activity)) << c.screen;
        EXPECT_NEAR(after.at(c.activity) - was, 31.0 / 60, 0.05) << c.screen;
        seconds += 31;
    }
    // A long stay is written as it goes: a kill loses at most the last minute.
    ScreenTable::go("puzzle", 0);
    driver->runFor(150);
    const auto meanwhile = LumoAnalytics::playMinutesByDay(LumoAnalytics::nowMs(), 1);
    ASSERT_TRUE(meanwhile[0].count("puzzle"));
    EXPECT_NEAR(meanwhile[0].at("puzzle"), 2.0, 0.01);  // two whole minutes written, the rest not yet
    ScreenTable::go("menu", 0);
    driver->runFor(0.5);
    seconds += 150;
    // The menu is no activity: nothing of its time counts.
    driver->runFor(20);
    ScreenTable::go("settings", 0);
    driver->runFor(0.5);
    double total = 0;
    const auto today = LumoAnalytics::playMinutesByDay(LumoAnalytics::nowMs(), 1);
    for (const auto& [activity, minutes] : today[0]) total += minutes;
    EXPECT_NEAR(total, seconds / 60, 0.1);
}
