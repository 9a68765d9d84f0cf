// Ogg Vorbis decoding for the audio player: whole files from memory into the mixer's format.
//
// Input is the complete file as bytes (read through the file service, so encrypted assets work);
// output is float stereo at 44100 Hz, interleaved (mono is doubled, other rates are resampled
// linearly, more than two channels keep the front left and right). Damaged or implausible input
// (not Vorbis, longer than 30 minutes) answers std::nullopt with one log line. Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

// A decoded sound in the mixer's format.
struct Pcm {
    static constexpr int kRate = 44100;
    std::vector<float> samples;  // left, right, left, right, ...
    size_t frames() const { return samples.size() / 2; }
    double seconds() const { return static_cast<double>(frames()) / kRate; }
};

std::optional<Pcm> decodeOgg(std::span<const uint8_t> file, std::string_view nameForLog);
// The length in seconds from the stream headers, without decoding.
std::optional<double> oggDuration(std::span<const uint8_t> file, std::string_view nameForLog);

}  // namespace engine
