// Test helper: a sine tone as an Ogg Vorbis file in memory (through the pipeline's encoder), so audio
// tests and benchmarks run on real Vorbis data of a known length and level.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "tools/assetformat/pcm.h"

namespace testing_support {

inline std::vector<uint8_t> encodeSineOgg(double seconds, double frequency, float amplitude, long rate = 44100,
                                          int channels = 2) {
    assetformat::Pcm pcm;
    pcm.sampleRate = static_cast<int>(rate);
    pcm.channels = channels;
    const auto total = static_cast<size_t>(std::lround(seconds * static_cast<double>(rate)));
    pcm.samples.resize(total * static_cast<size_t>(channels));
    const double step = 2.0 * std::numbers::pi * frequency / static_cast<double>(rate);
    for (size_t i = 0; i < total; ++i) {
        auto v = static_cast<float>(amplitude * std::sin(step * static_cast<double>(i)));
        for (int c = 0; c < channels; ++c) pcm.samples[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] = v;
    }
    return assetformat::encodeVorbis(pcm, 0.4f, {}).value_or(std::vector<uint8_t>{});
}

}  // namespace testing_support
