#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>

#include "tools/synth/loudness.h"
#include "tools/synth/synth.h"

namespace {

// A recipe that fails to parse marks the test as failed with the parser's message, but the test
// runs on with an empty Recipe. Tests that index into notes therefore check the count with ASSERT
// first.
synth::Recipe parse(std::string_view text) {
    std::string error;
    auto recipe = synth::parseRecipe(text, error);
    EXPECT_TRUE(recipe.has_value()) << error;
    return recipe.value_or(synth::Recipe{});
}

// Largest absolute sample of a channel (the first unless told) between two times.
double peakBetween(const synth::Audio& audio, double from, double to, int channel = 0) {
    double peak = 0;
    const auto channels = static_cast<size_t>(audio.channels);
    auto a = static_cast<size_t>(from * synth::kSampleRate), b = static_cast<size_t>(to * synth::kSampleRate);
    for (size_t i = a; i < b && i < audio.frames(); ++i)
        peak =
            std::max(peak, static_cast<double>(std::abs(audio.samples[i * channels + static_cast<size_t>(channel)])));
    return peak;
}

TEST(Synth, LengthFollowsTempoOrTheLastNote) {
    auto fixed = synth::render(parse("tempo 120\nlength 4\ninstrument a\nplay a : C4"));
    EXPECT_EQ(fixed.frames(), 88200u);  // 4 beats at 120 bpm = 2 s
    // A length with an "s" is in seconds, so the tempo of 90 plays no part: 1.5 x 44100 = 66150
    // frames.
    auto seconds = synth::render(parse("tempo 90\nlength 1.5s\ninstrument a\nplay a : C4"));
    EXPECT_EQ(seconds.frames(), 66150u);
    // The note runs from 0.5 s to 1.5 s and its release takes another 0.5 s, which puts the end at
    // about 2 s.
    auto open = synth::render(parse("instrument a r=0.5\nplay a at 0.5 : C4:1"));
    // Without a length the sound ends once its release has fallen 60 dB: just before 2 s.
    EXPECT_GT(open.frames(), static_cast<size_t>(1.85 * synth::kSampleRate));
    // The extra frame leaves room for rounding when times become frame counts.
    EXPECT_LE(open.frames(), static_cast<size_t>(2.0 * synth::kSampleRate) + 1);
    EXPECT_EQ(open.samples.back(), 0.0f);
}

TEST(Synth, SustainedSineHasItsLevelAndPitch) {
    // With a very short attack and a sustain of 1 the note holds one level nearly throughout, so
    // the peak must equal the gain.
    auto audio = synth::render(parse("instrument a wave=sine gain=0.5 a=0.001 s=1 r=0.01\nplay a : A4:1"));
    auto levels = synth::measure(audio);
    EXPECT_NEAR(levels.peakDb, synth::toDb(0.5), 0.05);
    // RMS of the steady part is peak / sqrt 2.
    double sum = 0;
    int crossings = 0;
    // Frames 4410 to 39690 are 0.1 s to 0.9 s, clear of attack and release. Samples are indexed as
    // frames, which holds only for mono sound.
    for (size_t i = 4410; i < 39690; ++i) {
        sum += audio.samples[i] * audio.samples[i];
        if ((audio.samples[i - 1] < 0) != (audio.samples[i] < 0)) ++crossings;
    }
    EXPECT_NEAR(std::sqrt(sum / (39690 - 4410)), 0.5 / std::sqrt(2.0), 0.002);
    // A sine changes sign twice per cycle, so 704 crossings are expected; the tolerance covers
    // where the window happens to cut the wave.
    EXPECT_NEAR(crossings, 2 * 440 * 0.8, 3);  // 440 Hz over 0.8 s
}

TEST(Synth, EnvelopeRisesDecaysToSustainAndReleases) {
    // The attack ends at 0.1 s, the decay has settled well before 0.5 s, the note is let go at 1 s
    // and the release is over at 1.3 s.
    auto audio = synth::render(parse("instrument a gain=1 a=0.1 d=0.2 s=0.5 r=0.3\nplay a : A4:1"));
    // The window of 2.5 ms is just longer than one 440 Hz cycle (2.27 ms), so it holds a crest.
    // The attack climbs from 0.475 to 0.5 in that time, hence 0.49.
    EXPECT_NEAR(peakBetween(audio, 0.0475, 0.05), 0.49, 0.015);  // half way up the attack
    EXPECT_NEAR(peakBetween(audio, 0.095, 0.105), 1.0, 0.03);    // top of the attack
    EXPECT_NEAR(peakBetween(audio, 0.5, 0.6), 0.5, 0.02);        // settled on the sustain
    double inRelease = peakBetween(audio, 1.05, 1.06);
    // A straight-line release would still be near 0.42 after 50 ms; demanding less than 0.25 pins
    // a curve that drops quickly at first, and the next check that it is not cut off.
    EXPECT_LT(inRelease, 0.5 * 0.5);
    EXPECT_GT(inRelease, 0.05);
    EXPECT_LT(peakBetween(audio, 1.29, 1.3), 0.001);  // silent at the end of the release
    auto levels = synth::measure(audio);
    // On an amplitude scale -80 dB is a ten-thousandth of full scale, so the sound has to begin
    // and end practically silent.
    EXPECT_LT(levels.lastDb, -80);
    EXPECT_LT(levels.firstDb, -80);
}

TEST(Synth, PercussiveNoteRingsOutItsDecay) {
    // The note is held for only 10 ms with a 10 ms release. With a sustain of 0 the decay of 0.4 s
    // must still play out instead of being cut when the note ends.
    auto audio = synth::render(parse("instrument a gain=1 d=0.4 s=0 r=0.01\nplay a : C5:0.01"));
    EXPECT_GT(audio.frames(), static_cast<size_t>(0.4 * synth::kSampleRate));
    EXPECT_GT(peakBetween(audio, 0.1, 0.12), 0.1);
}

TEST(Synth, RenderingIsDeterministicAndSeeded) {
    // Noise and pluck are used together so that both kinds of sound are held to the seed. The seed
    // must stay at the very start of the text, because the replace below swaps the character at
    // index 5.
    const char* text =
        "seed 5\ninstrument n wave=noise d=0.2 s=0 lp=3000\ninstrument p wave=pluck\n"
        "play n : x x x\nplay p : C4 E4";
    auto a = synth::render(parse(text));
    auto b = synth::render(parse(text));
    // Compared sample for sample without tolerance: the same text must give identical output.
    EXPECT_EQ(a.samples, b.samples);
    auto other = synth::render(parse(std::string(text).replace(5, 1, "6")));
    EXPECT_NE(a.samples, other.samples);
}

TEST(Synth, PeakIsNormalised) {
    // Three notes at gain 2 add up to far more than the target, so the result can only reach -3 dB
    // by being scaled.
    auto audio = synth::render(parse("peak -3\ninstrument a gain=2\nplay a : C4+E4+G4"));
    EXPECT_NEAR(synth::measure(audio).peakDb, -3.0, 0.01);
}

// A sine of `seconds` on every channel at `db` dBFS, starting at `phase` radians.
synth::Audio sine(double hz, double db, double seconds, int channels, double phase = 0) {
    synth::Audio a{channels, {}};
    const double amplitude = std::pow(10.0, db / 20.0);
    for (size_t n = 0; n < static_cast<size_t>(seconds * synth::kSampleRate); ++n)
        for (int c = 0; c < channels; ++c)
            a.samples.push_back(static_cast<float>(
                amplitude * std::sin(2 * std::numbers::pi * hz * static_cast<double>(n) / synth::kSampleRate + phase)));
    return a;
}

TEST(Synth, LoudnessIsMeasuredAsTheBroadcastMeterReadsIt) {
    // The meter's calibration: 1 kHz at -23 dBFS on both channels reads -23 LUFS, on one channel 3 LU
    // less; quiet stretches are gated out; low tones count less than the ear's most sensitive band.
    EXPECT_NEAR(synth::measureLoudness(sine(1000, -23, 5, 2).samples, 2).integratedLufs, -23.0, 0.1);
    EXPECT_NEAR(synth::measureLoudness(sine(1000, -23, 5, 1).samples, 1).integratedLufs, -26.0, 0.1);
    auto gated = sine(1000, -23, 5, 2);
    gated.samples.resize(gated.samples.size() * 3, 0.0f);  // ten seconds of silence after the tone
    EXPECT_NEAR(synth::measureLoudness(gated.samples, 2).integratedLufs, -23.0, 0.2);
    EXPECT_LT(synth::measureLoudness(sine(40, -23, 5, 2).samples, 2).integratedLufs, -24.0);
    EXPECT_GT(synth::measureLoudness(sine(3000, -23, 5, 2).samples, 2).integratedLufs, -22.0);
    EXPECT_EQ(synth::measureLoudness(std::vector<float>(88200, 0.0f), 1).integratedLufs, -200.0);
}

TEST(Synth, TruePeakFindsTheLevelBetweenTheSamples) {
    // A quarter of the sample rate, 45 degrees off: every sample sits 3 dB under the wave's crest.
    auto a = sine(synth::kSampleRate / 4.0, -6, 1, 1, std::numbers::pi / 4);
    EXPECT_NEAR(synth::measure(a).peakDb, -9.0, 0.05);
    EXPECT_NEAR(synth::measureLoudness(a.samples, 1).truePeakDb, -6.0, 0.3);
}

TEST(Synth, LevellingReachesTheLoudnessUnderTheCeilingAndKeepsALoopSeamless) {
    // A loud, spiky loop: drum hits far above its body, so reaching -14 LUFS needs the limiter.
    auto recipe = parse(
        "tempo 120\nlength 8\nloop\nstereo\nloudness -14\n"
        "instrument pad wave=triangle gain=0.05 a=0.05 s=1 r=0.3\ninstrument hit wave=noise gain=0.4 d=0.05 s=0\n"
        "play pad : C4+E4+G4:8\nplay hit times 8 : x:1");
    auto audio = synth::render(recipe);
    auto levels = synth::measure(audio);
    EXPECT_NEAR(levels.loudnessLufs, -14.0, 0.5);
    EXPECT_LE(levels.truePeakDb, synth::kLoudnessCeilingDb + 0.1);
    EXPECT_LE(levels.seamDb, levels.maxStepDb + 0.5);
    // Without the directive the same loop keeps its own level.
    recipe.loudnessLufs.reset();
    EXPECT_LT(synth::measure(synth::render(recipe)).loudnessLufs, -16.0);
}

TEST(Synth, LoopFoldsTailsOntoTheStartWithoutASeam) {
    // The loop lasts 2 s. The note starts at 1.5 s and stops exactly at the loop's end, so its
    // release and echoes all fall past the end and have to wrap round.
    auto recipe = parse(
        "tempo 120\nlength 4\nloop\nstereo\n"
        "instrument a gain=0.5 r=0.4 pan=0.5 echo=0.3:0.75:0.4\nplay a at 3 : C5:1");
    auto audio = synth::render(recipe);
    ASSERT_EQ(audio.channels, 2);
    // The wrapped tails must not lengthen the loop: 4 beats at 120 bpm remain 2 s.
    EXPECT_EQ(audio.frames(), 88200u);
    EXPECT_GT(peakBetween(audio, 0.0, 0.1), 0.05);  // the release sounds at the start again
    auto levels = synth::measure(audio);
    // The jump across the seam is judged against the largest step inside the sound, with half a dB
    // to spare, so the limit suits any loudness.
    EXPECT_LE(levels.seamDb, levels.maxStepDb + 0.5);
    auto panned = audio.samples;  // right louder than left when panned right
    double left = 0, right = 0;
    // Samples alternate left and right. Both sides are summed here because peakBetween sees only
    // channel 0.
    for (size_t i = 0; i + 1 < panned.size(); i += 2) left += std::abs(panned[i]), right += std::abs(panned[i + 1]);
    EXPECT_GT(right, 1.5 * left);
}

TEST(Synth, SequencesExpandPatternsHoldsAndRepeats) {
    // The second "pattern p" line adds to the first, giving C4:0.5 E4 r x. A length carries on to
    // the notes after it, so these four take half a beat each, and F#4+A4 inherits the 2 beats of
    // G4. One repeat is 2 + 4 + 2 = 8 beats.
    auto recipe = parse(
        "instrument a note=D3 # drums\npattern p C4:0.5 E4\npattern p r x\n"
        "play a at 2 transpose 12 vel 0.5 times 2 : $p G4:2@0.4 - F#4+A4 # D major\n# no notes here");
    // Per repeat: C E (rest) x G(held) F+A = 6 notes.
    ASSERT_EQ(recipe.notes.size(), 12u);
    EXPECT_DOUBLE_EQ(recipe.notes[0].startBeat, 2.0);
    // C4 is 60, raised by the transpose of 12.
    EXPECT_DOUBLE_EQ(recipe.notes[0].midi, 72.0);
    EXPECT_DOUBLE_EQ(recipe.notes[2].midi, 50.0 + 12.0);  // "x" plays the instrument's note
    // C at 2, E at 2.5, the rest at 3, so x falls on 3.5.
    EXPECT_DOUBLE_EQ(recipe.notes[2].startBeat, 3.5);
    EXPECT_DOUBLE_EQ(recipe.notes[3].lengthBeats, 4.0);  // held by "-"
    // The note's own 0.4 multiplies the line's vel of 0.5.
    EXPECT_DOUBLE_EQ(recipe.notes[3].velocity, 0.2);
    EXPECT_DOUBLE_EQ(recipe.notes[4].startBeat, 8.0);
    EXPECT_DOUBLE_EQ(recipe.notes[4].midi, 66.0 + 12.0);  // a sharp, not a comment
    EXPECT_DOUBLE_EQ(recipe.notes[6].startBeat, 10.0);    // the second time round
}

TEST(Synth, TempoChangesMoveLaterNotesAndTheLength) {
    // Two beats at 60 bpm (2 s), then 120 bpm: beat 4 sounds at 3 s, and "5s" is beat 8.
    auto recipe = parse(
        "tempo 60\ntempo 120 at 2\nlength 5s\ninstrument a gain=1 a=0.001 r=0.001\n"
        "play a at 1 : A4:2 r:1 A4:1");
    EXPECT_DOUBLE_EQ(recipe.secondsAt(4), 3.0);
    EXPECT_DOUBLE_EQ(recipe.beatAt(3.0), 4.0);
    // Before the change one beat lasts one second, so seconds and beats agree.
    EXPECT_DOUBLE_EQ(recipe.beatAt(1.5), 1.5);
    ASSERT_TRUE(recipe.lengthBeats.has_value());
    // A length written in seconds is kept in beats, worked out through the tempo map: 2 beats in
    // the first 2 s, then 6 in the remaining 3 s.
    EXPECT_DOUBLE_EQ(*recipe.lengthBeats, 8.0);
    auto audio = synth::render(recipe);
    EXPECT_EQ(audio.frames(), static_cast<size_t>(5 * synth::kSampleRate));
    // The first note spans the change: 1 s at 60 bpm plus 0.5 s at 120 bpm, so it ends at 2.5 s.
    EXPECT_GT(peakBetween(audio, 2.4, 2.49), 0.9);
    EXPECT_LT(peakBetween(audio, 2.52, 2.98), 0.001);
    EXPECT_GT(peakBetween(audio, 3.01, 3.49), 0.9);  // the second note: 3 s to 3.5 s
    EXPECT_LT(peakBetween(audio, 3.52, 5.0), 0.001);
}

// Level of one frequency in channel 0 (Goertzel), relative units.
double levelAt(const synth::Audio& audio, double hz) {
    // The filter is tuned to hz by c = 2 cos w. Its result grows with the number of frames, so
    // compare ratios or sounds of equal length only.
    const double w = 2.0 * std::numbers::pi * hz / synth::kSampleRate, c = 2.0 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t i = 0; i < audio.frames(); ++i) {
        double s0 = audio.samples[i * static_cast<size_t>(audio.channels)] + c * s1 - s2;
        s2 = s1, s1 = s0;
    }
    // Rounding can push the power slightly below zero, which would make the square root NaN.
    return std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - c * s1 * s2));
}

