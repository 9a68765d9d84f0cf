// The audio manager on the headless player with real Ogg files: voice lookup, switches, themes,
// dialog music, fades and the button melody.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "audio/lumo_audio.h"
#include "audio_support.h"
#include "core/global_var.h"
#include "core/grown_up_settings.h"
#include "core/lumo_res.h"
#include "core/lumo_user_data.h"
#include "engine/audio/audio_player.h"
#include "engine/platform/file_service.h"
#include "engine/platform/key_value_store.h"
#include "engine/scene/scene.h"
#include "engine/testing/driver.h"
#include "ogg_sine.h"
#include "test_support.h"
#include "tools/assetformat/pcm.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Each test runs against its own temporary directory, settings store, audio state and driver, so a
// switch or slider set in one test does not carry over. dir is declared first and so destroyed
// last, after the members that may still use files in it.
class LumoAudioTest : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    testing_support::FreshAudio freshAudio;
    // Read while the fixture is constructed, before SetUp replaces the search paths, so TearDown
    // can put the old ones back.
    std::vector<std::string> oldPaths = FileService::get().searchPaths();
    std::unique_ptr<Driver> driver;
    RefPtr<Scene> scene;
    RefPtr<Layer> layer;

    void SetUp() override {
        // Half a second is a length the tests rely on: longer than the 0.25 s that mixLevelDb
        // measures by default, shorter than the 0.6 s after which an effect must have ended.
        for (const char* name :
             {"sfx/touch", "sfx/voices_id/halo", "sfx/voices_en/halo", "sfx/melodi/1", "sfx/melodi/2"})
            writeOgg(name, 0.5);
        // Themes last 4 s, longer than any test lets one play, so a position or volume is read
        // before the end of the file.
        for (const char* name : {"sfx/uix/ux_music_theme", "sfx/uix/ux_music_panel", "sfx/uix/ux_music_gameplay1",
                                 "sfx/uix/ux_music_gameplay2", "sfx/uix/ux_music_gameplay3"})
            writeOgg(name, 4.0);
        // The temporary directory is the only search path, so a sound not written above cannot be
        // found. The tests for a missing voice and a missing melody note depend on that.
        FileService::get().setSearchPaths({dir.path()});
        KeyValueStore::reset(dir / "settings.sqlite");
        driver = std::make_unique<Driver>();
        freshAudio.renew();
        LumoRes::respath.clear();
        PlayState::current().language = 0;
        scene = Scene::create();
        layer = Layer::create();
        scene->addChild(layer);
        driver->runScene(scene);
    }
    void TearDown() override {
        freshAudio.renew();
        driver.reset();
        FileService::get().setSearchPaths(oldPaths);
        KeyValueStore::reset();
    }
    void writeOgg(const std::string& name, double seconds) { testing_support::writeSineOgg(dir.path(), name, seconds); }
    // Walks the history backwards and skips entries that are not Play, so a stop or similar event
    // after the last start does not hide it. Returns an empty string if nothing was played.
    static std::string lastPlayed() {
        const auto& h = AudioPlayer::get().history();
        for (auto it = h.rbegin(); it != h.rend(); ++it)
            if (it->event == AudioPlayer::HistoryEntry::Event::Play) return it->path;
        return {};
    }
    static AudioPlayer::State state(int id) { return AudioPlayer::get().state(id); }
    // The level of the output mix over the next `seconds` of play, in dB below full scale (-inf for
    // silence), read back from the mixer's own recording.
    double mixLevelDb(double seconds = 0.25) {
        AudioPlayer::get().setRecording(true);
        // Nothing here switches recording off, so a later call may find earlier play in it. The
        // start time marks where this call's own stretch begins.
        const double from = AudioPlayer::get().recordedSeconds();
        driver->runFor(seconds);
        const std::string wav = dir / "mix.wav";
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(AudioPlayer::get().writeRecording(wav));
        std::ifstream in(wav, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto pcm = assetformat::readWav(bytes);
        // 0 is finite, so a failed reading cannot pass for silence, which is -infinity.
        if (!pcm) return 0;
        // Turns seconds into an index of interleaved stereo samples: 0.25 s is 11025 frames, so
        // index 22050. Doubling after the cast keeps the index even, at the start of a frame.
        const auto first = static_cast<size_t>(from * 44100) * 2;
        double sum = 0;
        for (size_t i = first; i < pcm->samples.size(); ++i) sum += double(pcm->samples[i]) * pcm->samples[i];
        const size_t count = pcm->samples.size() - first;
        // Ten times the logarithm of the mean square: a mean square of 0.01 gives -20 dB. If all
        // samples are zero, log10(0) gives the -infinity that the slider test expects at 0 %.
        return count ? 10 * std::log10(sum / double(count)) : 0;
    }
};

}  // namespace

