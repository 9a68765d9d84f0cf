#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>

#include "tools/synth/biquad.h"
#include "tools/synth/loudness.h"
#include "tools/synth/synth.h"

namespace synth {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kSr = kSampleRate;
// A fall of 60 dB is a factor of 1000, so exp(-kMinus60Db * t / d) reaches 0.001 at t = d.
constexpr double kMinus60Db = 6.907755;  // ln(1000)
constexpr int kCoefficientStep = 16;     // samples between filter updates during a sweep

// Small deterministic generator (xorshift32), so that noise is the same on every run.
class Noise {
public:
    // Zero is replaced because xorshift maps it to itself and would give the same value forever.
    explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // Scales the 32-bit state to the range from -1 up to just below 1.
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

private:
    uint32_t state_;
};

// Spreads neighbouring note indexes to different generator states, so that notes do not share one
// noise. Inserting a note shifts the indexes after it and so changes their noise.
uint32_t mixSeed(uint32_t seed, uint32_t index) {
    uint32_t h = seed * 0x85ebca6bu ^ (index + 0x9e3779b9u) * 0xc2b2ae35u;
    h ^= h >> 16;
    return h * 0x27d4eb2du + 1u;
}

// Cutoff that moves exponentially from `from` to `to` as progress goes 0..1.
double sweep(double from, double to, double progress) {
    // A target of 0 means there is no sweep. Otherwise equal progress gives equal ratios: from 200
    // to 3200, the halfway point is 800.
    if (to <= 0.0) return from;
    return from * std::pow(to / from, progress);
}

// Band-limited step correction for saw and square edges.
double polyBlep(double t, double dt) {
    // t is the phase in cycles and dt the step per sample, so only samples within one step of the
    // edge are changed. For a saw at t = 0 this returns -1, which lifts the sample from -1 to 0,
    // the middle of the jump.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double oscillator(Wave wave, double phase, double dt, double duty) {
    // Frequency modulation can push the phase outside 0..1, also below 0, and floor wraps both
    // ways.
    double p = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine: return std::sin(kTwoPi * p);
        case Wave::Triangle: {
            // The quarter-cycle shift makes the triangle start at 0 and rise, like the sine: p = 0
            // gives 1 - 4 * 0.25 = 0.
            double q = p + 0.25;
            return 1.0 - 4.0 * std::abs(q - std::floor(q) - 0.5);
        }
        case Wave::Saw: return 2.0 * p - 1.0 - polyBlep(p, dt);
        case Wave::Square: {
            double v = p < duty ? 1.0 : -1.0;
            // Shifts the falling edge at duty to phase 0, so the same correction serves it with
            // the opposite sign.
            double q = p - duty;
            q -= std::floor(q);
            return v + polyBlep(p, dt) - polyBlep(q, dt);
        }
        case Wave::Noise:
        case Wave::Pluck: return 0.0;
    }
    return 0.0;
}

double envelope(const Instrument& ins, double t, double gate) {
    auto held = [&](double at) {
        // With an attack of 0 this is not taken, so there is no division by zero.
        if (at < ins.attack) return at / ins.attack;
        double since = at - ins.attack;
        return ins.sustain + (1.0 - ins.sustain) * std::exp(-kMinus60Db * since / ins.decay);
    };
    if (t < gate) return held(t);
    if (ins.release <= 0.0) return 0.0;
    double since = t - gate;
    if (since >= ins.release) return 0.0;
    // The release starts from the level reached at the gate, so a note let go during its attack
    // does not jump. The exponential alone would stop at 0.001; the linear factor brings it to
    // exactly 0.
    return held(gate) * std::exp(-kMinus60Db * since / ins.release) * (1.0 - since / ins.release);
}

// Frames a note of this instrument sounds: its gate plus the release.
size_t voiceFrames(const Instrument& ins, double gateSeconds) {
    return static_cast<size_t>(std::ceil((gateSeconds + ins.release) * kSr)) + 1;
}