TEST(Synth, SungVowelsReplaceTheInstrumentsResonances) {
    const std::string voice = "instrument v wave=saw gain=0.5 a=0.02 r=0.05 formants=700,1200 q=2.5\n";
    // One vowel gives fixed resonances; two, as in ~ai, glide from the first to the second, so
    // formantsTo here equals the plain "i" of the first note.
    auto recipe = parse(voice + "play v : C5:1~i G4~ai C4");
    ASSERT_EQ(recipe.notes.size(), 3u);
    EXPECT_EQ(recipe.notes[0].formants, (std::vector<double>{320, 2500, 3200}));
    EXPECT_TRUE(recipe.notes[0].formantsTo.empty());
    ASSERT_EQ(recipe.notes[0].formantLevels.size(), 3u);
    EXPECT_LT(recipe.notes[0].formantLevels[1], recipe.notes[0].formantLevels[0]);  // upper ones weaker
    EXPECT_EQ(recipe.notes[1].formants, (std::vector<double>{850, 1250, 2800}));
    EXPECT_EQ(recipe.notes[1].formantsTo, (std::vector<double>{320, 2500, 3200}));
    EXPECT_TRUE(recipe.notes[2].formants.empty());  // no vowel: the instrument's own
    // On the same pitch (C5, 523 Hz) "ee" rings on its fifth harmonic near 2500 Hz, "oo" hardly.
    auto ee = synth::render(parse(voice + "play v : C5:1~i"));
    auto oo = synth::render(parse(voice + "play v : C5:1~u"));
    const double c5 = 523.25;
    // Each harmonic is divided by its own fundamental, which cancels any difference in loudness
    // between the two renders.
    EXPECT_GT(levelAt(ee, 5 * c5) / levelAt(ee, c5), 2 * levelAt(oo, 5 * c5) / levelAt(oo, c5));
}