TEST_F(LumoAudioTest, SoundsResolveAtTheirPlaceOrInTheLanguageVoiceFolder) {
    EXPECT_NE(LumoAudio::playEffect("sfx/touch"), -1);
    EXPECT_EQ(lastPlayed(), "sfx/touch.ogg");
    PlayState::current().language = 0;
    EXPECT_NE(LumoAudio::playVoice("sfx/halo"), -1);
    EXPECT_EQ(lastPlayed(), "sfx/voices_id/halo.ogg");
    PlayState::current().language = 5;
    EXPECT_NE(LumoAudio::playVoice("sfx/halo"), -1);
    EXPECT_EQ(lastPlayed(), "sfx/voices_en/halo.ogg");
    // No such file was written in SetUp: getNewPath only rewrites the path and does not check that
    // it exists.
    EXPECT_EQ(LumoAudio::getNewPath("sfx/touch.ogg"), "sfx/voices_en/touch.ogg");
    EXPECT_EQ(LumoAudio::playVoice("sfx/nothing_here"), -1);
    EXPECT_TRUE(driver->logged("path/format SALAH!"));
    // The touch sound and the two voices; the failed voice adds no id. No time has been run, so
    // none of the three has finished yet.
    EXPECT_EQ(LumoAudio::effectIds().size(), 3u);
}

TEST_F(LumoAudioTest, EffectSwitchOffSilencesEffectsButNotRawOnes) {
    LumoAudio::setEffectEnabled(false);
    // The default passed is true, so false can only come from a stored value: the switch is saved,
    // not just held in memory.
    EXPECT_FALSE(LumoUserData::LoadBoolData("EFFECT", true));
    EXPECT_EQ(LumoAudio::playEffect("sfx/touch"), -1);
    EXPECT_EQ(LumoAudio::playNarration("sfx/halo"), -1);
    EXPECT_NE(LumoAudio::playEffect("sfx/touch", false, true), -1);
    EXPECT_EQ(lastPlayed(), "sfx/touch.ogg");
}

TEST_F(LumoAudioTest, FinishedEffectsLeaveTheListAndNarrationReplacesItself) {
    int first = LumoAudio::playNarration("sfx/halo");
    int second = LumoAudio::playNarration("sfx/halo");
    EXPECT_EQ(state(first), AudioPlayer::State::Invalid);
    // Starting a narration stops the one before it, so only the second id is left even though no
    // time has passed.
    EXPECT_EQ(LumoAudio::effectIds(), std::vector<int>{second});
    driver->runFor(0.6);
    EXPECT_TRUE(LumoAudio::effectIds().empty());
}

TEST_F(LumoAudioTest, StopAllEffectsLeavesBothThemesPlaying) {
    LumoAudio::playMainTheme();
    LumoAudio::playDialogTheme();
    int a = LumoAudio::playEffect("sfx/touch");
    // A looping effect would not end by itself, so its Invalid state below comes from
    // stopAllEffects.
    int b = LumoAudio::playEffectLoop("sfx/touch");
    LumoAudio::stopAllEffects();
    EXPECT_EQ(state(a), AudioPlayer::State::Invalid);
    EXPECT_EQ(state(b), AudioPlayer::State::Invalid);
    EXPECT_EQ(state(LumoAudio::dialogMusicId()), AudioPlayer::State::Playing);
    // Paused by playDialogTheme, not by stopAllEffects. The dialog theme is what makes
    // isBackgroundMusicPlaying true here.
    EXPECT_EQ(state(LumoAudio::musicId()), AudioPlayer::State::Paused);
    EXPECT_TRUE(LumoAudio::isBackgroundMusicPlaying());
}

