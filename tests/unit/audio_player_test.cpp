/*
 * Checks playback, mixing, decoding and streaming with synthesised sine tones, mostly to the exact
 * frame or sample. The fixture's player has no device, so sound advances only when a test calls
 * update, and times can be predicted from the tone's length. Where the mix itself matters, it is
 * recorded, written as a WAV, read back through SDL and compared with the same sound decoded
 * whole. The mixer and the stream are also driven directly, without a player. The tests on a
 * device run in real time on another thread, so they wait for a condition instead of counting
 * frames.
 */
#include "engine/audio/audio_player.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <thread>

#include "engine/audio/mixer.h"
#include "engine/audio/ogg_decoder.h"
#include "engine/audio/sound_buffer.h"
#include "engine/base/log.h"
#include "engine/platform/file_service.h"
#include "tests/unit/ogg_sine.h"
#include "tests/unit/test_support.h"

namespace {
using engine::AudioPlayer;
using Event = AudioPlayer::HistoryEntry::Event;
// One frame is exactly 735 samples per channel at 44100 Hz, which is why whole frames can be
// checked sample by sample.
constexpr double kFrame = 1.0 / 60.0;

class AudioPlayerTest : public ::testing::Test {
protected:
    // Writes a sine tone file once per length and answers its path.
    std::string tone(double seconds, float amplitude = 0.5f, long rate = 44100, int channels = 2) {
        // The name carries every parameter, so equal tones share one file and, with it, one path
        // in the player's cache. Lengths are told apart to a millisecond and amplitudes to a
        // hundredth.
        char name[64];
        std::snprintf(name, sizeof name, "tone_%.3f_%.2f_%ld_%d.ogg", seconds, amplitude, rate, channels);
        std::string path = dir / name;
        if (!engine::FileService::get().exists(path)) {
            EXPECT_TRUE(engine::FileService::get().writeBytes(
                path, testing_support::encodeSineOgg(seconds, 440, amplitude, rate, channels)));
        }
        return path;
    }
    // Steps whole frames; answers the frame (1-based) in which id's finish callback ran, or 0.
    int framesUntilFinish(int id, int maxFrames) {
        // The callback reads the loop's counter by reference, so it notes the frame whose update
        // is running. Counting from 1 leaves 0 free to mean that the sound did not finish in time.
        int finishedAt = 0, frame = 0;
        player.setFinishCallback(id, [&](int, const std::string&) { finishedAt = frame; });
        for (frame = 1; frame <= maxFrames && !finishedAt; ++frame) player.update(kFrame);
        return finishedAt;
    }