TEST(Synth, AStemTakesItsInstrumentsPlaceWithItsGainAndPan) {
    // The stem replaces the lead's notes (no sine left), plays at the lead's gain and pan (hard right),
    // and the other instrument still plays; a stem longer than the sound is cut at its length.
    auto recipe = parse(
        "stereo\nlength 1s\ninstrument lead gain=0.5 pan=1\ninstrument band gain=0.25 pan=-1 s=1\n"
        "play lead : A4:1\nplay band : A3:1");
    // A mono stem of 2 s at a constant 0.4, twice as long as the sound. A flat signal makes any
    // leftover sine easy to see.
    std::vector<synth::Stem> stems{{"lead", std::vector<float>(2 * synth::kSampleRate, 0.4f)}};
    auto audio = synth::render(recipe, stems);
    ASSERT_EQ(audio.frames(), static_cast<size_t>(synth::kSampleRate));
    const size_t mid = audio.frames() / 2;
    // Hard panning multiplies the level on its side by the square root of 2, so 0.4 x 0.5 becomes
    // about 0.283.
    EXPECT_NEAR(audio.samples[2 * mid + 1], 0.4 * 0.5 * std::sqrt(2.0), 1e-4);  // right: the stem alone
    EXPECT_NEAR(peakBetween(audio, 0.2, 0.8), 0.25 * std::sqrt(2.0), 0.01);     // left: the band's sine
    float low = 1, high = -1;
    // Looks at 0.2 s to 0.8 s of the right channel, where the flat stem should show no swing at
    // all.
    for (size_t n = audio.frames() / 5; n < audio.frames() * 4 / 5; ++n)
        low = std::min(low, audio.samples[2 * n + 1]), high = std::max(high, audio.samples[2 * n + 1]);
    EXPECT_LT(high - low, 1e-4) << "the lead's own notes still sound";
}

