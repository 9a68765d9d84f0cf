// Loudness as a listener hears it: integrated loudness after ITU-R BS.1770 (K-weighting, 400 ms
// blocks with 75 % overlap, the absolute gate at -70 LUFS and the relative gate 10 LU below), the true
// peak (the largest level between the samples, found by 4x oversampling), and levelling a sound to a
// loudness under a true-peak ceiling with a look-ahead limiter. Pure functions; any thread.
#pragma once

#include <span>
#include <vector>

#include "tools/synth/synth.h"

namespace synth {

struct Loudness {
    double integratedLufs = -200.0;  // -200: silence (every block under the absolute gate)
    double truePeakDb = -200.0;      // dBTP
};

// Samples are interleaved, `channels` 1 or 2 (both counted at weight 1), at `rate` Hz.
[[nodiscard]] Loudness measureLoudness(std::span<const float> samples, int channels, int rate = kSampleRate);

// Scales `audio` to `targetLufs` and limits what would then rise above `ceilingDb` true peak, smoothly
// (1.5 ms attack ahead of each peak, 60 ms release); a loop is limited around its seam as played
// again and again.
// Answers false, changing nothing, when the sound is too short or too quiet to have a loudness (under
// one 400 ms block above the gate).
bool levelLoudness(Audio& audio, double targetLufs, double ceilingDb, bool loop, int rate = kSampleRate);

// The gain of every frame that levelLoudness would apply (empty when it would change nothing), so the
// same levelling can be given to a part of the sound: a song's band without its lead.
[[nodiscard]] std::vector<float> loudnessGains(const Audio& audio, double targetLufs, double ceilingDb, bool loop,
                                               int rate = kSampleRate);
void applyGains(Audio& audio, std::span<const float> gains);

}  // namespace synth
