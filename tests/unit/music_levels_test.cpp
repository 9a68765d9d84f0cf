// Every piece of music as built (decoded from its Ogg file), the song too: at -16 LUFS within 1 LU, its
// true peak at most -1 dBTP, and each loop seamless: the jump from its last sample back to its first is no larger
// than the ordinary steps inside it, and it does not fall silent around the seam. The game themes last
// 30 to 60 seconds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/audio/ogg_decoder.h"
#include "tests/unit/test_support.h"
#include "tools/synth/loudness.h"
#include "tools/synth/synth.h"

namespace {

std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// RMS over `frames` frames of both channels from frame `from`, wrapping around the loop.
double loopRms(const engine::Pcm& pcm, long from, long frames) {
    const auto total = static_cast<long>(pcm.frames());
    double sum = 0;
    for (long i = 0; i < frames; ++i) {
        const auto at = static_cast<size_t>(((from + i) % total + total) % total);
        sum += pcm.samples[2 * at] * pcm.samples[2 * at] + pcm.samples[2 * at + 1] * pcm.samples[2 * at + 1];
    }
    return std::sqrt(sum / (2.0 * static_cast<double>(frames)));
}

struct Music {
    const char* name;
    double shortest, longest;  // seconds
    bool loop = true;
};
constexpr Music kMusic[] = {
    {"sfx/uix/ux_music_theme", 20, 120},
    {"sfx/uix/ux_music_panel", 15, 120},
    {"sfx/uix/ux_music_gameplay", 30, 60},
    {"sfx/uix/ux_music_gameplay1", 30, 60},
    {"sfx/uix/ux_music_gameplay2", 30, 60},
    {"sfx/uix/ux_music_gameplay3", 30, 60},
    {"sfx/song8_semba_oldmcdonald", 55, 65, false},
};

TEST(MusicLevels, EveryPieceIsAtTheAppsLoudnessUnderTheCeilingAndLoopsWithoutASeam) {
    for (const Music& m : kMusic) {
        SCOPED_TRACE(m.name);
        const std::string path = testing_support::builtAssetDir() + "/" + m.name + ".ogg";
        if (!std::filesystem::exists(path)) GTEST_SKIP() << "assets not built: " << path;
        const auto pcm = engine::decodeOgg(readBytes(path), path);
        ASSERT_TRUE(pcm.has_value());
        EXPECT_GE(pcm->seconds(), m.shortest);
        EXPECT_LE(pcm->seconds(), m.longest);

        const synth::Loudness loudness = synth::measureLoudness(pcm->samples, 2, engine::Pcm::kRate);
        EXPECT_NEAR(loudness.integratedLufs, -16.0, 1.0);
        EXPECT_LE(loudness.truePeakDb, -1.0);

        if (!m.loop) continue;
        // The seam's jump against the steps inside: no more than the 99.9th percentile of them.
        std::vector<float> steps;
        steps.reserve(pcm->samples.size());
        for (size_t i = 2; i < pcm->samples.size(); ++i)
            steps.push_back(std::abs(pcm->samples[i] - pcm->samples[i - 2]));
        const size_t rank = steps.size() * 999 / 1000;
        std::nth_element(steps.begin(), steps.begin() + static_cast<long>(rank), steps.end());
        const float usual = steps[rank];
        const size_t last = pcm->samples.size() - 2;
        for (size_t c = 0; c < 2; ++c)
            EXPECT_LE(std::abs(pcm->samples[c] - pcm->samples[last + c]), usual) << "channel " << c;
        // No gap at the seam: the quarter second before the end and the one after the start both sound.
        const long window = engine::Pcm::kRate / 4;
        EXPECT_GT(synth::toDb(loopRms(*pcm, -window, window)), -40.0) << "before the seam";
        EXPECT_GT(synth::toDb(loopRms(*pcm, 0, window)), -40.0) << "after the seam";
    }
}

}  // namespace