    // Declared before the player, so it is destroyed after it, and the files outlive whatever the
    // player still does with them.
    testing_support::TempDir dir;
    AudioPlayer player{AudioPlayer::Output::Null};
};

TEST_F(AudioPlayerTest, FinishCallbackRunsOnTheFrameThatPlaysTheLastSample) {
    struct Case {
        double seconds;
        int frame;
    };
    // An end inside a frame counts for that frame: 0.51 s is 30.6 frames and finishes on 31, while
    // exactly 0.5 s finishes on 30 and not one later.
    for (Case c : {Case{0.5, 30}, Case{0.51, 31}, Case{1.0, 60}, Case{0.01, 1}}) {
        std::string path = tone(c.seconds);
        EXPECT_NEAR(player.duration(path), c.seconds, 1e-9);
        int id = player.play(path);
        ASSERT_GE(id, 0);
        EXPECT_EQ(framesUntilFinish(id, 200), c.frame) << c.seconds;
        // The id is already invalid once the update that ran the callback has returned.
        EXPECT_EQ(player.state(id), AudioPlayer::State::Invalid);
    }
}

TEST_F(AudioPlayerTest, PauseFreezesProgressAndResumeContinuesFromThere) {
    int id = player.play(tone(1.0));
    for (int i = 0; i < 12; ++i) player.update(kFrame);
    player.pause(id);
    EXPECT_EQ(player.state(id), AudioPlayer::State::Paused);
    double at = player.currentTime(id);
    // Twelve frames of 1/60 s are 0.2 s.
    EXPECT_NEAR(at, 0.2, 1e-9);
    for (int i = 0; i < 100; ++i) player.update(kFrame);
    EXPECT_EQ(player.currentTime(id), at);
    player.resume(id);
    EXPECT_EQ(framesUntilFinish(id, 200), 48);  // the remaining 0.8 s
}

// The sound paused by hand before pauseAll must still be paused after resumeAll, so the player has
// to remember which pauses were its own.
TEST_F(AudioPlayerTest, PauseAllResumesOnlyWhatItPausedAndStopAllSilencesEverything) {
    int a = player.play(tone(1.0)), b = player.play(tone(1.0), true), c = player.play(tone(0.5));
    player.pause(c);
    player.pauseAll();
    player.resumeAll();
    EXPECT_EQ(player.state(a), AudioPlayer::State::Playing);
    EXPECT_EQ(player.state(b), AudioPlayer::State::Playing);
    EXPECT_EQ(player.state(c), AudioPlayer::State::Paused);

    int callbacks = 0;
    for (int id : {a, b, c}) player.setFinishCallback(id, [&](int, const std::string&) { ++callbacks; });
    player.stopAll();
    // Two seconds, longer than any of the three sounds had left: a stopped sound does not report a
    // finish, not even late.
    for (int i = 0; i < 120; ++i) player.update(kFrame);
    EXPECT_EQ(callbacks, 0);
    for (int id : {a, b, c}) EXPECT_EQ(player.state(id), AudioPlayer::State::Invalid);
    // Stopping all must leave one entry per sound in the history, including the one that was
    // paused.
    int stops = 0;
    for (const auto& e : player.history()) stops += e.event == Event::Stop;
    EXPECT_EQ(stops, 3);
}

TEST_F(AudioPlayerTest, TheLimitOfSimultaneousSoundsRefusesExtraOnesUntilOneEnds) {
    player.setMaxStreams(3);
    std::string path = tone(0.5);
    int ids[3];
    for (int& id : ids) {
        id = player.play(path);
        EXPECT_GE(id, 0);
    }
    EXPECT_EQ(player.play(path), -1);
    // Stopping frees the place at once; no update is needed before the next play.
    player.stop(ids[0]);
    int fourth = player.play(path);
    EXPECT_GE(fourth, 0);
    EXPECT_NE(fourth, ids[0]);  // ids are not reused
    EXPECT_EQ(player.play(path), -1);
    for (int i = 0; i < 30; ++i) player.update(kFrame);  // all three end
    EXPECT_GE(player.play(path), 0);
}

// The limit is counted in seconds of sound, and the three tones last one second each. The first is
// the oldest by start but keeps looping, so the second has to go.
TEST_F(AudioPlayerTest, TheCacheLetsTheLeastRecentlyPlayedSoundsGoButNeverAPlayingOne) {
    player.setCacheLimit(2.5);
    // Different amplitudes make different files, so these are three cache entries and not one
    // played three times.
    const std::string a = tone(1.0), b = tone(1.0, 0.4f), c = tone(1.0, 0.3f);
    const int looping = player.play(a, true);  // held by its voice the whole time
    for (int i = 0; i < 90; ++i) player.update(kFrame);
    player.play(b);
    for (int i = 0; i < 90; ++i) player.update(kFrame);  // b has ended
    // The worker lets go of a sound just after its last piece is mixable; wait for that.
    for (int i = 0; i < 5000 && player.decoding() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    player.play(c);  // 3 s cached: b goes, a plays on
    EXPECT_EQ(player.cachedSounds(), 2u);
    EXPECT_EQ(player.state(looping), AudioPlayer::State::Playing);
    // Even with no room allowed, the looping sound must stay, because its voice still reads from
    // it.
    player.setCacheLimit(0);  // nothing that plays is let go
    EXPECT_GE(player.cachedSounds(), 1u);
    for (int i = 0; i < 30; ++i) player.update(kFrame);
    EXPECT_EQ(player.state(looping), AudioPlayer::State::Playing);
    EXPECT_GE(player.play(b), 0) << "a sound let go plays again from its file";
}

TEST_F(AudioPlayerTest, ALoopingSoundWrapsAroundAndNeverFinishes) {
    int id = player.play(tone(0.25), true, 0.8f);
    bool finished = false;
    player.setFinishCallback(id, [&](int, const std::string&) { finished = true; });
    for (int i = 0; i < 66; ++i) player.update(kFrame);  // 1.1 s
    EXPECT_EQ(player.state(id), AudioPlayer::State::Playing);
    // 1.1 s into a loop of 0.25 s is four whole passes and 0.1 s; the position is told within the
    // pass, not since the start.
    EXPECT_NEAR(player.currentTime(id), 0.1, 1e-9);
    EXPECT_FALSE(finished);
    EXPECT_FLOAT_EQ(player.volume(id), 0.8f);
}

// Reads a 16-bit stereo WAV with SDL (an independent reader) into samples.
std::vector<int16_t> loadWav(const std::string& path, SDL_AudioSpec& format) {
    // SDL allocates the buffer and gives its length in bytes, so the count of 16-bit samples is
    // half of it. On failure the result is empty, and the callers' size checks catch that.
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &format, &buffer, &length)) return {};
    std::vector<int16_t> samples(length / 2);
    std::memcpy(samples.data(), buffer, length);
    SDL_FreeWAV(buffer);
    return samples;
}

