// The app's output mix as a child hears it, through the real audio manager and mixer on the built
// sounds: a theme under voices and effects. Every kind alone is measured for loudness (the voices and
// effects must stand clearly above the theme), then a busy minute (a theme, an effect every 0.7 s and a
// voice line every 3 s, overlapping) must never pass the mixer's ceiling nor touch full scale.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "audio/lumo_audio.h"
#include "engine/audio/audio_player.h"
#include "engine/audio/mixer.h"
#include "tests/scenario/screen_test_support.h"
#include "tools/assetformat/pcm.h"
#include "tools/synth/loudness.h"

namespace {

using engine::AudioPlayer;

class BusyMix : public screen_test::ScreenTest {
protected:
    // Runs `seconds` of app time with `each` called every tenth of a second (its time given), and
    // answers what the mixer put out meanwhile (interleaved stereo floats).
    template <typename Each>
    std::vector<float> record(double seconds, Each each) {
        AudioPlayer::get().setRecording(true);
        const double from = AudioPlayer::get().recordedSeconds();
        for (int tick = 0; tick < static_cast<int>(seconds * 10); ++tick) {
            each(tick / 10.0);
            driver->runFor(0.1);
        }
        const std::string wav = dir / "mix.wav";
        EXPECT_TRUE(AudioPlayer::get().writeRecording(wav));
        std::ifstream in(wav, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto pcm = assetformat::readWav(bytes);
        if (!pcm) return {};
        return {pcm->samples.begin() + static_cast<long>(from * 44100) * 2, pcm->samples.end()};
    }
    static double lufs(const std::vector<float>& mix) { return synth::measureLoudness(mix, 2).integratedLufs; }
};

const char* const kEffects[] = {"sfx/touch", "sfx/star", "sfx/bubble_pop2", "sfx/photo", "sfx/sapi", "sfx/kartu_open"};
const char* const kVoices[] = {"sfx/title_sub1", "sfx/title_sub2", "sfx/win1", "sfx/title_sub3", "sfx/win3"};

TEST_F(BusyMix, VoicesAndEffectsStandAboveTheThemeAndABusyMinuteNeverClips) {
    PlayState::current().language = LANG_EN;
    LumoAudio::playMainTheme();
    ASSERT_NE(LumoAudio::musicId(), -1);
    const double theme = lufs(record(8, [](double) {}));
    LumoAudio::stopBackgroundMusic(false);
    driver->runFor(0.5);
    // Voices and effects alone, one after another with room to ring out.
    const double voices = lufs(record(15, [](double t) {
        if (std::fmod(t, 3.0) < 0.05) LumoAudio::playVoice(kVoices[static_cast<int>(t / 3.0) % 5]);
    }));
    const double effects = lufs(record(6, [](double t) {
        if (std::fmod(t, 1.0) < 0.05) LumoAudio::playEffect(kEffects[static_cast<int>(t) % 6]);
    }));
    std::printf("theme %.1f LUFS, voices %.1f LUFS, effects %.1f LUFS in the output mix\n", theme, voices, effects);
    EXPECT_GT(voices - theme, 4.0);
    EXPECT_GT(effects - theme, 4.0);

    LumoAudio::playMainTheme();
    const std::vector<float> busy = record(60, [](double t) {
        const int tenth = static_cast<int>(std::lround(t * 10));
        if (tenth % 7 == 0) LumoAudio::playEffect(kEffects[(tenth / 7) % 6]);
        if (tenth % 30 == 0) LumoAudio::playVoice(kVoices[(tenth / 30) % 5]);
    });
    ASSERT_GT(busy.size(), 44100u * 2 * 59);
    float peak = 0;
    int full = 0;
    for (float s : busy) {
        peak = std::max(peak, std::abs(s));
        full += std::abs(s) >= 32767.0f / 32768.0f;
    }
    const synth::Loudness loudness = synth::measureLoudness(busy, 2);
    std::printf("a busy minute: %.1f LUFS, sample peak %.2f dBFS, true peak %.2f dBTP\n", loudness.integratedLufs,
                synth::toDb(peak), loudness.truePeakDb);
    EXPECT_LE(peak, engine::Mixer::kCeiling + 1.0f / 32768.0f);
    EXPECT_EQ(full, 0);
}

}  // namespace