// Adds the note to out, whose size decides how many frames are made. Each sample runs through
// pitch, source, noise mix, filters and envelope in turn.
void renderVoice(const Instrument& ins, const NoteEvent& note, double gate, uint32_t seed, std::span<float> out) {
    Noise noise(seed);
    const size_t frames = out.size();
    // A sung vowel replaces the instrument's resonances.
    const auto& formantsFrom = note.formants.empty() ? ins.formants : note.formants;
    // A vowel without a glide also switches off the instrument's own targets, which would
    // otherwise pull it away.
    const auto& formantsTo = note.formants.empty() ? ins.formantsTo : note.formantsTo;
    const bool sweeping = ins.lowpassTo > 0 || ins.highpassTo > 0 || ins.bandpassTo > 0 || !formantsTo.empty();
    // Made anew for each note, because a filter remembers its last samples.
    Biquad lp, hp, bp;
    std::vector<Biquad> formants(formantsFrom.size());
    auto updateFilters = [&](double progress) {
        if (ins.lowpass > 0) lp.set(FilterKind::Low, sweep(ins.lowpass, ins.lowpassTo, progress), ins.q, kSr);
        if (ins.highpass > 0) hp.set(FilterKind::High, sweep(ins.highpass, ins.highpassTo, progress), ins.q, kSr);
        if (ins.bandpass > 0) bp.set(FilterKind::Band, sweep(ins.bandpass, ins.bandpassTo, progress), ins.q, kSr);
        for (size_t f = 0; f < formants.size(); ++f) {
            // When there are fewer targets than resonances, the remaining ones stay where they
            // are.
            double to = f < formantsTo.size() ? formantsTo[f] : 0.0;
            formants[f].set(FilterKind::Band, sweep(formantsFrom[f], to, progress), ins.q, kSr);
        }
    };
    // Fixed filters get their coefficients only here; the loop updates them only during a sweep.
    updateFilters(0.0);

    // A plucked string: a noise burst circulating in a damped delay line one period long.
    std::vector<float> string;
    // The averaging filter adds half a sample of delay, so the line is that much shorter.
    double period = std::max(2.0, kSr / (440.0 * std::pow(2.0, (note.midi - 69.0) / 12.0)) - 0.5);
    // Keeps every sample of the note, not just one period, so the look back needs no wrapping. The
    // period is set once from the note, so drop, bend and vibrato do not move a plucked pitch.
    if (ins.wave == Wave::Pluck) string.assign(frames, 0.0f);

    const double unisonRatio = std::pow(2.0, ins.unisonCents / 1200.0);
    // The second oscillator starts a quarter cycle ahead, so the pair is not in step at the onset.
    double phase = 0.0, phase2 = 0.25, modPhase = 0.0, smoothNoise = 0.0;
    for (size_t n = 0; n < frames; ++n) {
        const double t = static_cast<double>(n) / kSr;
        double semis = note.midi - 69.0;
        if (ins.dropTime > 0 && t < ins.dropTime) {
            double left = 1.0 - t / ins.dropTime;
            // The square makes the pitch slow down as it lands: halfway through a drop of 12
            // semitones, 3 are left.
            semis += ins.dropSemis * left * left;
        }
        // The bend is complete when the gate ends and holds through the release.
        if (ins.bendSemis != 0.0) semis += ins.bendSemis * std::min(1.0, t / gate);
        if (ins.vibDepth != 0.0 && t > ins.vibDelay) {
            // Vibrato grows in over 0.2 seconds, and its sine starts at 0 when the delay ends, so
            // the pitch does not jump.
            double fadeIn = std::min(1.0, (t - ins.vibDelay) / 0.2);
            semis += ins.vibDepth * fadeIn * std::sin(kTwoPi * ins.vibRate * (t - ins.vibDelay));
        }
        const double freq = 440.0 * std::pow(2.0, semis / 12.0);
        const double dt = freq / kSr;

        double value = 0.0;
        if (ins.wave == Wave::Noise) {
            value = noise.next();
        } else if (ins.wave == Wave::Pluck) {
            double v;
            if (static_cast<double>(n) < period) {
                smoothNoise = 0.5 * smoothNoise + 0.5 * noise.next();
                v = smoothNoise;
            } else {
                // The period is rarely a whole number, so the read position falls between two
                // samples: with 99.73, frame 100 reads at 0.27. As the period is at least 2, both
                // samples are already written.
                double back = static_cast<double>(n) - period;
                size_t i0 = static_cast<size_t>(back);
                double frac = back - static_cast<double>(i0);
                double a = string[i0], b = i0 + 1 < n ? string[i0 + 1] : a;
                double prev = i0 > 0 ? string[i0 - 1] : a;
                // Averaging neighbours damps high partials faster than low ones, as on a real
                // string, and 0.996 takes a little off each round trip.
                v = 0.996 * (0.5 * (a + prev) * (1.0 - frac) + 0.5 * (b + a) * frac);
            }
            string[n] = static_cast<float>(v);
            value = v;
        } else {
            double fm = 0.0;
            if (ins.fmIndex > 0) {
                double index = ins.fmDecay > 0 ? ins.fmIndex * std::exp(-t / ins.fmDecay) : ins.fmIndex;
                // The index is in radians and the phase in cycles, hence the division.
                fm = index * std::sin(kTwoPi * modPhase) / kTwoPi;
                modPhase += dt * ins.fmRatio;
                modPhase -= std::floor(modPhase);
            }
            value = oscillator(ins.wave, phase + fm, dt, ins.duty);
            if (ins.unisonCents != 0.0) {
                value = 0.5 * (value + oscillator(ins.wave, phase2 + fm, dt * unisonRatio, ins.duty));
                phase2 += dt * unisonRatio;
                phase2 -= std::floor(phase2);
            }
            phase += dt;
            phase -= std::floor(phase);
        }
        if (ins.noise > 0) value = value * (1.0 - ins.noise) + ins.noise * noise.next();

        // Progress follows the gate, so a sweep arrives when the note is let go and rests there
        // during the release.
        if (sweeping && n % kCoefficientStep == 0) updateFilters(std::min(1.0, t / gate));
        if (ins.highpass > 0) value = hp.process(value);
        if (ins.lowpass > 0) value = lp.process(value);
        if (ins.bandpass > 0) value = bp.process(value);
        if (!formants.empty()) {
            double sum = 0.0;
            // The resonances run side by side on the same input and are summed, unlike the filters
            // above, which are chained. A missing gain counts as 1.
            for (size_t f = 0; f < formants.size(); ++f)
                sum += formants[f].process(value) * (f < note.formantLevels.size() ? note.formantLevels[f] : 1.0);
            value = sum;
        }

        double level = envelope(ins, t, gate) * ins.gain * note.velocity;
        // Swings between full level and 1 - depth, starting at full.
        if (ins.tremDepth > 0) level *= 1.0 - ins.tremDepth * 0.5 * (1.0 - std::cos(kTwoPi * ins.tremRate * t));
        out[n] += static_cast<float>(value * level);
    }
}