TEST(Synth, LeavingAPartOutKeepsTheRestAsLoudAsInTheWholeMix) {
    // The whole mix is normalised to its peak; left without the lead, the band keeps exactly the level
    // it has in the whole mix (not its own normalised peak), sample for sample, and the lead is gone.
    auto recipe = parse(
        "peak -3\nlength 1s\ninstrument lead gain=0.6 s=1\ninstrument band gain=0.2 s=1\n"
        "play lead : A4:1\nplay band : E3:1");
    std::vector<synth::Stem> stems{{"lead", std::vector<float>(synth::kSampleRate, 0.5f)}};
    const auto whole = synth::render(recipe, stems);
    const auto leadAlone = synth::render(recipe, stems, "band");
    const auto bandAlone = synth::render(recipe, stems, "lead");
    ASSERT_EQ(leadAlone.samples.size(), whole.samples.size());
    ASSERT_EQ(bandAlone.samples.size(), whole.samples.size());
    double worst = 0;
    for (size_t n = 0; n < whole.samples.size(); ++n)
        worst = std::max(worst, double(std::abs(whole.samples[n] - leadAlone.samples[n] - bandAlone.samples[n])));
    EXPECT_LT(worst, 1e-5) << "the two parts do not add up to the whole mix";
    const size_t mid = whole.frames() / 2;
    EXPECT_NEAR(peakBetween(whole, 0.2, 0.8), std::pow(10.0, -3.0 / 20.0), 1e-3);
    EXPECT_LT(peakBetween(bandAlone, 0.2, 0.8), 0.5 * peakBetween(whole, 0.2, 0.8)) << "the band was levelled up";
    // Without the lead's constant stem, what is left swings around zero like the band's sine.
    double sum = 0;
    for (size_t n = mid - 4410; n < mid + 4410; ++n) sum += bandAlone.samples[n];
    EXPECT_NEAR(sum / 8820, 0.0, 0.01) << "the lead's stem is still in the band";
}