// Takes the half-open range [from, to) of interleaved samples, both channels counted; to must be
// greater than from.
double rms(const std::vector<int16_t>& s, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += (s[i] / 32767.0) * (s[i] / 32767.0);
    return std::sqrt(sum / static_cast<double>(to - from));
}

// The recording runs for 1.5 s although the tone lasts 1 s, so it must hold 66150 frames, the last
// third of them silent.
TEST_F(AudioPlayerTest, TheRecordedMixHasTheExpectedLengthAndLevel) {
    player.setRecording(true);
    player.play(tone(1.0, 0.5f), false, 0.8f);
    for (int i = 0; i < 90; ++i) player.update(kFrame);
    EXPECT_DOUBLE_EQ(player.recordedSeconds(), 1.5);
    ASSERT_TRUE(player.writeRecording(dir / "mix.wav"));

    SDL_AudioSpec format{};
    auto samples = loadWav(dir / "mix.wav", format);
    EXPECT_EQ(format.freq, 44100);
    EXPECT_EQ(format.channels, 2);
    ASSERT_EQ(samples.size(), 66150u * 2);
    // The level of a sine is its peak over the square root of 2: 0.4 gives about 0.283. The range
    // is the first second, two samples per frame.
    EXPECT_NEAR(rms(samples, 0, 44100 * 2), 0.4 / std::sqrt(2.0), 0.01);  // 0.5 at gain 0.8
    int peak = 0, tail = 0;
    for (size_t i = 0; i < 44100 * 2; ++i) peak = std::max(peak, std::abs(int(samples[i])));
    for (size_t i = 44100 * 2; i < samples.size(); ++i) tail = std::max(tail, std::abs(int(samples[i])));
    EXPECT_NEAR(peak / 32767.0, 0.4, 0.03);
    EXPECT_EQ(tail, 0);
}

TEST_F(AudioPlayerTest, ALoudMixIsLimitedUnderTheCeilingNeverClippedOrWrapped) {
    player.setRecording(true);
    for (int i = 0; i < 4; ++i) player.play(tone(0.5, 0.9f));  // 3.6 times full scale together
    for (int i = 0; i < 30; ++i) player.update(kFrame);
    ASSERT_TRUE(player.writeRecording(dir / "loud.wav"));
    SDL_AudioSpec format{};
    auto samples = loadWav(dir / "loud.wav", format);
    ASSERT_EQ(samples.size(), 22050u * 2);
    const int ceiling = int(std::lround(engine::Mixer::kCeiling * 32767.0f));
    int peak = 0;
    // Looks at the left channel only and starts at 1 because each sample is compared with the one
    // before. A full-scale 440 Hz sine moves by about 2050 per sample, far below the 20000
    // allowed.
    for (size_t i = 1; i < samples.size() / 2; ++i) {
        int16_t s = samples[i * 2], prev = samples[(i - 1) * 2];
        peak = std::max(peak, std::abs(int(s)));
        EXPECT_LT(std::abs(int(s) - int(prev)), 20000) << i;  // a wrap would jump from + to - full scale
    }
    EXPECT_LE(peak, ceiling + 1);
    EXPECT_GT(peak, ceiling * 9 / 10);  // limited, not turned down for good
    // The tone keeps its shape: a limited sine, not a square wave pinned at the rails.
    int nearPeak = 0;
    // Leaves out the first 0.1 s, where the limiter may still be settling. A pure sine spends
    // about 13 percent of its time above 98 percent of its peak, so the bound of a fifth passes a
    // sine and fails a flattened wave.
    for (size_t i = 4410; i < samples.size() / 2; ++i) nearPeak += std::abs(int(samples[i * 2])) > ceiling * 98 / 100;
    EXPECT_LT(nearPeak, int(samples.size() / 2) / 5);
}

