// The daily play timer and the goodbye: time counted over two starts of the app ending play at the
// limit, a new day starting from nothing, a drag in a game and a sung line finished before the goodbye
// comes, and the goodbye that only the grown-up check leaves.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/grown_up_settings.h"
#include "core/lumo_user_data.h"
#include "engine/scene/sprite.h"
#include "games/puzzle/scene_game_magic_puzzle.h"
#include "grown_up_check_support.h"
#include "screen_test_support.h"
#include "screens/scene_goodbye.h"
#include "song/lagu8_old_mac_donald_had_a_farm.h"
#include "ui/play_timer.h"
#include "ui/screen_table.h"

using namespace engine;
using screen_test::ScreenTest;

namespace {

constexpr const char* kToday = "2027-03-14";
constexpr double kTenMinutes = 600;

std::string stored(const std::string& day, double seconds) {
    char text[64];
    std::snprintf(text, sizeof text, "%s %.2f", day.c_str(), seconds);
    return text;
}

class PlayTimerTest : public ScreenTest {
protected:
    std::unique_ptr<PlayTimer> timer;
    std::unique_ptr<PlayTimer::Use> useTimer;

    void SetUp() override {
        ScreenTest::SetUp();
        if (IsSkipped()) return;
        host->date = kToday;
        grown_up::setPlayTimeMinutes(10);
    }
    void TearDown() override {
        useTimer.reset();
        timer.reset();
        ScreenTest::TearDown();
    }

    // The app is closed: the timer stores today's count and goes.
    void quit() {
        useTimer.reset();
        if (timer) timer->save();
        timer.reset();
    }
    // A start of the app on the store as it is: a fresh director, audio and dialogs, a new timer that
    // reads today's count, and `screen` running.
    void start(const char* screen) {
        quit();
        const std::string date = host->date;
        driver.reset();
        freshAudio.renew();
        LumoGUI::resetState();
        driver = std::make_unique<Driver>();
        host->date = date;
        timer = std::make_unique<PlayTimer>();
        useTimer = std::make_unique<PlayTimer::Use>(*timer);
        driver->runScene(ScreenTable::create(screen));
        timer->start();
    }
    // Today's play so far, as stored: `seconds` already used.
    void alreadyPlayed(double seconds) { LumoUserData::SaveStringData(PlayTimer::kUsedKey, stored(kToday, seconds)); }

