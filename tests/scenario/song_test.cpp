// The song screen on the headless driver with the built asset tree: the timeline's frames, the lyric
// wipe, the dances returning home, leaving mid-song, the end card's replay, the star trail, and the
// timeline keeping up with the song track through a stalled frame.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

#include "../unit/audio_support.h"
#include "../unit/test_support.h"
#include "app/app_delegate.h"
#include "audio/lumo_audio.h"
#include "core/global_var.h"
#include "core/grown_up_settings.h"
#include "core/lumo_res.h"
#include "engine/audio/audio_player.h"
#include "engine/platform/director.h"
#include "engine/platform/file_service.h"
#include "engine/platform/key_value_store.h"
#include "engine/scene/particle_emitter.h"
#include "engine/scene/progress_bar.h"
#include "engine/scene/transition.h"
#include "engine/testing/driver.h"
#include "engine/ui/button_menu.h"
#include "song/lagu8_old_mac_donald_had_a_farm.h"

using namespace engine;
using Lagu8 = Lagu8OldMacDonaldHadAFarm;

namespace {

constexpr float kMargin = 170.5f;  // a 16:9 screen: the song stands on the stage, shifted by the margin

class Song : public ::testing::Test {
protected:
    testing_support::FreshAudio freshAudio;
    testing_support::TempDir dir;
    std::vector<std::string> oldPaths = FileService::get().searchPaths();
    std::unique_ptr<Driver> driver;
    Lagu8* screen = nullptr;
    uint64_t openingFrame = 0;  // the frame that ran playOpening: the timeline's time 0

    void SetUp() override {
        FileService::get().setSearchPaths({testing_support::builtAssetDir()});
        KeyValueStore::reset(dir / "settings.sqlite");
        driver = std::make_unique<Driver>();
        freshAudio.renew();
        LumoRes::respath.clear();
        Director::get().setDesignSize({1024 + 2 * kMargin, 768});
        Director::get().setVisibleArea({0, 0}, {1024 + 2 * kMargin, 768});
    }
    void TearDown() override {
        driver.reset();
        freshAudio.renew();
        FileService::get().setSearchPaths(oldPaths);
        KeyValueStore::reset();
    }

    void start(bool alreadyRunning = false) {
        if (!alreadyRunning) driver->runScene(Lagu8::createScene());
        screen = runningSong();
        ASSERT_NE(screen, nullptr);
        // playOpening puts the home button above the top-left corner for its slide in.
        ASSERT_TRUE(driver->runUntil([&] { return node("ButtonHome")->position() == Vec2{-80 - kMargin, 850}; }, 1));
        openingFrame = driver->frame();
    }
    static Lagu8* runningSong() {
        Scene* scene = Director::get().runningScene();
        return scene ? dynamic_cast<Lagu8*>(scene->childByTag(LumoScreen::kScreenTag)) : nullptr;
    }
    Node* node(const std::string& name) const {
        Node* n = driver->find(name);
        EXPECT_NE(n, nullptr) << name;
        return n;
    }
    // Runs to `t` seconds of timeline time (the frame nearest it).
    void runTo(double t) {
        const auto target = openingFrame + static_cast<uint64_t>(std::lround(t * 60));
        ASSERT_GE(target, driver->frame());
        driver->step(static_cast<int>(target - driver->frame()));
    }
    std::vector<std::string> stepsLogged() const {
        std::vector<std::string> steps;
        for (const auto& line : driver->logLines())
            if (line.tag == "Lagu8" && line.text.rfind("step ", 0) == 0) steps.push_back(line.text.substr(5));
        return steps;
    }
    static bool played(const std::string& part) {
        for (const auto& e : AudioPlayer::get().history())
            if (e.event == AudioPlayer::HistoryEntry::Event::Play && e.path.find(part) != std::string::npos)
                return true;
        return false;
    }
    // Seconds played of the song track.
    static double heard() { return AudioPlayer::get().currentTime(lastPlayId("song8_semba_oldmcdonald")); }
    int catchUps() const {
        int n = 0;
        for (const auto& line : driver->logLines()) n += line.text.find("catching up") != std::string::npos;
        return n;
    }
    static int lastPlayId(const std::string& part) {
        int id = -1;
        for (const auto& e : AudioPlayer::get().history())
            if (e.event == AudioPlayer::HistoryEntry::Event::Play && e.path.find(part) != std::string::npos) id = e.id;
        return id;
    }
};

}  // namespace