// Half a second must stay 30 frames whatever the file's rate. Played without conversion, the 22050
// Hz tone would end after 15 frames and the 48000 Hz one after 33.
TEST_F(AudioPlayerTest, OtherRatesAndMonoArePlayedAtTheirRealLength) {
    for (auto [rate, channels] : {std::pair{22050L, 1}, std::pair{48000L, 2}}) {
        int id = player.play(tone(0.5, 0.5f, rate, channels));
        ASSERT_GE(id, 0);
        EXPECT_EQ(framesUntilFinish(id, 100), 30) << rate;
    }
}

TEST_F(AudioPlayerTest, MissingOrDamagedFilesGiveMinusOneAndALogLine) {
    ASSERT_TRUE(engine::FileService::get().writeText(dir / "junk.ogg", std::string(5000, 'j')));
    // A real file with its last quarter cut away, unlike the junk file, which has no sound in it
    // at all.
    std::vector<uint8_t> truncated = testing_support::encodeSineOgg(3.0, 440, 0.5f);
    truncated.resize(truncated.size() * 3 / 4);
    ASSERT_TRUE(engine::FileService::get().writeBytes(dir / "half.ogg", truncated));
    engine::logging::startCapture();
    engine::logging::clearCaptured();
    EXPECT_EQ(player.play(dir / "missing.ogg"), -1);
    EXPECT_EQ(player.play(dir / "junk.ogg"), -1);
    EXPECT_EQ(player.duration(dir / "junk.ogg"), -1);
    EXPECT_FALSE(player.preload(dir / "missing.ogg"));
    // Four failed calls, four lines: asking twice about the same damaged file is reported twice.
    EXPECT_EQ(engine::logging::captured().size(), 4u);
    engine::logging::stopCapture();
    // A cut-off download plays what could be decoded, and ends.
    int half = player.play(dir / "half.ogg");
    ASSERT_GE(half, 0);
    int frames = framesUntilFinish(half, 200);
    // Where exactly the sound breaks off depends on the encoding, so the bounds are loose: more
    // than half a second, less than the full three.
    EXPECT_GT(frames, 30);
    EXPECT_LT(frames, 180);
    // Ids that belong to no sound, including the -1 that a refused play returns, may be handed
    // back to the player.
    player.stop(-1);
    player.pause(12345);
    EXPECT_EQ(player.state(-1), AudioPlayer::State::Invalid);
}

TEST_F(AudioPlayerTest, SoundsAreReadThroughTheInstalledFileService) {
    // Knows one name and answers nothing for others. No such file is on disk, so the sound can
    // only come from here.
    struct InMemory : engine::FileService {
        std::optional<std::vector<uint8_t>> readBytes(const std::string& name) override {
            if (name == "sfx/touch.ogg") return testing_support::encodeSineOgg(0.2, 880, 0.3f);
            return std::nullopt;
        }
    };
    engine::FileService::install(std::make_unique<InMemory>());
    int id = player.play("sfx/touch.ogg");
    EXPECT_NEAR(player.duration("sfx/touch.ogg"), 0.2, 1e-9);
    // The ordinary service is put back before the first assertion that could leave the test, so
    // later tests get it in any case. The sound plays on to its end at 12 frames without the
    // service it was read from.
    engine::FileService::install(std::make_unique<engine::FileService>());
    ASSERT_GE(id, 0);
    EXPECT_EQ(framesUntilFinish(id, 100), 12);
}

