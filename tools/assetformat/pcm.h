// Sound data for the asset pipeline: PCM in memory, RIFF WAVE reading and writing, the tones the pipeline
// makes itself (marked stand-ins and the button-melody notes), and Ogg Vorbis encoding with libvorbisenc.
//
// Samples are float, interleaved, nominally -1..1; rates in Hz; durations in seconds. Pure functions;
// any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace assetformat {

struct Pcm {
    int sampleRate = 44100;
    int channels = 1;
    std::vector<float> samples;  // interleaved
    double seconds() const {
        return channels > 0 && sampleRate > 0 ? double(samples.size()) / channels / sampleRate : 0.0;
    }
};

// Integer PCM of 8, 16, 24 or 32 bits and 32-bit float, 1 to 8 channels. A data chunk whose stated size
// runs past the end of the file (as streamed writers leave it) is cut to what is there. nullopt and a
// reason in error for anything else.
std::optional<Pcm> readWav(std::span<const uint8_t> bytes, std::string* error = nullptr);
// 16-bit PCM.
std::vector<uint8_t> writeWav(const Pcm& pcm);

// A soft, clearly artificial stand-in: a falling two-note "bip-bop" repeated every 1.5 s, mono 22050 Hz.
Pcm makeStandinTone(double seconds);
// One plucked note (fundamental plus soft overtones, quick attack, gentle decay), mono 44100 Hz.
Pcm makeNote(double hertz, double seconds = 0.6);

using Comments = std::vector<std::pair<std::string, std::string>>;
// Variable-bitrate Ogg Vorbis at the given quality (-0.1 .. 1). Channels and rate as in the input.
std::optional<std::vector<uint8_t>> encodeVorbis(const Pcm& pcm, float quality, const Comments& comments,
                                                 std::string* error = nullptr);

}  // namespace assetformat