TEST_F(Song, EveryTimelineStepRunsOnTheFrameNearestItsTime) {
    const std::pair<const char*, double> expected[] = {
        {"sweepTitle", 0},  {"frameIntro1", 2.25}, {"frame1A", 7.05},      {"frame2A", 9.65},   {"frame3A", 12.15},
        {"frame4A", 14.75}, {"frame5A", 17.35},    {"frame6A", 18.75},     {"frame7A", 20.35},  {"frame8A", 21.65},
        {"frame9A", 23.05}, {"frame10A", 25.65},   {"frameIntro2", 27.65}, {"inFrame2", 33.55}, {"frame1B", 33.55},
        {"frame2B", 36.15}, {"frame3B", 38.65},    {"frame4B", 41.25},     {"frame5B", 43.85},  {"frame6B", 45.25},
        {"frame7B", 46.85}, {"frame8B", 48.15},    {"frame9B", 49.55},     {"frame10B", 52.15}, {"vfinish", 60.65},
    };
    start();
    std::vector<std::pair<std::string, uint64_t>> seen;
    size_t known = 0;
    double songStartedAt = -1;
    for (int i = 0; i < 62 * 60; ++i) {
        driver->step();
        auto steps = stepsLogged();
        for (; known < steps.size(); ++known) seen.emplace_back(steps[known], driver->frame() - openingFrame);
        if (songStartedAt < 0 && played("song8_semba_oldmcdonald")) songStartedAt = driver->time();
    }
    ASSERT_EQ(seen.size(), std::size(expected));
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].first, expected[i].first);
        // A step at time 0 runs in the sequence's first frame.
        const auto frame = std::max<int64_t>(1, std::lround(expected[i].second * 60));
        EXPECT_EQ(static_cast<int64_t>(seen[i].second), frame) << expected[i].first;
    }
    // The song track starts in the frame of frameIntro1 and is never looped.
    EXPECT_NEAR(songStartedAt, (openingFrame + 135) / 60.0, 1e-9);
    EXPECT_TRUE(played("sfx/title"));
    EXPECT_TRUE(played("ux_music_theme"));  // the end card's main theme
}

TEST_F(Song, TheLyricWipeColoursEachLineAndTheLastLineLeavesByItself) {
    start();
    auto bar = [&](const std::string& name) { return static_cast<ProgressBar*>(node(name)); };
    runTo(7.05 + 1.15);  // half way through line 1 (2.3 s)
    EXPECT_NEAR(bar("Scene1LirikB1")->percentage(), 50, 1.5);
    EXPECT_EQ(node("Scene1LirikA1")->opacity(), 255);
    EXPECT_EQ(node("Scene1LirikA2")->opacity(), 0);
    runTo(9.65 + 0.5);
    EXPECT_FALSE(node("Scene1LirikA1")->isVisible());
    EXPECT_FALSE(node("Scene1LirikB1")->isVisible());
    EXPECT_FLOAT_EQ(bar("Scene1LirikB2")->percentage(), 25);
    runTo(25.65 + 2.6);
    EXPECT_TRUE(node("Scene1LirikA10")->isVisible());
    runTo(25.65 + 2.75);
    EXPECT_FALSE(node("Scene1LirikA10")->isVisible());
    EXPECT_FALSE(node("Scene1LirikB10")->isVisible());
    EXPECT_EQ(node("Scene2LirikA1")->opacity(), 0);  // scene 2's first line is still to come
}