// The times follow the updates: the first sound starts at 0, the loop after 6 frames at 0.1, the
// first ends at 0.5, and the loop is stopped after 36 frames at 0.6. The loop, though wrapping,
// adds no finish.
TEST_F(AudioPlayerTest, HistoryRecordsPlaysStopsAndFinishesOnTheEngineClock) {
    std::string shortTone = tone(0.5), longTone = tone(1.0);
    int a = player.play(shortTone);
    for (int i = 0; i < 6; ++i) player.update(kFrame);
    int b = player.play(longTone, true);
    for (int i = 0; i < 30; ++i) player.update(kFrame);
    player.stop(b);
    const auto& h = player.history();
    ASSERT_EQ(h.size(), 4u);
    EXPECT_EQ(h[0].event, Event::Play);
    EXPECT_EQ(h[0].id, a);
    EXPECT_EQ(h[0].path, shortTone);
    EXPECT_EQ(h[0].time, 0.0);
    EXPECT_EQ(h[1].event, Event::Play);
    EXPECT_NEAR(h[1].time, 0.1, 1e-9);
    EXPECT_EQ(h[2].event, Event::Finish);
    EXPECT_EQ(h[2].id, a);
    EXPECT_NEAR(h[2].time, 0.5, 1e-9);
    EXPECT_EQ(h[3].event, Event::Stop);
    EXPECT_EQ(h[3].id, b);
    EXPECT_NEAR(h[3].time, 0.6, 1e-9);
}

TEST_F(AudioPlayerTest, SixtyFramesMixExactlyOneSecond) {
    player.setRecording(true);
    for (int i = 0; i < 60; ++i) player.update(kFrame);
    // These are 224.91 and 216.09 samples. Cutting each down alone would give 440; with the
    // fraction kept they make 441, exactly 0.01 s.
    player.update(0.0051);  // fractions carry over
    player.update(0.0049);
    EXPECT_DOUBLE_EQ(player.recordedSeconds(), 1.01);
}

// Ending the player drops its sounds and its voices but does not use it up: the same file loads
// and plays to its normal length afterwards.
TEST_F(AudioPlayerTest, EndStopsEverythingAndThePlayerCanPlayAgain) {
    std::string path = tone(0.5);
    ASSERT_TRUE(player.preload(path));
    int id = player.play(path);
    player.end();
    EXPECT_EQ(player.state(id), AudioPlayer::State::Invalid);
    int again = player.play(path);
    EXPECT_GE(again, 0);
    EXPECT_EQ(framesUntilFinish(again, 100), 30);
}

TEST(AudioPlayerInstance, ResetGivesAFreshHeadlessPlayer) {
    AudioPlayer::reset(AudioPlayer::Output::Null);
    EXPECT_FALSE(AudioPlayer::get().usesDevice());
    EXPECT_EQ(AudioPlayer::get().clock(), 0.0);
    // Moves the clock off zero, so the zero read after the next reset can only come from a new
    // player.
    AudioPlayer::get().update(0.5);
    AudioPlayer::reset(AudioPlayer::Output::Null);
    EXPECT_EQ(AudioPlayer::get().clock(), 0.0);
}

}  // namespace

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string, because the pointer from getenv may not survive
        // the setenv that follows.
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value, 1);
    }
    // A variable that did not exist before is removed rather than set to empty, since the two are
    // not the same to a reader.
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // A copy would restore the old value twice, the first time while the other object is still in
    // use.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(AudioPlayerDevice, WithoutADeviceItFallsBackToTheNullBackendWithOneLogLine) {
    // Must stand before the player is built, because the player picks its output in its
    // constructor.
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    engine::logging::startCapture();
    engine::logging::clearCaptured();
    AudioPlayer player(AudioPlayer::Output::Auto);
    engine::logging::stopCapture();
    EXPECT_FALSE(player.usesDevice());
    auto lines = engine::logging::captured();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find("no audio device"), std::string::npos);

    testing_support::TempDir dir;
    ASSERT_TRUE(engine::FileService::get().writeBytes(dir / "t.ogg", testing_support::encodeSineOgg(0.5, 440, 0.5f)));
    int id = player.play(dir / "t.ogg");
    int frames = 0;
    bool done = false;
    player.setFinishCallback(id, [&](int, const std::string&) { done = true; });
    // The count bounds the loop, so a sound that does not finish fails the check below instead of
    // hanging the test.
    while (!done && frames < 100) {
        player.update(kFrame);
        ++frames;
    }
    EXPECT_EQ(frames, 30);  // the engine clock drives it, as headless
}