    std::string runningName() const {
        Scene* scene = Director::get().runningScene();
        return scene ? scene->name() : "";
    }
    // Runs until the goodbye runs (after its fade); false after `seconds`.
    bool reachGoodbye(double seconds = 3) {
        const bool reached = driver->runUntil([this] { return running<SceneGoodbye>() != nullptr; }, seconds);
        driver->runFor(SceneGoodbye::kEnterStageDelay + 0.05);  // its opening has begun
        return reached;
    }
};

TEST_F(PlayTimerTest, TenMinutesSpreadOverTwoStartsEndPlayAtTheLimit) {
    start("menu");
    driver->runFor(6 * 60);
    EXPECT_EQ(runningName(), "menu");
    EXPECT_NEAR(timer->usedSeconds(), 360, 0.1);

    // Closed and opened again: the count goes on from the stored six minutes.
    quit();
    start("menu");
    EXPECT_NEAR(timer->usedSeconds(), 360, 0.1);
    driver->runFor(4 * 60 - 1);
    EXPECT_FALSE(timer->hasEnded());
    EXPECT_EQ(runningName(), "menu");
    driver->runFor(1.1);
    EXPECT_TRUE(timer->hasEnded());
    EXPECT_NEAR(timer->usedSeconds(), kTenMinutes, 0.05);
    ASSERT_TRUE(reachGoodbye());
    EXPECT_EQ(screen_test::plays("sfx/voices_id/lagu_dadah.ogg"), 1) << "the goodbye sung in the language shown";

    // Ended: the time no longer runs, and a third start comes straight back to the goodbye.
    driver->runFor(5);
    EXPECT_NEAR(timer->usedSeconds(), kTenMinutes, 0.05);
    quit();
    start("menu");
    EXPECT_TRUE(reachGoodbye());
}

TEST_F(PlayTimerTest, ANewDayStartsFromNothing) {
    struct Case {
        const char* what;
        bool restart;  // the day changes between two starts, or while the app runs
    };
    for (const Case c : {Case{"while playing over midnight", false}, Case{"at the next start", true}}) {
        SCOPED_TRACE(c.what);
        quit();
        host->date = kToday;
        alreadyPlayed(kTenMinutes - 30);
        start("menu");
        driver->runFor(20);
        EXPECT_NEAR(timer->usedSeconds(), kTenMinutes - 10, 0.1);
        host->date = "2027-03-15";
        if (c.restart) start("menu");
        driver->runFor(PlayTimer::kCheckEvery + 0.1);
        EXPECT_LT(timer->usedSeconds(), 1.5);
        // The old day's ten minutes would have run out by now; the new day's have not.
        driver->runFor(60);
        EXPECT_FALSE(timer->hasEnded());
        EXPECT_EQ(runningName(), "menu");
        EXPECT_EQ(LumoUserData::LoadStringData(PlayTimer::kUsedKey, "").substr(0, 10), "2027-03-15");
    }
}

TEST_F(PlayTimerTest, NoLimitCountsButNeverEnds) {
    grown_up::setPlayTimeMinutes(0);
    alreadyPlayed(kTenMinutes);
    start("menu");
    driver->runFor(30);
    EXPECT_NEAR(timer->usedSeconds(), kTenMinutes + 30, 0.1);
    EXPECT_FALSE(timer->hasEnded());
    // Switched on by a grown-up meanwhile: read within a second.
    grown_up::setPlayTimeMinutes(10);
    driver->runFor(PlayTimer::kCheckEvery + 0.1);
    EXPECT_TRUE(timer->hasEnded());
    EXPECT_TRUE(reachGoodbye());
}

TEST_F(PlayTimerTest, AnAnimalHeldWhenTimeIsUpGoesHomeBeforeTheGoodbye) {
    setFrameWidth(1224);
    alreadyPlayed(kTenMinutes - 3);
    start("puzzle");
    driver->runFor(1.7);  // the opening and the row
    auto* game = running<SceneGameMagicPuzzle>();
    ASSERT_NE(game, nullptr);
    int picked = -1;
    for (int i = 0; i < SceneGameMagicPuzzle::kPairs && picked < 0; ++i)
        if (game->animal(i)->isVisible()) picked = i;
    ASSERT_GE(picked, 0);
    const Vec2 from = Driver::centreOf(*game->animal(picked));
    driver->touchDown(from);
    driver->touchMove(from + Vec2{0, -150});
    driver->step();
    ASSERT_FALSE(game->animal(picked)->isVisible()) << "the animal is in the finger";

    // Time runs out with the finger still down, which goes on moving and lifts later.
    ASSERT_TRUE(driver->runUntil([&] { return timer->hasEnded(); }, 2));
    driver->touchMove(from + Vec2{60, -200});
    driver->step(10);
    driver->touchUp(from + Vec2{60, -200});
    driver->runFor(SceneGameMagicPuzzle::kSettleTime - 0.2);
    ASSERT_EQ(running<SceneGameMagicPuzzle>(), game) << "the goodbye waits for the animal";
    EXPECT_TRUE(game->animal(picked)->isVisible()) << "the animal is back in its row";
    EXPECT_FALSE(driver->find("dragged")->isVisible());
    EXPECT_NEAR(game->animal(picked)->scale(), 1, 0.05);
    // A new press picks nothing up any more.
    driver->touchDown(Driver::centreOf(*game->animal(picked)));
    driver->step();
    EXPECT_TRUE(game->animal(picked)->isVisible());
    driver->touchUp(Driver::centreOf(*game->animal(picked)));
    EXPECT_TRUE(reachGoodbye());
}

TEST_F(PlayTimerTest, TheSongEndsAtTheEndOfTheLineBeingSung) {
    using Song = Lagu8OldMacDonaldHadAFarm;
    struct Case {
        const char* what;
        double upAt;   // timeline seconds when the time is up
        double endAt;  // when the song stops
    };
    // Line 1 is sung 7.05-9.35; line 3 (12.15-14.85) overlaps line 4 (14.75-16.75); the intro has no
    // words.
    for (const Case c :
         {Case{"mid-line", 8.0, 9.35}, Case{"into the next line", 14.8, 16.75}, Case{"in the intro", 4.0, 4.0}}) {
        SCOPED_TRACE(c.what);
        quit();
        // The limit falls at upAt on the timeline, which starts after the entering-the-stage delay.
        alreadyPlayed(kTenMinutes - Song::kEnterStageDelay - c.upAt);
        start("song");
        auto* song = running<Song>();
        ASSERT_NE(song, nullptr);
        ASSERT_TRUE(driver->runUntil([&] { return timer->hasEnded(); }, c.upAt + 1));
        EXPECT_NEAR(song->timelineTime(), c.upAt, 0.05);
        const int track = LumoAudio::musicId();
        ASSERT_TRUE(driver->runUntil([&] { return LumoAudio::musicId() != track || track < 0; }, 3) || track < 0);
        EXPECT_NEAR(song->timelineTime(), c.endAt, 0.05);
        EXPECT_TRUE(reachGoodbye());
    }
}

TEST_F(PlayTimerTest, OnlyTheGrownUpCheckLeavesTheGoodbye) {
    struct Case {
        const char* button;
        int minutesAfter;     // the limit once the check is passed
        double usedAfterMax;  // today's count just after, at most
    };
    for (const Case c : {Case{"more_time", 10, 0.5}, Case{"timer_off", 0, kTenMinutes + 0.5}}) {
        SCOPED_TRACE(c.button);
        quit();
        grown_up::setPlayTimeMinutes(10);
        alreadyPlayed(kTenMinutes);
        start("menu");
        ASSERT_TRUE(reachGoodbye());
        // The grown-ups' buttons wait for the night.
        driver->tapNode(c.button);
        driver->runFor(0.5);
        EXPECT_FALSE(LumoGUI::isShowing("grown_up"));
        driver->runFor(SceneGoodbye::kButtonsAppear + 0.6);
        EXPECT_EQ(driver->find("night")->opacity(), 255);

        // Neither the back key nor taps anywhere else leave it.
        driver->keyPress(KeyCode::Back);
        driver->tap({512, 384});
        driver->runFor(1);
        ASSERT_NE(running<SceneGoodbye>(), nullptr);
        // A wrong answer closes the check and nothing more.
        ASSERT_TRUE(driver->tapNode(c.button));
        ASSERT_TRUE(screen_test::answerGrownUpCheck(*driver, false));
        driver->runFor(1);
        ASSERT_NE(running<SceneGoodbye>(), nullptr);
        EXPECT_TRUE(timer->hasEnded());

        ASSERT_TRUE(driver->tapNode(c.button));
        ASSERT_TRUE(screen_test::answerGrownUpCheck(*driver));
        EXPECT_FALSE(timer->hasEnded());
        EXPECT_EQ(grown_up::playTimeMinutes(), c.minutesAfter);
        EXPECT_LE(timer->usedSeconds(), c.usedAfterMax);
        driver->runFor(1);
        EXPECT_EQ(runningName(), "menu");
        // Play goes on from there.
        driver->runFor(30);
        EXPECT_EQ(runningName(), "menu");
    }
}

TEST(SongLines, TheQuietMomentAfterATimeIsTheEndOfTheLinesSungThen) {
    using Song = Lagu8OldMacDonaldHadAFarm;
    const auto lines = Song::sungLines();
    ASSERT_EQ(lines.size(), 2u * Song::kLines);
    struct Case {
        double t, quiet;
    };
    for (const Case c : {Case{0, 0}, Case{7.05, 9.35}, Case{9.34, 9.35}, Case{9.4, 9.4}, Case{9.65, 11.65},
                         Case{12.2, 16.75}, Case{27.0, 27.65}, Case{30, 30}, Case{53, 54.15}, Case{60, 60}}) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(Song::lineBoundaryAfter(c.t), c.quiet, 1e-9);
    }
}

}  // namespace