TEST_F(Song, AfterTheFirstVerseEverySceneOneNodeIsBackAtItsStartPlace) {
    const char* names[] = {
        "Scene1BayanganGaru",  "Scene1BayanganKakek", "Scene1KakekTanganKanan", "Scene1KakekTanganKiri",
        "Scene1KakekBadan",    "Scene1KakekKepala",   "Scene1Kincir",           "Scene1BayanganSapi1",
        "Scene1BayanganSapi2", "Scene1BayanganSapi3", "Scene1Sapi1Ekor",        "Scene1Sapi1Badan",
        "Scene1Sapi1Kepala",   "Scene1Sapi2Badan",    "Scene1Sapi2Kepala",      "Scene1Sapi3ekor",
        "Scene1Sapi3Badan",    "Scene1Sapi3Kepala",   "Scene1Jerami1",          "Scene1Jerami2",
        "Scene1Jerami3",       "Scene1Jerami4",       "Scene1Jerami5",          "Scene1Semak"};
    start();
    std::map<std::string, Vec2> startPlace;
    for (const char* name : names) startPlace[name] = node(name)->position();
    EXPECT_EQ(startPlace["Scene1KakekKepala"], (Vec2{512, 517}));
    runTo(20.35 + 1.0);  // in the middle of the everywhere dance things have moved
    EXPECT_NE(node("Scene1Jerami5")->position(), startPlace["Scene1Jerami5"]);
    runTo(35);  // the interlude's tail has ended (27.65 + 6.8)
    for (const char* name : names) {
        Node* n = node(name);
        EXPECT_NEAR(n->position().x, startPlace[name].x, 0.01) << name;
        EXPECT_NEAR(n->position().y, startPlace[name].y, 0.01) << name;
        EXPECT_EQ(n->numberOfRunningActions(), std::string(name) == "Scene1Kincir" ? 1u : 0u) << name;
        EXPECT_FALSE(n->isVisible()) << name;
    }
    EXPECT_TRUE(node("Scene1Background1")->isVisible());  // the sky serves both scenes
    EXPECT_EQ(node("Scene2Background")->opacity(), 255);
    // The clouds of scene 1 stay out of scene 2's sky even when their drift shows them again.
    runTo(45);
    EXPECT_EQ(node("Scene1Awan1")->opacity(), 0);
    EXPECT_EQ(node("Scene1Awan3")->opacity(), 255);
}

TEST_F(Song, ThePigsComeInFromOffScreenAndStayWhereTheyArrived) {
    start();
    EXPECT_EQ(node("Scene2BabiMakanBadan")->position(), (Vec2{-105 - kMargin, 309}));
    EXPECT_EQ(node("Scene2BayanganBabi")->position(), (Vec2{-105 - kMargin, 269}));
    runTo(43.85 + 4.0);  // the trough pig's walk ends 4 s into frame5B
    EXPECT_NEAR(node("Scene2BabiMakanBadan")->position().x, 75, 0.01);
    EXPECT_NEAR(node("Scene2BabiMakanKepala")->position().x, 96, 0.01);
    EXPECT_NEAR(node("Scene2BayanganBabi")->position().x, 75, 0.01);
    runTo(60.5);  // every pig dance is over (the pop-up pigs sway until about 60.31 s)
    const std::pair<const char*, Vec2> rest[] = {
        {"Scene2BabiPopBadan1", {67, -59}},       {"Scene2BabiPopKepala1", {113, 110}},
        {"Scene2BabiPopBadan2", {955, -58}},      {"Scene2BabiPopKepala2", {910, 111}},
        {"Scene2BabiMakanBadan", {75, 309}},      {"Scene2BabiMakanKepala", {96, 286}},
        {"Scene2BabiLumpurBadan", {527, 283}},    {"Scene2BabiLumpurKepala", {486, 255}},
        {"Scene2BayanganBabiLumpur", {527, 228}}, {"Scene2AyamBadan", {318, 517}},
    };
    for (const auto& [name, at] : rest) {
        EXPECT_NEAR(node(name)->position().x, at.x, 0.01) << name;
        EXPECT_NEAR(node(name)->position().y, at.y, 0.01) << name;
        EXPECT_EQ(node(name)->numberOfRunningActions(), 0u) << name;
    }
}