TEST(AudioPlayerDevice, ADevicePullsOnItsOwnThreadAndFinishesArriveInUpdate) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");  // SDL's silent device, pulled in real time
    AudioPlayer player(AudioPlayer::Output::Device);
    if (!player.usesDevice()) GTEST_SKIP() << "SDL has no dummy audio driver here";
    testing_support::TempDir dir;
    ASSERT_TRUE(engine::FileService::get().writeBytes(dir / "t.ogg", testing_support::encodeSineOgg(0.2, 440, 0.5f)));
    int id = player.play(dir / "t.ogg");
    ASSERT_GE(id, 0);
    const auto mainThread = std::this_thread::get_id();
    // A default id belongs to no thread, so it doubles as the sign that the callback has not run
    // yet.
    std::thread::id calledOn;
    player.setFinishCallback(id, [&](int, const std::string&) { calledOn = std::this_thread::get_id(); });
    EXPECT_TRUE(testing_support::drainUntil([&] {
        // Passes no time of its own: the device moves the sound on, and update only delivers the
        // finish that is waiting. That is how the callback ends up on the caller's thread.
        player.update(0);
        return calledOn != std::thread::id();
    }));
    EXPECT_EQ(calledOn, mainThread);
    EXPECT_EQ(player.state(id), AudioPlayer::State::Invalid);
}

TEST(AudioPlayerDevice, AStreamPlaysOnTheDeviceThreadPastManyRingsWhileTheWorkerRefillsIt) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    AudioPlayer player(AudioPlayer::Output::Device);
    if (!player.usesDevice()) GTEST_SKIP() << "SDL has no dummy audio driver here";
    testing_support::TempDir dir;
    ASSERT_TRUE(
        engine::FileService::get().writeBytes(dir / "long.ogg", testing_support::encodeSineOgg(12.5, 440, 0.5f)));
    const int id = player.play(dir / "long.ogg", true);
    ASSERT_GE(id, 0);
    // Three rings' worth: the ring asked the worker for more from the device thread, again and again.
    EXPECT_TRUE(testing_support::drainUntil([&] { return player.currentTime(id) > 1.2; }));
    player.pause(id);
    const double at = player.currentTime(id);
    // The device keeps pulling during this wait, so a voice that was not really held would have
    // moved on.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(player.currentTime(id), at);
    EXPECT_EQ(player.state(id), AudioPlayer::State::Paused);
    player.stop(id);
}

}  // namespace

TEST_F(AudioPlayerTest, ALongSoundDecodedWhileItPlaysMixesExactlyLikeTheWholeDecodedSound) {
    // Long enough to take the decoding worker many slices; the headless mix waits for it frame by frame.
    std::string path = tone(12.0, 0.5f);
    // The reference is decoded in one go, apart from the player, and compared with the recording
    // sample by sample.
    auto bytes = engine::FileService::get().readBytes(path);
    ASSERT_TRUE(bytes);
    auto whole = engine::decodeOgg(*bytes, path);
    ASSERT_TRUE(whole);
    player.setRecording(true);
    int id = player.play(path);
    ASSERT_GE(id, 0);
    EXPECT_NEAR(player.duration(path), 12.0, 1e-9);
    // 720 frames of 735 samples are the 529200 of 12 s, so the recording has neither a gap nor
    // silence at its end.
    EXPECT_EQ(framesUntilFinish(id, 800), 720);
    ASSERT_TRUE(player.writeRecording(dir / "long.wav"));
    SDL_AudioSpec format{};
    auto samples = loadWav(dir / "long.wav", format);
    ASSERT_EQ(samples.size(), whole->samples.size());
    size_t differing = 0;
    for (size_t i = 0; i < samples.size(); ++i)
        differing += samples[i] != int16_t(std::lround(std::clamp(whole->samples[i], -1.0f, 1.0f) * 32767.0f));
    EXPECT_EQ(differing, 0u);
}