TEST(Synth, PresenceRaisesOnlyTheHighs) {
    // The same tone with and without presence=6: above the shelf it comes out about twice as loud,
    // far below it it is untouched.
    struct Case {
        const char* note;
        double ratio, tolerance;
    } cases[] = {{"C9", 1.95, 0.1}, {"G3", 1.0, 0.01}};
    for (const auto& c : cases) {
        const std::string play = std::string("length 1s\nplay a : ") + c.note + ":1\n";
        const auto plain = synth::render(parse("instrument a gain=0.2 s=1\n" + play));
        const auto bright = synth::render(parse("instrument a gain=0.2 s=1 presence=6\n" + play));
        EXPECT_NEAR(peakBetween(bright, 0.3, 0.7) / peakBetween(plain, 0.3, 0.7), c.ratio, c.tolerance) << c.note;
    }
}

// Sung words on a stem: 0.2 s of a square wave, then `gap` seconds of silence, from 0.5 s to `until`.
std::vector<float> words(double until, double gap) {
    const size_t rate = synth::kSampleRate, start = rate / 2, period = static_cast<size_t>((0.2 + gap) * rate);
    std::vector<float> lead(static_cast<size_t>(until * rate), 0.0f);
    for (size_t n = start; n < lead.size(); ++n)
        if ((n - start) % period < rate / 5) lead[n] = n % 40 < 20 ? 0.5f : -0.5f;
    return lead;
}