TEST_F(Song, LeavingMidSongStopsTheSongAndTheTimeline) {
    struct Case {
        bool byBackKey, musicOn;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.byBackKey ? "back key, music off" : "home button, music on");
        driver.reset();
        SetUp();
        LumoAudio::setMusicEnabled(c.musicOn);
        start();
        runTo(20);
        const int song = lastPlayId("song8_semba_oldmcdonald");
        ASSERT_GE(song, 0);  // the song plays whatever the music switch says
        EXPECT_EQ(AudioPlayer::get().state(song), AudioPlayer::State::Playing);
        const size_t stepsBefore = stepsLogged().size();
        if (c.byBackKey)
            driver->keyPress(KeyCode::Back);
        else
            ASSERT_TRUE(driver->tapNode("ButtonHome"));
        EXPECT_EQ(AudioPlayer::get().state(song), AudioPlayer::State::Invalid);
        EXPECT_EQ(played("ux_music_theme"), c.musicOn);
        EXPECT_TRUE(played("sfx/touch"));
        EXPECT_NE(dynamic_cast<TransitionFade*>(Director::get().runningScene()), nullptr);
        driver->runFor(0.4);  // the 0.35 s fade
        EXPECT_EQ(runningSong(), nullptr);
        ASSERT_NE(Director::get().runningScene()->childByTag(LumoScreen::kScreenTag), nullptr);  // the menu
        driver->runFor(45);
        EXPECT_EQ(stepsLogged().size(), stepsBefore);
    }
}

TEST_F(Song, ASecondPressOnceLeavingHasBegunIsIgnored) {
    start();
    runTo(12);
    auto plays = [](const std::string& part) {
        int n = 0;
        for (const auto& e : AudioPlayer::get().history())
            n += e.event == AudioPlayer::HistoryEntry::Event::Play && e.path.find(part) != std::string::npos;
        return n;
    };
    auto* home = static_cast<MenuItem*>(node("ButtonHome"));
    auto* replay = static_cast<MenuItem*>(node("ButtonReplay"));
    ASSERT_TRUE(driver->tapNode("ButtonHome"));
    Scene* leaving = Director::get().runningScene();
    ASSERT_NE(dynamic_cast<TransitionFade*>(leaving), nullptr);
    // Within the fade: the home button again, the back key, and the replay button.
    home->activate();
    screen->onKeyPressed(KeyCode::Back);
    screen->ButtonReplayCallback(*replay);
    EXPECT_EQ(Director::get().runningScene(), leaving) << "a second press started a second switch";
    EXPECT_EQ(plays("sfx/touch"), 1);
    EXPECT_EQ(plays("ux_music_theme"), 1);
    EXPECT_EQ(screen->closingTarget(), Lagu8::CLOSE_TO_MENU);
    driver->runFor(0.4);
    EXPECT_EQ(runningSong(), nullptr);
}

TEST_F(Song, ReplayIsOnlyPossibleOnceTheEndCardEnablesItAndRebuildsTheScreen) {
    driver->runScene(Lagu8::createScene());
    const std::string created = driver->dump(runningSong());
    start(true);
    runTo(Lagu8::kEndCardTime + 0.9);  // the replay button is sliding in, already half visible
    auto* replay = static_cast<MenuItem*>(node("ButtonReplay"));
    EXPECT_GT(replay->opacity(), 0);
    EXPECT_FALSE(replay->isEnabled());
    const Vec2 at = Driver::centreOf(*replay);
    driver->tap(at);
    EXPECT_EQ(runningSong(), screen);
    EXPECT_FALSE(played("sfx/touch"));
    runTo(Lagu8::kEndCardTime + 1.15);  // 0.6 s wait + 0.5 s slide, then animateEndCardButtons
    EXPECT_TRUE(replay->isEnabled());
    EXPECT_EQ(node("Glow1")->opacity(), 255);
    const int theme = lastPlayId("ux_music_theme");
    ASSERT_GE(theme, 0);
    ASSERT_TRUE(driver->tapNode("ButtonReplay"));
    EXPECT_TRUE(played("sfx/touch"));
    EXPECT_EQ(AudioPlayer::get().state(theme), AudioPlayer::State::Invalid);  // stopped by playClosing
    auto* fade = dynamic_cast<TransitionFade*>(Director::get().runningScene());
    ASSERT_NE(fade, nullptr);
    auto* again = dynamic_cast<Lagu8*>(fade->inScene()->childByTag(LumoScreen::kScreenTag));
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, screen);
    EXPECT_EQ(driver->dump(again), created);
    driver->runFor(0.5);
    EXPECT_EQ(runningSong(), again);
    EXPECT_NE(driver->find("TextLagu8"), nullptr);  // the title sweep runs again
}

