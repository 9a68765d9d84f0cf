// The deterministic mixer behind every audio output (the SDL device and the null backend alike).
//
// Voices are decoded sounds (float stereo, 44100 Hz) with a gain 0..1, a loop flag and a paused flag.
// A sound may still be being decoded: a voice plays what is readable and, when it catches up with the
// decoder, waits (silent, its position held) until more comes; with waitForData set, mix() instead
// blocks until the frames it needs are decoded, so the output is the same as with whole sounds (the
// null backend, which must be reproducible). A streamed sound (a ring) belongs to its one voice: the
// voice tells it how far it played, and its loop passes come from the stream, one after the other.
// mix() adds them up in the order they were added, so equal input gives equal output on every run, and
// passes the sum through a limiter: where effects, voices and music together would rise above
// kCeiling (-1 dBFS) the whole mix is turned down at once and comes back smoothly, so a loud moment
// never clips and never wraps. Not thread-safe: the audio player guards it with its own mutex.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/audio/ogg_decoder.h"
#include "engine/audio/sound_buffer.h"

namespace engine {

class Mixer {
public:
    void add(int id, std::shared_ptr<const Pcm> sound, bool loop, float gain);
    void add(int id, std::shared_ptr<const SoundBuffer> sound, bool loop, float gain);
    void setWaitForData(bool wait) { waitForData_ = wait; }
    bool remove(int id);
    void clear() { voices_.clear(); }
    bool contains(int id) const { return find(id) != nullptr; }
    size_t voiceCount() const { return voices_.size(); }
    std::vector<int> ids() const;

    void setPaused(int id, bool paused);
    bool paused(int id) const;
    void setGain(int id, float gain);
    float gain(int id) const;
    // Seconds played of the voice (within the current loop pass), exact to the frame.
    double position(int id) const;

    // Overwrites out (interleaved stereo, out.size() / 2 frames) with the mix. Voices that play their
    // last sample here are removed and their ids appended to finished, in voice order.
    void mix(std::span<float> out, std::vector<int>& finished);

    static constexpr float kCeiling = 0.891f;  // -1 dBFS

private:
    void limit(std::span<float> out);
    struct Voice {
        int id;
        std::shared_ptr<const SoundBuffer> sound;
        size_t pos = 0;  // next frame
        float gain = 1;
        bool loop = false;
        bool paused = false;
    };
    Voice* find(int id);
    const Voice* find(int id) const;

    std::vector<Voice> voices_;
    bool waitForData_ = false;
    float limiterGain_ = 1.0f;
};

}  // namespace engine