TEST(Synth, ADuckedBandGivesWayInItsBandWhileTheLeadSounds) {
    // The lead (a stem, on the right) sounds from 0.5 s to 1 s. Under it, on the left, the band's tone
    // in the middle of the ducked band falls by about the 12 dB asked, already as the lead starts, and
    // comes back after it; a low tone outside the band keeps its level throughout.
    struct Case {
        const char* note;
        double ducked, tolerance;
    } cases[] = {{"F7", std::pow(10.0, -12.0 / 20.0), 0.05}, {"C3", 1.0, 0.03}};
    const std::vector<synth::Stem> stems{{"lead", words(1.0, 0.0)}};
    for (const auto& c : cases) {
        const auto mix = synth::render(parse(std::string("stereo\nlength 2.4s\ninstrument lead pan=1\n"
                                                         "instrument band gain=0.2 s=1 pan=-1 duck=lead:12\n"
                                                         "play band : ") +
                                             c.note + ":3"),
                                       stems);
        const double open = peakBetween(mix, 0.2, 0.45);
        EXPECT_NEAR(peakBetween(mix, 0.52, 0.98) / open, c.ducked, c.tolerance) << c.note;
        if (c.ducked < 1) { EXPECT_LT(peakBetween(mix, 0.5, 0.52) / open, 0.4) << "the band gave way late"; }
        EXPECT_GT(peakBetween(mix, 2.2, 2.4) / open, 0.9) << "the band did not come back, " << c.note;
    }
}