TEST_F(Song, AHeldTouchDrawsStarsAcrossTheSceneSwitchUntilLifted) {
    start();
    runTo(33);
    auto* trail = static_cast<ParticleEmitter*>(node("TouchTrail"));
    const Vec2 finger{700, 400};
    driver->touchDown(finger);
    EXPECT_EQ(trail->config().emissionRate, 15);
    EXPECT_EQ(trail->position(), (finger - Vec2{kMargin, 0}));  // in the stage's space
    driver->touchMove(finger + Vec2{50, 0});
    runTo(34.5);
    EXPECT_TRUE(node("Scene2Background")->isVisible());
    EXPECT_GT(trail->particleCount(), 15u);
    driver->touchUp(finger);
    EXPECT_EQ(trail->config().emissionRate, 0);
    const size_t alive = trail->particleCount();
    driver->runFor(0.5);
    EXPECT_LE(trail->particleCount(), alive);
    driver->runFor(6);  // the flower preset's longest life is 5 s
    EXPECT_EQ(trail->particleCount(), 0u);
}

// In a window a frame of 300 ms advances action time by the director's limit only, while the audio
// device plays the track on through it: the timeline is caught up within that frame, the wipe of the
// sung line included, and the steps after it keep their places on the track.
TEST_F(Song, AStalledFrameIsCaughtUpWithTheSongTrackWithinThatFrame) {
    struct Case {
        const char* what;
        double stallAt;  // timeline time
        const char* bar;
        double lineStart, wipeTime;
        bool musicOn, muted;
    };
    const Case cases[] = {
        {"during the wipe of line 1", 7.05 + 1.0, "Scene1LirikB1", 7.05, 2.3, true, false},
        {"across the start of line 7", 20.2, "Scene1LirikB7", 20.35, 1.26, true, false},
        {"scene 2 with music switched off (the song plays anyway)", 44.0, "Scene2LirikB5", 43.85, 1.3, false, false},
        {"with the track turned down to silence", 38.8, "Scene2LirikB3", 38.65, 2.7, true, true},
    };
    constexpr double kStall = 0.3, kFrame = Driver::kFrame;
    ASSERT_LT(Director::frameStep(kStall), kStall);  // the stall is longer than one frame may advance
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        driver.reset();
        SetUp();
        LumoAudio::setMusicEnabled(c.musicOn);
        start();
        runTo(c.stallAt);
        if (c.muted) AudioPlayer::get().setVolume(lastPlayId("song8_semba_oldmcdonald"), 0);
        // Where the track's start lies on the timeline: at its step, to the frame.
        const double trackStart = screen->timelineTime() - heard();
        EXPECT_NEAR(trackStart, Lagu8::kTrackStart, kFrame + 1e-9);
        auto trackTime = [&] { return trackStart + heard(); };
        const double before = screen->timelineTime();
        driver->stall(kStall);
        EXPECT_NEAR(screen->timelineTime(), before + kStall, 1e-6);
        EXPECT_NEAR(screen->timelineTime(), trackTime(), 1e-6);
        EXPECT_EQ(catchUps(), 1);
        driver->step();
        EXPECT_NEAR(screen->timelineTime(), trackTime(), 1e-6);
        const double sung = (trackTime() - c.lineStart) / c.wipeTime * 100;
        EXPECT_NEAR(static_cast<ProgressBar*>(node(c.bar))->percentage(), sung, 100 * kFrame / c.wipeTime);
        // Every step up to the track's time has run, and the next one runs on the frame nearest its time
        // on the track.
        const auto steps = Lagu8::timeline();
        double at = 0;
        size_t next = 0;
        for (; next < steps.size() && at <= before + kStall; ++next) at += steps[next].waitBefore;
        EXPECT_EQ(stepsLogged().size(), next - 1);
        ASSERT_TRUE(driver->runUntil([&] { return stepsLogged().size() > next - 1; }, 5));
        EXPECT_EQ(stepsLogged()[next - 1], steps[next - 1].name);
        EXPECT_NEAR(trackTime(), at, kFrame / 2 + 1e-6);
        EXPECT_EQ(catchUps(), 1);
    }
}