TEST_F(LumoAudioTest, ADialogPausesTheMusicAndClosingResumesItWhereItWas) {
    LumoAudio::playMainTheme();
    int music = LumoAudio::musicId();
    ASSERT_NE(music, -1);
    driver->runFor(1.0);
    double before = AudioPlayer::get().currentTime(music);
    LumoAudio::playDialogTheme();
    int dialog = LumoAudio::dialogMusicId();
    EXPECT_EQ(lastPlayed(), "sfx/uix/ux_music_panel.ogg");
    driver->runFor(2.0);
    // Two seconds have run, so an unchanged position shows that the music is really paused and not
    // merely silent.
    EXPECT_NEAR(AudioPlayer::get().currentTime(music), before, 1e-6);
    // A second dialog replacing the first leaves no paused dialog theme behind.
    LumoAudio::playDialogTheme();
    EXPECT_EQ(state(dialog), AudioPlayer::State::Invalid);
    // With true, the dialog theme ends and the paused music goes on. The slider tests pass false
    // to stop the music before they start a sound afresh.
    LumoAudio::stopBackgroundMusic(true);
    EXPECT_EQ(LumoAudio::dialogMusicId(), -1);
    driver->runFor(0.5);
    // Only the last 0.5 s count; the 2 s spent under the dialog are not added to the position.
    EXPECT_NEAR(AudioPlayer::get().currentTime(music), before + 0.5, 0.02);
}

TEST_F(LumoAudioTest, ThemesObeyTheMusicSwitchAndGameThemesNeverRepeat) {
    LumoAudio::playMainTheme();
    int running = LumoAudio::musicId();
    // Switching music off only refuses new themes: the one already running keeps its id and plays
    // on, as the next checks show.
    LumoAudio::setMusicEnabled(false);
    LumoAudio::playGameTheme();
    LumoAudio::playDialogTheme();
    EXPECT_EQ(LumoAudio::musicId(), running);
    EXPECT_EQ(LumoAudio::dialogMusicId(), -1);
    EXPECT_EQ(state(running), AudioPlayer::State::Playing);
    LumoAudio::setMusicEnabled(true);
    int previous = -1;
    // Forty rounds make a lucky pass unlikely: with three themes drawn independently, 39
    // neighbouring pairs would all differ with a chance of (2/3)^39, about 1 in 7 million. The
    // first round compares with -1 and so cannot fail.
    for (int i = 0; i < 40; ++i) {
        LumoAudio::playGameTheme(1, 3);
        int now = LumoAudio::currentGameTheme();
        ASSERT_GE(now, 1);
        ASSERT_LE(now, 3);
        EXPECT_NE(now, previous);
        previous = now;
        EXPECT_EQ(lastPlayed(), "sfx/uix/ux_music_gameplay" + std::to_string(now) + ".ogg");
    }
    EXPECT_EQ(state(running), AudioPlayer::State::Invalid);  // a new theme stops the old one
}

