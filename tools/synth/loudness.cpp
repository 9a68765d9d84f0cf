/*
 * Measures how loud interleaved audio is and works out a gain per frame that brings it to a target
 * loudness under a peak ceiling. Loudness comes from filtered power averaged over overlapping
 * blocks and gated, peaks from an oversampled reading between the samples. The leveller runs both
 * measurements on its own copy, scaling and limiting in rounds while multiplying each round's
 * gains into one curve. The caller's audio changes only when that curve is applied. A loudness of
 * -200 stands for silence or too little sound, and callers test for it.
 */
#include "tools/synth/loudness.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>
#include <vector>

namespace synth {
namespace {

// Transposed direct form II: z1 and z2 carry the signal's past, so each channel needs its own
// copy. Brace lists give the five coefficients and leave the state at zero.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0, z2 = 0;
    double step(double x) {
        double y = b0 * x + z1;
        // z1 must be updated before z2, because it needs the z2 of the previous sample.
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The two K-weighting stages (a high shelf around 1.7 kHz, +4 dB, and a high pass at 38 Hz), from
// their analogue prototypes at any sample rate.
Biquad shelf(int rate) {
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    const double k = std::tan(std::numbers::pi * f0 / rate);
    // vh is the linear gain at the top of the shelf, about 1.585. At zero frequency numerator and
    // denominator both sum to 4k²/a0, so the lows pass at gain 1.
    const double vh = std::pow(10.0, gainDb / 20.0), vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

Biquad highPass(int rate) {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(std::numbers::pi * f0 / rate);
    const double a0 = 1.0 + k / q + k * k;
    // The numerator sums to zero, which removes any constant offset.
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

double integrated(std::span<const float> samples, int channels, int rate) {
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    std::vector<double> power(frames, 0.0);  // K-weighted square, summed over the channels
    for (int c = 0; c < channels; ++c) {
        Biquad a = shelf(rate), b = highPass(rate);
        for (size_t n = 0; n < frames; ++n) {
            double y = b.step(a.step(samples[n * static_cast<size_t>(channels) + static_cast<size_t>(c)]));
            power[n] += y * y;
        }
    }
    // At 44100 Hz a block is 17640 frames and the hop 4410, so neighbouring blocks share three
    // quarters of their frames.
    const size_t block = static_cast<size_t>(0.4 * rate), hop = block / 4;
    if (frames < block) return -200.0;
    // Running totals turn each block's power into one subtraction, however long the block is.
    std::vector<double> prefix(frames + 1, 0.0);
    for (size_t n = 0; n < frames; ++n) prefix[n + 1] = prefix[n] + power[n];
    std::vector<double> blocks;
    for (size_t start = 0; start + block <= frames; start += hop)
        blocks.push_back((prefix[start + block] - prefix[start]) / static_cast<double>(block));
    auto lufs = [](double z) { return z > 0 ? -0.691 + 10.0 * std::log10(z) : -200.0; };
    auto gatedMean = [&](double gate) {
        double sum = 0;
        size_t count = 0;
        for (double z : blocks)
            if (lufs(z) > gate) sum += z, ++count;
        return count ? sum / static_cast<double>(count) : 0.0;
    };
    // Gating takes two passes. With equally many blocks at -20 and -50, both pass -70 and average
    // about -23; the second gate is then -33, which drops the quiet ones and gives -20.
    const double absolute = gatedMean(-70.0);
    if (absolute <= 0) return -200.0;
    return lufs(gatedMean(lufs(absolute) - 10.0));
}

// The signal between the samples, 4x oversampled through a windowed sinc (48 taps per phase); calls
// `visit(frame, level)` with the largest magnitude of each frame's four points over all channels.
template <typename Visit>
void oversampledPeaks(std::span<const float> samples, int channels, bool loop, Visit visit) {
    constexpr int kPhases = 4, kHalf = 12;
    // Built once and shared by all calls: 24 taps for each phase, where phase p lies p/4 of a
    // frame after frame n.
    static const auto taps = [] {
        std::vector<double> t(kPhases * 2 * kHalf);
        for (int p = 0; p < kPhases; ++p)
            for (int i = -kHalf + 1; i <= kHalf; ++i) {
                double x = i - static_cast<double>(p) / kPhases;  // distance to the sample at offset i
                double sinc = x == 0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
                // The window would reach zero at a distance of 13, just past the furthest tap, so
                // no tap is wasted.
                double w = 0.5 + 0.5 * std::cos(std::numbers::pi * x / (kHalf + 1));
                t[static_cast<size_t>(p * 2 * kHalf + (i + kHalf - 1))] = sinc * w;
            }
        return t;
    }();
    const auto ch = static_cast<size_t>(channels);
    const auto frames = static_cast<long>(samples.size() / ch);
    for (long n = 0; n < frames; ++n) {
        const bool inside = n >= kHalf && n + kHalf < frames;  // no neighbour falls off either end
        double peak = 0;
        for (size_t c = 0; c < ch; ++c) {
            peak = std::max(peak, std::abs(static_cast<double>(samples[static_cast<size_t>(n) * ch + c])));
            // Phase 0 is the sample itself, already taken above.
            for (int p = 1; p < kPhases; ++p) {
                const double* t = &taps[static_cast<size_t>(p * 2 * kHalf)];
                double sum = 0;
                for (int i = -kHalf + 1; i <= kHalf; ++i) {
                    long at = n + i;
                    if (!inside) {
                        // The second modulo handles negative positions: -3 in 100 frames becomes
                        // 97. Without a loop, neighbours past the ends count as silence.
                        if (loop) at = ((at % frames) + frames) % frames;
                        if (at < 0 || at >= frames) continue;
                    }
                    sum += t[i + kHalf - 1] * samples[static_cast<size_t>(at) * ch + c];
                }
                peak = std::max(peak, std::abs(sum));
            }
        }
        visit(static_cast<size_t>(n), peak);
    }
}

}  // namespace

Loudness measureLoudness(std::span<const float> samples, int channels, int rate) {
    Loudness out;
    if (channels < 1 || samples.size() < static_cast<size_t>(channels)) return out;
    out.integratedLufs = integrated(samples, channels, rate);
    double peak = 0;
    oversampledPeaks(samples, channels, false, [&](size_t, double level) { peak = std::max(peak, level); });
    out.truePeakDb = toDb(peak);
    return out;
}

// Returns one linear gain per frame, or an empty vector when there is no measurable loudness to
// level.
std::vector<float> loudnessGains(const Audio& sound, double targetLufs, double ceilingDb, bool loop, int rate) {
    const size_t frames = sound.frames();
    const auto ch = static_cast<size_t>(sound.channels);
    if (frames == 0 || integrated(sound.samples, sound.channels, rate) <= -200.0) return {};
    Audio audio = sound;
    std::vector<float> total(frames, 1.0f);
    const double ceiling = std::pow(10.0, ceilingDb / 20.0);
    const long attack = static_cast<long>(0.0015 * rate), half = attack / 2;
    const double release = std::exp(-1.0 / (0.06 * rate));
    const auto count = static_cast<long>(frames);
    auto wrap = [&](long n) { return loop ? ((n % count) + count) % count : std::clamp(n, 0L, count - 1); };
    // Limiting takes loudness away, so scale and limit again until the loudness sits on the target.
    for (int round = 0; round < 6; ++round) {
        const double now = integrated(audio.samples, audio.channels, rate);
        // From -22 to a target of -16 is 6 dB, a factor of about 2.
        const double scale = std::pow(10.0, (targetLufs - now) / 20.0);
        for (float& s : audio.samples) s = static_cast<float>(s * scale);
        for (float& g : total) g = static_cast<float>(g * scale);
        std::vector<double> need(frames, 1.0);
        bool over = false;
        oversampledPeaks(audio.samples, audio.channels, loop, [&](size_t n, double level) {
            // With a ceiling of 0.9, a level of 1.8 needs a gain of 0.5.
            if (level > ceiling) need[n] = ceiling / level, over = true;
        });
        if (!over) {
            // `now` was measured before this round's scaling, so a larger correction goes round
            // again to be measured afresh.
            if (std::abs(targetLufs - now) < 0.05) break;
            continue;
        }
        // Each frame takes the least gain needed within `attack` of it, rises back slowly (a loop goes
        // round twice, so its start knows its end), and a short running mean smooths the steps; every
        // value the mean takes at a peak is at most that peak's need.
        std::vector<double> least(frames);
        std::deque<long> window;  // indices of a rising run of needs: the front is the least in view
        // Starting two attacks early fills the window before frame 0 is written. Indices stay
        // unwrapped so their age can be compared; only lookups wrap or clamp.
        for (long run = -2 * attack; run < count; ++run) {
            const long ahead = run + attack;
            // An older index with an equal or higher need leaves view first, so it can never be
            // the least again. Needs of 1.0, 0.8, 0.9 leave 0.8 and 0.9.
            while (!window.empty() &&
                   need[static_cast<size_t>(wrap(window.back()))] >= need[static_cast<size_t>(wrap(ahead))])
                window.pop_back();
            window.push_back(ahead);
            while (window.front() < run - attack) window.pop_front();
            if (run >= 0 && run < count)
                least[static_cast<size_t>(run)] = need[static_cast<size_t>(wrap(window.front()))];
        }
        std::vector<double> held(frames);
        double h = 1.0;
        // h carries over between passes. The gap to 1 shrinks by a factor of e every 60 ms, so 0.5
        // recovers to about 0.82 in that time.
        for (int pass = 0; pass < (loop ? 2 : 1); ++pass)
            for (size_t n = 0; n < frames; ++n) held[n] = h = std::min(least[n], 1.0 - (1.0 - h) * release);
        double sum = 0;
        for (long i = -half; i <= half; ++i) sum += held[static_cast<size_t>(wrap(i))];
        const double width = static_cast<double>(2 * half + 1);
        for (long n = 0; n < count; ++n) {
            const double g = sum / width;
            for (size_t c = 0; c < ch; ++c) {
                // All channels share the gain, which keeps their balance.
                float& s = audio.samples[static_cast<size_t>(n) * ch + c];
                s = static_cast<float>(s * g);
            }
            // The product over all rounds lets the curve be applied once to the untouched input.
            total[static_cast<size_t>(n)] = static_cast<float>(total[static_cast<size_t>(n)] * g);
            // Slides the mean to n + 1 by adding the frame that enters and dropping the one that
            // leaves.
            sum += held[static_cast<size_t>(wrap(n + half + 1))] - held[static_cast<size_t>(wrap(n - half))];
        }
    }
    return total;
}

// Stops at the shorter of the two lengths, so empty gains leave the audio as it was.
void applyGains(Audio& audio, std::span<const float> gains) {
    const auto ch = static_cast<size_t>(audio.channels);
    for (size_t n = 0; n < gains.size() && n < audio.frames(); ++n)
        for (size_t c = 0; c < ch; ++c) audio.samples[n * ch + c] *= gains[n];
}

// Returns false, with the audio unchanged, when no gains could be worked out.
bool levelLoudness(Audio& audio, double targetLufs, double ceilingDb, bool loop, int rate) {
    const std::vector<float> gains = loudnessGains(audio, targetLufs, ceilingDb, loop, rate);
    applyGains(audio, gains);
    return !gains.empty();
}

}  // namespace synth