// Feedback echo: e[n] = x[n - D] + feedback * e[n - D]; out = x + mix * e. On a loop the buffer is
// treated as a circle, run until the repeats have settled, so the echo of the end sounds at the start.
void applyEcho(std::vector<float>& bus, size_t delay, double mix, double feedback, bool circular) {
    // The wrapped index i + n - delay below needs a delay shorter than the bus.
    if (delay == 0 || delay >= bus.size() || mix <= 0) return;
    const size_t n = bus.size();
    std::vector<float> echo(n, 0.0f);
    int passes = 1;
    // Counts the repeats until feedback has shrunk the echo to 1e-4, measured in loop lengths.
    // With feedback 0.5 and a delay of a quarter loop, 13.3 * 0.25 rounds up to 4, plus 1 makes 5
    // passes.
    if (circular)
        passes = std::clamp(static_cast<int>(std::ceil(std::log(1e-4) / std::log(std::max(feedback, 0.01)) *
                                                       static_cast<double>(delay) / static_cast<double>(n))) +
                                1,
                            2, 64);
    for (int pass = 0; pass < passes; ++pass) {
        // Must run upwards: echo[j] has to hold this pass's value, except across the seam, where
        // it comes from the pass before.
        for (size_t i = 0; i < n; ++i) {
            size_t j;
            if (i >= delay)
                j = i - delay;
            else if (circular)
                j = i + n - delay;
            else
                continue;
            echo[i] = static_cast<float>(bus[j] + feedback * echo[j]);
        }
    }
    // Added only at the end, because the passes read the dry bus.
    for (size_t i = 0; i < n; ++i) bus[i] += static_cast<float>(mix * echo[i]);
}

double echoDelaySeconds(const Instrument& ins, double secondsPerBeat) {
    return ins.echoDelaySeconds > 0 ? ins.echoDelaySeconds : ins.echoDelayBeats * secondsPerBeat;
}