TEST_F(LumoAudioTest, FadeStepsEvery006SecondsAndEndsWithTheLayer) {
    LumoAudio::playMainTheme();  // a theme: its bed times the fade
    int music = LumoAudio::musicId();
    LumoAudio::setVolume(layer, 1.0f, 0.0f);
    // 1.0 s / 0.06 s is 16.67, cut down to 16 whole steps, so the fade is complete after 0.96 s.
    EXPECT_EQ(LumoAudio::fadeSteps(), 16);
    driver->runFor(0.48);  // 8 steps
    // After 8 of 16 steps the fade stands at 1 - 8/16 = 0.5, and the theme's own level kThemeBed
    // is multiplied in.
    EXPECT_NEAR(AudioPlayer::get().volume(music), 0.5f * LumoAudio::kThemeBed, 1e-4);
    driver->runFor(0.48);
    EXPECT_NEAR(AudioPlayer::get().volume(music), 0.0f, 1e-4);
    LumoAudio::setVolume(layer, 0.03f, 1.0f);
    // 0.03 s is shorter than one step, yet a fade has at least one, so the target is reached after
    // 0.06 s.
    EXPECT_EQ(LumoAudio::fadeSteps(), 1);
    driver->runFor(0.06);
    EXPECT_NEAR(AudioPlayer::get().volume(music), LumoAudio::kThemeBed, 1e-4);
    LumoAudio::setVolume(layer, 1.0f, 0.0f);
    driver->runFor(0.13);  // two steps
    // The fade runs as an action on the layer, so stopping the layer's actions freezes the volume
    // where it is: 1 - 2/16 = 0.875 of the bed, even after another second.
    layer->stopAllActions();
    driver->runFor(1);
    EXPECT_NEAR(AudioPlayer::get().volume(music), (1.0f - 2.0f / 16) * LumoAudio::kThemeBed, 1e-4);
}

TEST_F(LumoAudioTest, ButtonMelodyPlaysItsNotesInTurnAndWrapsAround) {
    std::ofstream(dir / "melody.json") << R"({"song": [1, 2, 7, "x"]})";
    std::ofstream(dir / "broken.json") << R"({"song": [1, 2)";
    LumoAudio::setButtonMelodyData("broken.json");
    EXPECT_TRUE(LumoAudio::melody().empty());
    LumoAudio::setButtonMelodyData("melody.json");
    // The text entry "x" is dropped, while 7 stays although it has no sound file: notes are not
    // checked against files on loading.
    EXPECT_EQ(LumoAudio::melody(), (std::vector<int>{1, 2, 7}));
    std::vector<std::string> played;
    for (int i = 0; i < 4; ++i) {
        LumoAudio::playButtonEffect();
        played.push_back(lastPlayed());
    }
    // Note 7 has no file: the tap sound plays and the melody waits there.
    EXPECT_EQ(played,
              (std::vector<std::string>{"sfx/melodi/1.ogg", "sfx/melodi/2.ogg", "sfx/touch.ogg", "sfx/touch.ogg"}));
    // Position 3 is one past the last of the three notes (index 2), so the next tap wraps round to
    // the first.
    LumoAudio::setMelodyPosition(3);
    LumoAudio::playButtonEffect();
    EXPECT_EQ(lastPlayed(), "sfx/melodi/1.ogg");
}

namespace {
// One row per slider, so the same measurement can run for each kind. play starts a sound of that
// kind and returns its id, or -1 if it did not start.
struct SoundKind {
    const char* name;
    grown_up::Volume volume;
    std::function<int()> play;
};
const SoundKind kSoundKinds[] = {
    {"music", grown_up::Volume::Music,
     [] {
         LumoAudio::playMainTheme();
         return LumoAudio::musicId();
     }},
    {"voices", grown_up::Volume::Voices, [] { return LumoAudio::playVoice("sfx/halo"); }},
    {"effects", grown_up::Volume::Effects, [] { return LumoAudio::playEffect("sfx/touch"); }},
};
void setAllVolumes(int percent) {
    for (const SoundKind& kind : kSoundKinds) grown_up::setVolume(kind.volume, percent);
}
}  // namespace

// Each slider scales only its own kind of sound: the other two sliders stand at 0 while it is measured,
// so a sound scaled by the wrong slider is silent.
TEST_F(LumoAudioTest, EachSliderScalesItsKindOfSoundByPerceivedLoudness) {
    for (const SoundKind& kind : kSoundKinds) {
        std::map<int, double> level;
        for (int percent : {100, 50, 0}) {
            setAllVolumes(0);
            grown_up::setVolume(kind.volume, percent);
            // A clip lasts 0.5 s and only 0.25 s is measured, so without these stops the sound of
            // the previous round would still be in the mix and spoil the level.
            LumoAudio::stopBackgroundMusic(false);
            LumoAudio::stopAllEffects();
            EXPECT_NE(kind.play(), -1) << kind.name;
            level[percent] = mixLevelDb();
            std::printf("[ mix      ] %-7s at %3d %%: %7.2f dBFS\n", kind.name, percent, level[percent]);
        }
        EXPECT_GT(level[100], -30) << kind.name;
        // Half the slider is meant to sound half as loud, taken as 10 dB less: 10 * log2(0.5) =
        // -10.
        EXPECT_NEAR(level[50] - level[100], -10, 0.3) << kind.name;
        EXPECT_TRUE(std::isinf(level[0]) && level[0] < 0) << kind.name << ": " << level[0];
    }
}