// While the track does not play there is nothing to follow: the timeline runs on action time, and
// pausing (the track alone, or the whole app going to the background) makes it neither jump nor hold.
TEST_F(Song, WhileTheTrackDoesNotPlayTheTimelineRunsOnActionTimeWithoutJumps) {
    enum class Kind { DamagedTrack, NoAudioDevice, TrackPaused, Background };
    struct Case {
        const char* what;
        Kind kind;
        double advance;  // timeline time the event adds
    };
    const double limited = Director::frameStep(0.3);
    const Case cases[] = {
        {"the track could not be started", Kind::DamagedTrack, limited},
        {"no audio device: the silent output mixes each frame's step", Kind::NoAudioDevice, limited},
        {"the track paused on its own through a stall", Kind::TrackPaused, limited},
        {"two seconds in the background", Kind::Background, 0},
    };
    if (!AppDelegate::instance()) AppDelegate::libraryInit();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        driver.reset();
        SetUp();
        testing_support::TempDir overlay;
        if (c.kind == Kind::DamagedTrack) {
            std::filesystem::create_directories(overlay / "sfx");
            std::ofstream(overlay / "sfx/song8_semba_oldmcdonald.ogg") << "OggS but not a sound";
            FileService::get().setSearchPaths({overlay.path(), testing_support::builtAssetDir()});
        }
        start();
        runTo(20.2);
        const int track = lastPlayId("song8_semba_oldmcdonald");
        ASSERT_EQ(track < 0, c.kind == Kind::DamagedTrack);
        const double before = screen->timelineTime(), trackStart = before - heard();
        switch (c.kind) {
            case Kind::DamagedTrack: driver->stall(0.3); break;
            case Kind::NoAudioDevice: Director::get().tick(Director::frameStep(0.3)); break;
            case Kind::TrackPaused:
                LumoAudio::pause(track);
                driver->stall(0.3);
                LumoAudio::resume(track);
                break;
            case Kind::Background:
                AppDelegate::instance()->applicationDidEnterBackground();
                EXPECT_EQ(AudioPlayer::get().state(track), AudioPlayer::State::Paused);
                driver->step(30);                // no frames run in the background
                AudioPlayer::get().update(2.0);  // the output runs on; the paused track does not
                AppDelegate::instance()->applicationWillEnterForeground();
                break;
        }
        EXPECT_NEAR(screen->timelineTime(), before + c.advance, 1e-6);
        const double after = screen->timelineTime();
        driver->runFor(1);
        EXPECT_NEAR(screen->timelineTime(), after + 1, 1e-6);
        EXPECT_EQ(catchUps(), 0);
        if (c.kind == Kind::Background) {
            EXPECT_NEAR(screen->timelineTime(), trackStart + heard(), 1e-6);  // still together
        }
        runTo(Lagu8::kEndCardTime + 0.1);
        EXPECT_EQ(stepsLogged().size(), Lagu8::timeline().size() + 1);  // every step and the end card
    }
}

namespace {

// The singer's word onsets, as the asset build left them: the note each word's first syllable is placed
// on (sung line from 0, word from 0, track s). The built lead's voice starts within 40 ms of every
// syllable's note (SongTrack.BuiltLeadSingsEverySyllableOnTimeAndInTune).
struct Onset {
    int line, word;
    double at;
};
std::vector<Onset> singersOnsets() {
    std::ifstream in(testing_support::builtAssetDir() + "/../assets-work/sing/sfx/song8_semba_oldmcdonald/words.tsv");
    std::vector<Onset> onsets;
    Onset o{};
    while (in >> o.line >> o.word >> o.at) onsets.push_back(o);
    return onsets;
}
// The node of a sung word: sung line 0-19 (both verses), word from 0.
std::string wordNode(int line, int word) {
    return "Scene" + std::to_string(line / 10 + 1) + "LirikKata" + std::to_string(line % 10 + 1) + "_" +
           std::to_string(word + 1);
}
const std::string kWordFile = "gfx/Lagu8OldMacDonaldHadAFarm/LirikKata.json";

}  // namespace

