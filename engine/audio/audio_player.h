// The audio player: every sound the app makes (music, effects, voices) goes through it.
//
// play() hands out an integer id per playing sound (-1 = could not play: missing or damaged file, or
// the limit of simultaneous sounds reached); ids are never reused in a run, and calls with an unknown
// or finished id do nothing. Sounds are Ogg Vorbis files read through the file service and cached by
// path: a short one decoded once, whole; a long one (music, the song: over kWholeSoundBytes decoded) as
// its file, from which each voice playing it streams through a small ring of decoded frames that the
// decoding worker keeps filled (the audio thread only copies from it). Gains are 0..1, times and lengths in seconds.
// Call everything on the main thread; finish callbacks run there too, from update(), which the director calls once per
// frame.
//
// One deterministic mixer (float, 44100 Hz stereo, clamped) feeds every output. With an audio device
// SDL pulls from it on its own thread and update() only delivers finish callbacks. Headless, or when no
// device can be opened (one log line, then silence), the null backend mixes exactly dt seconds in each
// update(dt) and fires the finish callbacks of that stretch in the same call, so a headless run hears
// and finishes everything on the same frame every time; what it mixed can be kept and saved as WAV.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioPlayer {
public:
    enum class Output { Auto, Device, Null };  // Auto: the device when one opens, else null
    enum class State { Invalid, Playing, Paused };
    using FinishCallback = std::function<void(int id, const std::string& path)>;
    struct HistoryEntry {
        enum class Event { Play, Stop, Finish };
        Event event;
        std::string path;
        int id;
        double time;  // the player's clock: the sum of update() steps so far
    };

    // The process-wide player (created with Output::Auto on first use).
    static AudioPlayer& get();
    // Replaces the process-wide player by a fresh one (tests, the headless driver).
    static void reset(Output output);

    explicit AudioPlayer(Output output = Output::Auto);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    int play(const std::string& path, bool loop = false, float volume = 1.0f);
    void stop(int id);
    void pause(int id);
    void resume(int id);
    void stopAll();
    // Pauses every playing sound; resumeAll resumes exactly those (not sounds paused one by one).
    void pauseAll();
    void resumeAll();
    void setVolume(int id, float volume);
    float volume(int id) const;  // 0 for an unknown id
    State state(int id) const;
    double currentTime(int id) const;
    // Called once on the main thread when the sound plays to its end (not when stopped; never for loops).
    void setFinishCallback(int id, FinishCallback callback);

    // Decodes a file into the cache ahead of playing it.
    [[nodiscard]] bool preload(const std::string& path);
    void uncache(const std::string& path);
    // Cached sounds are kept for the next play up to this much sound in all (default 180 s; a streamed
    // sound's file counts as the decoded sound of its size); past it the least recently played ones
    // that nothing plays are let go.
    void setCacheLimit(double seconds);
    size_t cachedSounds() const;
    // Short sounds still being decoded whole on the worker (the cache keeps those while the worker
    // holds them); streams being played do not count.
    size_t decoding() const;
    void uncacheAll();
    // Length of a sound file in seconds, or -1 when it cannot be read.
    double duration(const std::string& path);

    void setMaxStreams(int count);
    int maxStreams() const;
    // Stops everything, drops the cache and closes the device; a later play() opens it again.
    void end();

    // Once per frame on the main thread; dt in seconds.
    void update(double dt);

    bool usesDevice() const;
    double clock() const;
    const std::vector<HistoryEntry>& history() const;
    void clearHistory();

    // Keeps everything mixed from now on (16-bit stereo, 44100 Hz) until recording is switched off.
    void setRecording(bool on);
    double recordedSeconds() const;
    [[nodiscard]] bool writeRecording(const std::string& path) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