TEST(Synth, TheWholeBandGivesWayUnderTheWordsWithoutPumping) {
    // Sung words (on the right) with 0.2 s of silence between them, from 0.5 s to 1.7 s. A low and a
    // high tone of the band (on the left) both fall by the 24 dB asked as the first word starts, stay
    // down through the gaps between the words (the level of every 20 ms within 1 dB of the others'),
    // and come back once the words have stopped. Left without the lead (to sing along to), the band
    // keeps its full level under the words and the level the whole mix sets.
    const std::vector<synth::Stem> stems{{"lead", words(1.7, 0.2)}};
    for (const char* note : {"C3", "F7"}) {
        const auto recipe = parse(std::string("stereo\npeak -3\nlength 3s\nduck lead 24\ninstrument lead pan=1\n"
                                              "instrument band gain=0.2 s=1 pan=-1\nplay band : ") +
                                  note + ":3");
        const auto mix = synth::render(recipe, stems);
        const double open = peakBetween(mix, 0.2, 0.45);
        double quietest = 1.0, loudest = 0.0;
        for (double t = 0.52; t < 1.68; t += 0.02) {
            const double level = peakBetween(mix, t, t + 0.02) / open;
            quietest = std::min(quietest, level), loudest = std::max(loudest, level);
        }
        EXPECT_NEAR(synth::toDb(quietest), -24.0, 1.0) << note;
        EXPECT_LT(synth::toDb(loudest / quietest), 1.0) << "the band pumps between the words, " << note;
        EXPECT_GT(peakBetween(mix, 2.8, 3.0) / open, 0.9) << "the band did not come back, " << note;
        const auto alone = synth::render(recipe, stems, "lead");
        EXPECT_NEAR(peakBetween(alone, 0.2, 0.45) / open, 1.0, 1e-4) << "levelled apart from the mix, " << note;
        EXPECT_NEAR(peakBetween(alone, 0.52, 1.68) / open, 1.0, 0.02) << "gave way to a part left out, " << note;
    }
}