// Publishes a 300-frame sound in two parts and mixes 160 frames at a time: the voice plays 100,
// then 160, then the last 40, and ends only after the buffer is marked finished.
TEST(Mixer, AVoiceThatCatchesUpWithItsDecoderHoldsStillAndEndsOnlyWhenTheSoundIsDone) {
    auto sound = std::make_shared<engine::SoundBuffer>(300);
    float* samples = sound->writable(0);
    // All 300 frames must lie in one run, because the loop below writes them through a single
    // pointer.
    ASSERT_GE(sound->runFrom(0), 300u);
    for (int i = 0; i < 600; ++i) samples[i] = 0.25f;
    // The number is the total decoded so far, not an addition: the later call passes 300, not 200.
    sound->publish(100);
    engine::Mixer mixer;  // as the device thread uses it: never waiting
    mixer.add(7, sound, false, 1.0f);
    std::vector<float> out(2 * 160);
    std::vector<int> finished;
    mixer.mix(out, finished);
    EXPECT_EQ(out[2 * 99], 0.25f);
    EXPECT_EQ(out[2 * 100], 0.0f);  // silent past what is decoded
    EXPECT_NEAR(mixer.position(7), 100.0 / 44100, 1e-12);
    sound->publish(300);
    mixer.mix(out, finished);
    // This is frame 259 of the sound. Had the voice kept running while it was starved, it would be
    // past frame 300 here and silent.
    EXPECT_EQ(out[2 * 159], 0.25f);  // went on from frame 100, not from where the clock is
    EXPECT_TRUE(finished.empty());
    mixer.mix(out, finished);  // all 300 frames played, but more might still come
    EXPECT_TRUE(finished.empty());
    // Until now the mixer cannot tell a slow decoder from the end of the sound; this is what lets
    // the next mix report the finish.
    sound->finish();
    mixer.mix(out, finished);
    EXPECT_EQ(finished, std::vector<int>{7});
    EXPECT_FALSE(mixer.contains(7));
}

TEST(SoundStream, ARingPlaysExactlyTheWholeDecodedSoundThroughEveryLoopPassAndKnowsWhereItIs) {
    struct Case {
        double seconds;
        long rate;
        int channels;
        size_t ring;  // frames, not dividing a pass, so the ring wraps mid-pass
        bool loop;
    };
    const Case cases[] = {
        {0.3, 44100, 2, 1000, true},
        {0.3, 22050, 1, 777, true},    // resampled while it streams
        {0.05, 44100, 2, 5000, true},  // passes shorter than the ring: one fill holds several
        {0.5, 48000, 2, 4096, false},  // ends, and says so on the frame of its last sample
    };
    // Smaller than the smallest ring, 777 frames, so a ring filled up beforehand holds enough for
    // a whole mix.
    constexpr size_t kChunk = 300;  // what the mixer takes at a time
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        const auto bytes = testing_support::encodeSineOgg(c.seconds, 440, 0.5f, c.rate, c.channels);
        const auto whole = engine::decodeOgg(bytes, "whole");
        ASSERT_TRUE(whole);
        const size_t total = whole->frames();
        engine::OggStream stream(bytes, "stream");
        ASSERT_TRUE(stream.streams() || stream.frames() > 0);
        auto ring = engine::SoundBuffer::ring(stream.frames(), c.ring, {});
        engine::Mixer mixer;
        mixer.add(1, ring, c.loop, 1.0f);
        std::vector<float> out(kChunk * 2);
        std::vector<int> finished;
        size_t played = 0, wrong = 0, misplaced = 0;
        while (played < 3 * total && finished.empty()) {
            // Fills until the stream adds nothing more, so the ring has run full or the sound has
            // ended. The mixer then does not run dry, and any difference is a real one.
            while (stream.fill(*ring, c.loop) == engine::OggStream::Fill::Added) {}
            mixer.mix(out, finished);
            // A sound that does not loop may end inside a chunk: the 22050 frames of the last case
            // leave 150 for the final mix, and only those are compared.
            const size_t n = c.loop ? kChunk : std::min(kChunk, total - played);
            for (size_t i = 0; i < n * 2; ++i)
                wrong += out[i] != whole->samples[((played + i / 2) % total) * 2 + i % 2];
            played += n;
            // The position is compared without tolerance and within the pass. Once the sound has
            // finished there is no voice left to ask.
            if (finished.empty()) misplaced += mixer.position(1) != double(played % total) / engine::Pcm::kRate;
        }
        EXPECT_EQ(wrong, 0u);
        EXPECT_EQ(misplaced, 0u);
        EXPECT_EQ(finished.empty(), c.loop);
        // A loop stops at the first whole chunk past three passes: for 13230 frames, 39690 is
        // rounded up to 39900.
        EXPECT_EQ(played, c.loop ? (3 * total + kChunk - 1) / kChunk * kChunk : total);
    }
}

