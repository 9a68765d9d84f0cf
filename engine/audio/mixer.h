// The deterministic mixer behind every audio output (the SDL device and the null backend alike).
//
// Voices are decoded sounds (float stereo, 44100 Hz) with a gain 0..1, a loop flag and a paused flag.
// mix() adds them up in the order they were added and clamps the sum to -1..1, so equal input gives
// equal output on every run and loud mixes saturate instead of wrapping. Not thread-safe: the audio
// player guards it with its own mutex.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/audio/ogg_decoder.h"

namespace engine {

class Mixer {
public:
    void add(int id, std::shared_ptr<const Pcm> sound, bool loop, float gain);
    bool remove(int id);
    void clear() { voices_.clear(); }
    bool contains(int id) const { return find(id) != nullptr; }
    size_t voiceCount() const { return voices_.size(); }
    std::vector<int> ids() const;

    void setPaused(int id, bool paused);
    bool paused(int id) const;
    void setGain(int id, float gain);
    float gain(int id) const;
    // Seconds played of the voice (within the current loop pass).
    double position(int id) const;

    // Overwrites out (interleaved stereo, out.size() / 2 frames) with the mix. Voices that play their
    // last sample here are removed and their ids appended to finished, in voice order.
    void mix(std::span<float> out, std::vector<int>& finished);

private:
    struct Voice {
        int id;
        std::shared_ptr<const Pcm> sound;
        size_t pos = 0;  // next frame
        float gain = 1;
        bool loop = false;
        bool paused = false;
    };
    Voice* find(int id);
    const Voice* find(int id) const;

    std::vector<Voice> voices_;
};

}  // namespace engine