// Seconds an echo needs to die away to -60 dB.
double echoTail(const Instrument& ins, double secondsPerBeat) {
    if (ins.echoMix <= 0) return 0.0;
    double delay = echoDelaySeconds(ins, secondsPerBeat);
    // The number of repeats until feedback has fallen to 0.001. For 0.5 that is about 10, so a
    // delay of 0.25 seconds gives a tail of some 2.7 seconds.
    double repeats = ins.echoFeedback > 0.001 ? std::log(1e-3) / std::log(ins.echoFeedback) : 1.0;
    return std::min(8.0, delay * (repeats + 1.0));
}

size_t instrumentNamed(const Recipe& recipe, const std::string& name) {
    const auto it = std::find_if(recipe.instruments.begin(), recipe.instruments.end(),
                                 [&](const Instrument& i) { return i.name == name; });
    return static_cast<size_t>(it - recipe.instruments.begin());
}

// A bus raised above about 3 kHz: the bus plus some of its high-passed self, a gentle shelf.
void raisePresence(std::vector<float>& bus, double db) {
    Biquad high;
    high.set(FilterKind::High, 3000.0, 0.707, kSr);
    const double more = std::pow(10.0, db / 20.0) - 1.0;
    for (float& s : bus) s = static_cast<float>(s + more * high.process(s));
}

// How much a bus ducked under this one gives way at each frame, 0..1: the key's level relative to its
// loudest (full within 12 dB of it), held for half a second, through the gaps between words and the
// breaths between sung lines, so that the band does not pump with the syllables or the lines; read a
// little ahead so that the room is made as a word's first consonant starts, and smoothed: quick to give
// way, slower to come back once the words have stopped.
std::vector<float> duckingLevel(const std::vector<float>& key) {
    constexpr double kRise = 0.005, kFall = 0.02, kFullBelowPeak = 0.25;
    constexpr double kAhead = 0.02, kHold = 0.5, kGiveWay = 0.01, kComeBack = 0.08;
    const auto coefficient = [](double seconds) { return 1.0 - std::exp(-1.0 / (seconds * kSr)); };
    const size_t n = key.size();
    std::vector<double> follow(n, 0.0);
    double f = 0.0, loudest = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double x = std::abs(key[i]);
        f += coefficient(x > f ? kRise : kFall) * (x - f);
        follow[i] = f;
        loudest = std::max(loudest, f);
    }
    std::vector<float> level(n, 0.0f);
    if (loudest <= 0) return level;
    // The loudest of the window from kHold behind to kAhead ahead of each frame (a queue of the frames
    // that can still be the window's loudest, louder ones first).
    const auto ahead = static_cast<size_t>(kAhead * kSr), hold = static_cast<size_t>(kHold * kSr);
    std::deque<size_t> loudestAt;
    size_t next = 0;  // the next frame to enter the window
    double smooth = 0.0;
    for (size_t i = 0; i < n; ++i) {
        for (; next < n && next <= i + ahead; ++next) {
            while (!loudestAt.empty() && follow[loudestAt.back()] <= follow[next]) loudestAt.pop_back();
            loudestAt.push_back(next);
        }
        while (loudestAt.front() + hold < i) loudestAt.pop_front();
        const double target = std::min(1.0, follow[loudestAt.front()] / (kFullBelowPeak * loudest));
        smooth += coefficient(target > smooth ? kGiveWay : kComeBack) * (target - smooth);
        level[i] = static_cast<float>(smooth);
    }
    return level;
}

// Lowers the instrument's band by up to its ducking depth as the ducking level goes to 1: the band (a
// band-pass centred between its edges, as wide as they are apart) is taken away in part, which at full
// depth is a dip of that depth at its centre that is gentler towards its edges.
void duck(std::vector<float>& bus, const std::vector<float>& level, const Instrument& ins) {
    const double centre = std::sqrt(ins.duckLowHz * ins.duckHighHz);
    Biquad band;
    band.set(FilterKind::Band, centre, centre / (ins.duckHighHz - ins.duckLowHz), kSr);
    const double deepest = 1.0 - std::pow(10.0, -ins.duckDb / 20.0);
    for (size_t n = 0; n < bus.size(); ++n)
        bus[n] = static_cast<float>(bus[n] - deepest * level[n] * band.process(bus[n]));
}

