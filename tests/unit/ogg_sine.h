// Test helper: a sine tone as an Ogg Vorbis file in memory (through the pipeline's encoder), so audio
// tests and benchmarks run on real Vorbis data of a known length and level.
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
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

// Writes a short quiet mono tone as `<dir>/<name>.ogg` (a stand-in for a sound file of the asset tree).
inline void writeSineOgg(const std::string& dir, const std::string& name, double seconds) {
    const std::filesystem::path path = std::filesystem::path(dir) / (name + ".ogg");
    std::filesystem::create_directories(path.parent_path());
    const auto bytes = encodeSineOgg(seconds, 440, 0.3f, 22050, 1);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace testing_support