TEST_F(AudioPlayerTest, AStreamedLoopPausesResumesAndTellsItsPositionToTheFrameWithoutCountingAsDecoding) {
    // 12.5 s decodes to more than a short sound may take whole: it streams.
    const std::string path = tone(12.5, 0.5f);
    auto bytes = engine::FileService::get().readBytes(path);
    ASSERT_TRUE(bytes);
    const auto whole = engine::decodeOgg(*bytes, path);
    ASSERT_TRUE(whole);
    const size_t total = whole->frames();
    player.setRecording(true);
    const int id = player.play(path, true, 1.0f);
    ASSERT_GE(id, 0);
    EXPECT_NEAR(player.duration(path), 12.5, 1e-9);
    for (int i = 0; i < 600; ++i) player.update(kFrame);  // 10 s
    EXPECT_EQ(player.decoding(), 0u) << "a playing stream is no sound waiting to be decoded";
    player.pause(id);
    for (int i = 0; i < 90; ++i) player.update(kFrame);
    // The pause came after 600 frames of 735 samples, and the 90 updates since then must not have
    // moved the position at all.
    EXPECT_EQ(player.currentTime(id), 441000.0 / engine::Pcm::kRate);
    player.resume(id);
    for (int i = 0; i < 900; ++i) player.update(kFrame);  // 15 s more: through the seam at 12.5 s
    // Counts only what was played, 10 s and 15 s, without the pause. That is two whole passes of
    // 12.5 s, so the expected position is 0, right on the seam.
    const size_t heard = 25 * 44100;
    EXPECT_EQ(player.currentTime(id), double(heard % total) / engine::Pcm::kRate);
    EXPECT_EQ(player.state(id), AudioPlayer::State::Playing);
    player.stop(id);

    ASSERT_TRUE(player.writeRecording(dir / "loop.wav"));
    SDL_AudioSpec format{};
    const auto samples = loadWav(dir / "loop.wav", format);
    // Recording goes on through the pause, so its 90 frames of 735 samples are in the file as
    // silence.
    ASSERT_EQ(samples.size(), (heard + 90 * 735) * 2);
    // Gives the 16-bit value a played frame must have, wrapping at the sound's length and clamping
    // and rounding the float sample before it is compared.
    auto expected = [&](size_t frame, size_t channel) {
        return int16_t(std::lround(std::clamp(whole->samples[(frame % total) * 2 + channel], -1.0f, 1.0f) * 32767.0f));
    };
    size_t differing = 0;
    for (size_t f = 0; f < heard + 90 * 735; ++f) {
        const bool paused = f >= 441000 && f < 441000 + 90 * 735;
        // Maps a place in the recording to a place in the sound: after the pause everything lies
        // 66150 frames later. Inside the pause the result is not used, as zero is expected there.
        const size_t at = f < 441000 ? f : f - 90 * 735;
        for (size_t ch = 0; ch < 2; ++ch) differing += samples[f * 2 + ch] != (paused ? 0 : expected(at, ch));
    }
    EXPECT_EQ(differing, 0u);
}