// Lowers the whole bus by up to `db` as the ducking level goes to 1 (in dB, so that half the level is
// half the depth).
void duckWhole(std::vector<float>& bus, const std::vector<float>& level, double db) {
    for (size_t n = 0; n < bus.size(); ++n) bus[n] *= static_cast<float>(std::pow(10.0, -db * level[n] / 20.0));
}

// Without a set length the sound ends where its tail has fallen 60 dB below its peak.
void trimSilentTail(Audio& audio) {
    const auto ch = static_cast<size_t>(audio.channels);
    float peak = 0.0f;
    for (float s : audio.samples) peak = std::max(peak, std::abs(s));
    const float floor = peak * 0.001f;
    size_t last = audio.frames();
    // Goes back by whole frames, and a frame counts as quiet only if all its channels are.
    while (last > 0) {
        bool quiet = true;
        for (size_t c = 0; c < ch; ++c) quiet = quiet && std::abs(audio.samples[(last - 1) * ch + c]) <= floor;
        if (!quiet) break;
        --last;
    }
    // Leaves up to 5 ms after the last loud frame, enough for the default 3 ms fade-out to fall
    // behind it.
    size_t keep = std::min(audio.frames(), last + static_cast<size_t>(0.005 * kSr));
    audio.samples.resize(keep * ch);
}

}  // namespace