// Every sung word of both verses lights in the frame nearest the onset the singer gave its first
// syllable in the built track (its time in the timeline is the track's plus 2.25 s). Prints each.
TEST_F(Song, EverySungWordLightsInTheFrameNearestItsOnsetInTheTrack) {
    const auto onsets = singersOnsets();
    if (onsets.empty()) GTEST_SKIP() << "assets not built with the singer's onsets";
    start();
    ASSERT_TRUE(screen->hasSungWords());
    std::vector<Node*> words;
    for (const auto& o : onsets) words.push_back(node(wordNode(o.line, o.word)));
    ASSERT_EQ(std::count(words.begin(), words.end(), nullptr), 0);
    EXPECT_EQ(driver->find(wordNode(0, static_cast<int>(std::count_if(onsets.begin(), onsets.end(),
                                                                      [](auto& o) { return o.line == 0; })))),
              nullptr)
        << "the first line has a word more than it sings";
    std::vector<int64_t> litAt(words.size(), -1);
    for (int i = 0; i < 61 * 60; ++i) {
        driver->step();
        for (size_t k = 0; k < words.size(); ++k)
            if (litAt[k] < 0 && words[k]->isVisible()) litAt[k] = static_cast<int64_t>(driver->frame() - openingFrame);
    }
    const double frame = 1.0 / 60;
    for (size_t k = 0; k < words.size(); ++k) {
        const double sung = onsets[k].at + Lagu8::kTrackStart, lit = litAt[k] * frame;
        std::printf("%-22s sung at %7.3f s (track %6.3f s), lit in frame %4lld (%7.3f s): %+5.1f ms\n",
                    words[k]->name().c_str(), sung, onsets[k].at, static_cast<long long>(litAt[k]), lit,
                    (lit - sung) * 1000);
        ASSERT_GE(litAt[k], 0) << words[k]->name() << " never lit";
        EXPECT_LE(std::abs(lit - sung), frame / 2 + 1e-6) << words[k]->name();
    }
}

// A sung word lifts (up and larger) and brightens (its glow shows), and settles when the next word comes:
// back in its place at its size, its glow gone, still shown. In calm mode it only brightens.
TEST_F(Song, ASungWordLiftsAndBrightensThenSettlesAndOnlyBrightensInCalmMode) {
    for (bool calm : {false, true}) {
        SCOPED_TRACE(calm ? "calm" : "lively");
        if (calm) {
            TearDown();
            SetUp();
        }
        grown_up::setCalmMode(calm);
        start();
        if (!screen->hasSungWords()) GTEST_SKIP() << "assets without the word file";
        Node* word = node("Scene1LirikKata1_2");  // "MacDonald"
        const Vec2 rest = word->position();
        runTo(7.05 - 0.05);
        EXPECT_FALSE(word->isVisible());
        runTo(7.05 + 0.9);  // "MacDonald" is sung from 0.3 s into the line, "had" from 1.3 s
        Node* glow = word->children().front().get();
        EXPECT_TRUE(word->isVisible());
        EXPECT_GT(glow->opacity(), 100);
        EXPECT_EQ(word->position().y > rest.y + 5, !calm);
        EXPECT_EQ(word->scale() > 1.1f, !calm);
        EXPECT_FLOAT_EQ(word->position().x, rest.x);
        runTo(7.05 + 1.9);
        EXPECT_TRUE(word->isVisible());
        EXPECT_EQ(glow->opacity(), 0);
        EXPECT_EQ(word->position(), rest);
        EXPECT_FLOAT_EQ(word->scale(), 1);
        EXPECT_TRUE(node("Scene1LirikKata1_3")->isVisible());
        runTo(9.65 + 0.1);  // the next line: the words go with their strip
        EXPECT_FALSE(node("Scene1LirikKata1")->isVisible());
        EXPECT_TRUE(node("Scene1LirikKata2")->isVisible());
    }
}