TEST(Synth, BadRecipesAreRejectedWithTheirLine) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"tempo 120\nplay nobody : C4", "line 2: unknown instrument"},
        {"instrument a\nplay a : H4", "line 2: bad note"},
        {"instrument a wobble=3", "line 1: unknown instrument key"},
        {"instrument a wave=organ", "line 1: unknown wave"},
        {"loop\ninstrument a", "a loop needs a length"},
        {"instrument a\nplay a C4", "line 2: "},
        {"pattern p $p\ninstrument a\nplay a : $p", "nested too deeply"},
        {"instrument a\nplay a : C4:0", "bad length"},
        {"instrument a echo=0.5:0.1:1.5", "bad echo"},
        {"peak 3", "bad peak"},
        {"tempo 90 at 4\ntempo 100 at 2", "line 2: tempo changes must come in order"},
        {"tempo 90 at 4\ntempo 100", "line 2: the starting tempo comes before"},
        {"tempo 90 after 4", "a tempo change is written"},
        {"instrument a\nplay a : C4~x", "line 2: bad vowel"},
        {"instrument a\nplay a : C4~aei", "bad vowel"},
        {"instrument a duck=b:6", "'a' cannot duck under 'b'"},
        {"instrument a duck=a:6", "'a' cannot duck under 'a'"},
        {"instrument a\ninstrument b duck=a", "line 2: duck needs"},
        {"instrument a\ninstrument b duck=a:6:900:300", "line 2: duck needs"},
        {"instrument a\ninstrument b duck=a:x", "line 2: bad duck"},
        {"duck lead 12\ninstrument a", "the band cannot duck under 'lead'"},
        {"instrument a\nduck a", "line 2: duck needs INSTRUMENT DB"},
        {"instrument a\nduck a 50", "line 2: bad duck"},
        {"instrument a presence=40", "bad presence"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(synth::parseRecipe(c.text, error).has_value()) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " gave: " << error;
    }
}

TEST(Synth, WavRoundTripsAndDamagedFilesAreRefused) {
    synth::Audio audio;
    audio.channels = 2;
    audio.samples = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 0.25f};
    auto bytes = synth::encodeWav(audio);
    // A 44-byte header and six samples of 2 bytes each.
    ASSERT_EQ(bytes.size(), 44u + 12u);
    std::string error;
    auto back = synth::decodeWav(bytes, error);
    ASSERT_TRUE(back.has_value()) << error;
    EXPECT_EQ(back->channels, 2);
    ASSERT_EQ(back->samples.size(), audio.samples.size());
    // Storing 16-bit values may move a sample by up to one step, 1/32767.
    for (size_t i = 0; i < audio.samples.size(); ++i) EXPECT_NEAR(back->samples[i], audio.samples[i], 1.0 / 32767);

    auto truncated = bytes;
    // Keeps the header and 6 of the 12 data bytes, so the size the header declares runs beyond the
    // buffer.
    truncated.resize(50);
    EXPECT_FALSE(synth::decodeWav(truncated, error).has_value());
    EXPECT_NE(error.find("past the end"), std::string::npos);
    auto notWav = bytes;
    // Byte 8 is the first letter of the WAVE mark, after RIFF and the 4-byte size.
    notWav[8] = 'X';
    EXPECT_FALSE(synth::decodeWav(notWav, error).has_value());
    EXPECT_FALSE(synth::decodeWav(std::span<const uint8_t>(bytes.data(), 6), error).has_value());
}

TEST(Synth, EveryRecipeOfTheAssetTreeParses) {
    namespace fs = std::filesystem;
    const fs::path root = SEMBA_SOUND_RECIPE_DIR;
    ASSERT_TRUE(fs::is_directory(root)) << root;
    int count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".synth") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        auto recipe = synth::parseRecipe(text.str(), error);
        ASSERT_TRUE(recipe.has_value()) << entry.path() << ": " << error;
        EXPECT_FALSE(recipe->notes.empty()) << entry.path();
        // Headroom: a peak of -3 dBFS or lower, or levelled by loudness under the true-peak ceiling.
        EXPECT_TRUE(recipe->loudnessLufs.has_value() || (recipe->peakDb.has_value() && *recipe->peakDb <= -3.0))
            << entry.path() << " needs headroom";
        ++count;
    }
    EXPECT_GT(count, 0);
}

}  // namespace