Audio render(const Recipe& recipe, std::span<const Stem> stems, std::string_view leaveOut) {
    const double spb = recipe.secondsPerBeat();
    std::vector<double> starts(recipe.notes.size()), gates(recipe.notes.size());
    double lastEnd = 0.0;
    for (size_t i = 0; i < recipe.notes.size(); ++i) {
        const auto& note = recipe.notes[i];
        const auto& ins = recipe.instruments[static_cast<size_t>(note.instrument)];
        // A percussive note (no sustain) rings out its whole decay however short it is written.
        double ring = ins.sustain <= 0.0 ? ins.attack + ins.decay : 0.0;
        starts[i] = recipe.secondsAt(note.startBeat);
        gates[i] = std::max({recipe.secondsAt(note.startBeat + note.lengthBeats) - starts[i], ins.hold, ring, 0.001});
        lastEnd = std::max(lastEnd, starts[i] + gates[i] + ins.release + echoTail(ins, spb));
    }
    const size_t frames = recipe.lengthBeats
                              ? static_cast<size_t>(std::llround(recipe.secondsAt(*recipe.lengthBeats) * kSr))
                              : static_cast<size_t>(std::ceil(lastEnd * kSr)) + 1;
    Audio audio;
    audio.channels = recipe.channels;
    audio.samples.assign(frames * static_cast<size_t>(recipe.channels), 0.0f);
    if (frames == 0) return audio;
    Audio rest = audio;  // without the part left out (when there is one)

    // Every instrument's part, dry, on its own bus (a ducked bus follows another's level).
    std::vector<std::vector<float>> buses(recipe.instruments.size(), std::vector<float>(frames, 0.0f));
    for (size_t insIndex = 0; insIndex < recipe.instruments.size(); ++insIndex) {
        const auto& ins = recipe.instruments[insIndex];
        auto& bus = buses[insIndex];
        const auto stem =
            std::find_if(stems.begin(), stems.end(), [&](const Stem& s) { return s.instrument == ins.name; });
        if (stem != stems.end())
            for (size_t n = 0; n < std::min(frames, stem->samples.size()); ++n)
                bus[n] = static_cast<float>(stem->samples[n] * ins.gain);
        for (size_t i = 0; i < recipe.notes.size() && stem == stems.end(); ++i) {
            const auto& note = recipe.notes[i];
            if (static_cast<size_t>(note.instrument) != insIndex) continue;
            size_t start = static_cast<size_t>(std::llround(starts[i] * kSr));
            std::vector<float> voice(voiceFrames(ins, gates[i]), 0.0f);
            renderVoice(ins, note, gates[i], mixSeed(recipe.seed, static_cast<uint32_t>(i)), voice);
            for (size_t n = 0; n < voice.size(); ++n) {
                size_t at = start + n;
                if (recipe.loop)
                    bus[at % frames] += voice[n];  // tails fold onto the start
                else if (at < frames)
                    bus[at] += voice[n];
            }
        }
    }
    // The levels others give way to, taken from the dry parts.
    std::vector<std::vector<float>> duckLevels(recipe.instruments.size());
    const auto levelUnder = [&](const std::string& name) -> const std::vector<float>& {
        return duckLevels[instrumentNamed(recipe, name)];
    };
    for (const auto& ins : recipe.instruments)
        for (const auto& key : {ins.duckUnder, recipe.bandDucksUnder}) {
            if (key.empty() || key == ins.name) continue;
            auto& level = duckLevels[instrumentNamed(recipe, key)];
            if (level.empty()) level = duckingLevel(buses[instrumentNamed(recipe, key)]);
        }

    for (size_t insIndex = 0; insIndex < recipe.instruments.size(); ++insIndex) {
        const auto& ins = recipe.instruments[insIndex];
        auto& bus = buses[insIndex];
        if (ins.presenceDb != 0.0) raisePresence(bus, ins.presenceDb);
        size_t delay = static_cast<size_t>(std::llround(echoDelaySeconds(ins, spb) * kSr));
        applyEcho(bus, delay, ins.echoMix, ins.echoFeedback, recipe.loop);
        // Left without the part it gives way to (a song's band to sing along to), a bus keeps its full
        // level under it; the whole mix, which sets the level, has it give way.
        const bool givesWayWhole = !recipe.bandDucksUnder.empty() && ins.name != recipe.bandDucksUnder;
        const bool givesWayToLeftOut =
            !leaveOut.empty() && (ins.duckUnder == leaveOut || (givesWayWhole && recipe.bandDucksUnder == leaveOut));
        const std::vector<float> undocked = givesWayToLeftOut ? bus : std::vector<float>{};
        if (!ins.duckUnder.empty()) duck(bus, levelUnder(ins.duckUnder), ins);
        if (givesWayWhole) duckWhole(bus, levelUnder(recipe.bandDucksUnder), recipe.bandDuckDb);
        const auto& restBus = givesWayToLeftOut ? undocked : bus;

        double angle = (ins.pan + 1.0) * std::numbers::pi / 4.0;
        double gains[2] = {std::cos(angle) * std::numbers::sqrt2, std::sin(angle) * std::numbers::sqrt2};
        if (recipe.channels == 1) gains[0] = 1.0;
        const bool mixedIn = ins.name != leaveOut;
        for (size_t n = 0; n < frames; ++n)
            for (int c = 0; c < recipe.channels; ++c) {
                const size_t at = n * static_cast<size_t>(recipe.channels) + static_cast<size_t>(c);
                audio.samples[at] += static_cast<float>(bus[n] * gains[c]);
                if (mixedIn) rest.samples[at] += static_cast<float>(restBus[n] * gains[c]);
            }
    }

    if (!recipe.lengthBeats) trimSilentTail(audio);
    rest.samples.resize(audio.samples.size());
    const size_t kept = audio.frames();
    const size_t fadeFrames =
        recipe.loop ? 0 : std::min(kept / 2, static_cast<size_t>(recipe.fadeSeconds.value_or(0.003) * kSr));
    auto fade = [&](Audio& out) {
        for (size_t n = 0; n < fadeFrames; ++n) {
            float g = static_cast<float>(n) / static_cast<float>(fadeFrames);
            for (int c = 0; c < recipe.channels; ++c) {
                out.samples[n * static_cast<size_t>(recipe.channels) + static_cast<size_t>(c)] *= g;
                out.samples[(kept - 1 - n) * static_cast<size_t>(recipe.channels) + static_cast<size_t>(c)] *= g;
            }
        }
    };
    fade(audio);
    Audio& out = leaveOut.empty() ? audio : rest;
    if (!leaveOut.empty()) fade(rest);
    // The level is set from the whole mix and given alike to what is returned.
    if (recipe.loudnessLufs) {
        applyGains(out, loudnessGains(audio, *recipe.loudnessLufs, kLoudnessCeilingDb, recipe.loop));
    } else if (recipe.peakDb) {
        float peak = 0.0f;
        for (float s : audio.samples) peak = std::max(peak, std::abs(s));
        const float scale = peak > 0.0f ? static_cast<float>(std::pow(10.0, *recipe.peakDb / 20.0)) / peak : 1.0f;
        for (float& s : out.samples) s *= scale;
    }
    return std::move(out);
}

}  // namespace synth