TEST_F(LumoAudioTest, AMovedSliderReachesWhatIsPlayingAtOnce) {
    for (const SoundKind& kind : kSoundKinds) {
        setAllVolumes(100);
        LumoAudio::stopBackgroundMusic(false);
        LumoAudio::stopAllEffects();
        kind.play();
        // Both readings come from the same running sound and take 0.2 s together, within the 0.5 s
        // clip. The sound is not restarted, so the change in level must come from applyVolumes.
        const double full = mixLevelDb(0.1);
        grown_up::setVolume(kind.volume, 50);
        LumoAudio::applyVolumes();
        EXPECT_NEAR(mixLevelDb(0.1) - full, -10, 0.3) << kind.name;
    }
    // A faded track keeps its fade under a new slider.
    setAllVolumes(100);
    LumoAudio::playMainTheme();
    LumoAudio::setVolume(layer, 0.03f, 0.5f);
    driver->runFor(0.06);
    grown_up::setVolume(grown_up::Volume::Music, 50);
    LumoAudio::applyVolumes();
    // Fade, slider and theme bed are three separate factors. If applyVolumes set the volume from
    // the slider alone, the 0.5 of the fade would be missing.
    EXPECT_NEAR(AudioPlayer::get().volume(LumoAudio::musicId()),
                0.5f * LumoAudio::sliderGain(50) * LumoAudio::kThemeBed, 1e-4);
}

TEST_F(LumoAudioTest, CalmModeCapsTheMusicAndKeepsEffectsAtMostAsLoudAsIt) {
    // In calm mode music is heard at min(music, 60) and effects at min(effects, heard music). So
    // 100/100 becomes 60/60, 40/100 becomes 40/40, and 100/30 becomes 60/30, because the quieter
    // effects are not raised.
    struct Case {
        int music, effects;
        bool calm;
        int heardMusic, heardEffects;  // the slider positions the two kinds play at
    } cases[] = {
        {100, 100, false, 100, 100}, {100, 100, true, 60, 60}, {40, 100, true, 40, 40},
        {100, 30, true, 60, 30},     {20, 80, false, 20, 80},  {0, 100, true, 0, 0},
    };
    for (const Case& c : cases) {
        grown_up::setVolume(grown_up::Volume::Music, c.music);
        grown_up::setVolume(grown_up::Volume::Effects, c.effects);
        grown_up::setVolume(grown_up::Volume::Voices, 100);
        grown_up::setCalmMode(c.calm);
        EXPECT_FLOAT_EQ(LumoAudio::musicGain(), LumoAudio::sliderGain(c.heardMusic)) << c.music << " " << c.calm;
        EXPECT_FLOAT_EQ(LumoAudio::effectGain(), LumoAudio::sliderGain(c.heardEffects)) << c.effects << " " << c.calm;
        EXPECT_FLOAT_EQ(LumoAudio::voiceGain(), 1.0f);  // voices carry the words: calm mode leaves them
    }
    // The last row left music at 0 with calm mode on, so both are set again before the theme
    // starts; otherwise the reference level would be silence.
    grown_up::setVolume(grown_up::Volume::Music, 100);
    grown_up::setCalmMode(false);
    LumoAudio::playMainTheme();
    const double full = mixLevelDb(0.1);
    grown_up::setCalmMode(true);
    LumoAudio::applyVolumes();
    // Calm mode lowers the slider position from 100 to 60, so by the same loudness rule the level
    // drops by about 7.4 dB.
    EXPECT_NEAR(mixLevelDb(0.1) - full, 10 * std::log2(0.6), 0.3);  // 60 % of the music slider
}