// A missing, damaged or stale word file: one log line, no word lights, and the plain line wipe goes on.
TEST_F(Song, WithoutAUsableWordFileTheLinesAreWipedPlainly) {
    struct WithoutWordFile : FileService {
        std::optional<std::string> readText(const std::string& name) override {
            return name == kWordFile ? std::nullopt : FileService::readText(name);
        }
    };
    auto real = FileService::get().readText(kWordFile);
    if (!real) GTEST_SKIP() << "assets without the word file";
    std::string stale = *real;
    stale.replace(stale.find("\"height\": 100"), 13, "\"height\": 101");  // the first strip's
    const struct {
        const char* what;
        std::optional<std::string> text;  // nothing: the file is missing
        const char* why;
    } cases[] = {
        {"missing", std::nullopt, "missing"},
        {"damaged", real->substr(0, real->size() / 3), "does not parse"},
        {"stale", stale, "does not match the strip Scene1LirikB1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        testing_support::TempDir overlay;
        if (c.text) {
            std::filesystem::create_directories(overlay / "gfx/Lagu8OldMacDonaldHadAFarm");
            std::ofstream(overlay / kWordFile) << *c.text;
            FileService::get().setSearchPaths({overlay.path(), testing_support::builtAssetDir()});
        } else {
            FileService::install(std::make_unique<WithoutWordFile>());
        }
        start();
        FileService::install(std::make_unique<FileService>());
        EXPECT_FALSE(screen->hasSungWords());
        int lines = 0;
        for (const auto& line : driver->logLines())
            if (line.text.find("the sung words do not light up") != std::string::npos) {
                ++lines;
                EXPECT_NE(line.text.find(c.why), std::string::npos) << line.text;
            }
        EXPECT_EQ(lines, 1);
        EXPECT_EQ(driver->find("Scene1LirikKata1"), nullptr);
        runTo(7.05 + 1.15);
        EXPECT_NEAR(static_cast<ProgressBar*>(node("Scene1LirikB1"))->percentage(), 50, 1.5);
    }
}

// The end card's microphone, once it has slid in, replays the video over the band alone: the band
// track plays in place of the song track, the words light up as before, and it ends on the end card
// with its three buttons, as the song does.
TEST_F(Song, SingItYourselfReplaysOverTheBandAloneAndEndsOnTheEndCard) {
    if (!FileService::get().exists("sfx/song8_semba_oldmcdonald_band.ogg")) GTEST_SKIP() << "assets without the band";
    start();
    runTo(Lagu8::kEndCardTime + 1.0);
    auto* sing = static_cast<MenuItem*>(node("ButtonSing"));
    EXPECT_GT(sing->opacity(), 0);
    EXPECT_FALSE(sing->isEnabled());  // still sliding in
    EXPECT_FALSE(played("sing_yourself"));
    runTo(Lagu8::kEndCardTime + 1.35);
    EXPECT_TRUE(sing->isEnabled());
    EXPECT_TRUE(played("sing_yourself")) << "the microphone came without its invitation";
    ASSERT_TRUE(driver->tapNode("ButtonSing"));
    EXPECT_TRUE(played("sfx/touch"));
    auto* fade = dynamic_cast<TransitionFade*>(Director::get().runningScene());
    ASSERT_NE(fade, nullptr);
    auto* again = dynamic_cast<Lagu8*>(fade->inScene()->childByTag(LumoScreen::kScreenTag));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->mode(), Lagu8::Mode::SingAlong);
    const size_t heardBefore = AudioPlayer::get().history().size();
    ASSERT_TRUE(driver->runUntil([&] { return runningSong() == again; }, 2));
    start(true);
    runTo(Lagu8::kTrackStart + 0.1);
    std::vector<std::string> tracks;
    const auto& history = AudioPlayer::get().history();
    for (size_t i = heardBefore; i < history.size(); ++i)
        if (history[i].event == AudioPlayer::HistoryEntry::Event::Play &&
            history[i].path.find("song8_semba_oldmcdonald") != std::string::npos)
            tracks.push_back(history[i].path);
    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_NE(tracks[0].find("song8_semba_oldmcdonald_band"), std::string::npos) << tracks[0];
    if (again->hasSungWords()) {
        runTo(7.05 + 0.1);
        EXPECT_TRUE(node("Scene1LirikKata1_1")->isVisible());
    }
    runTo(Lagu8::kEndCardTime + 1.35);
    EXPECT_EQ(stepsLogged().back(), "vfinish");
    for (const char* button : {"ButtonHome", "ButtonReplay", "ButtonSing"}) {
        EXPECT_EQ(node(button)->opacity(), 255) << button;
        EXPECT_TRUE(static_cast<MenuItem*>(node(button))->isEnabled()) << button;
    }
    EXPECT_EQ(node("Box")->opacity(), 255);
    EXPECT_EQ(runningSong(), again);
}
