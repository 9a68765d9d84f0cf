// The song track against the song screen's lyric timeline: every sung line of the recipe must start
// within 20 ms of the moment its lyric strip is wiped and fill about the wipe time; the built lead must
// sing every syllable on its note's time and pitch, and the built track must sound without a gap until
// the end card. The band track of the sing-it-yourself play holds the same band, without the lead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/audio/ogg_decoder.h"
#include "tests/unit/test_support.h"
#include "tools/synth/synth.h"

namespace {

// The song screen starts the track 2.25 s into its timeline and shows the end card at 60.65 s.
constexpr double kTrackStart = 2.25;
constexpr double kEndCard = 60.65;

struct Line {
    double at;    // timeline seconds at which the line's wipe starts
    double wipe;  // seconds the wipe takes
};
// Both verses: Old MacDonald had a farm / E-I-E-I-O / And on his farm he had a cow (a pig) /
// E-I-E-I-O / With a moo moo here / and a moo moo there / Here a moo, there a moo /
// everywhere a moo moo / Old MacDonald had a farm / E-I-E-I-O.
constexpr Line kLines[] = {
    {7.05, 2.3},   {9.65, 2.0},  {12.15, 2.7},  {14.75, 2.0},  {17.35, 1.3}, {18.75, 1.1}, {20.35, 1.26},
    {21.65, 1.36}, {23.05, 2.3}, {25.65, 2.0},  {33.55, 2.3},  {36.15, 2.0}, {38.65, 2.7}, {41.25, 2.0},
    {43.85, 1.3},  {45.25, 1.1}, {46.85, 1.26}, {48.15, 1.36}, {49.55, 2.3}, {52.15, 2.0},
};
constexpr double kInterlude = 27.65;  // the dance between the verses

struct Sung {
    double start, end;  // seconds from the start of the track
    double midi;        // the written note
};

class SongTrack : public ::testing::Test {
protected:
    void SetUp() override {
        std::ifstream in(std::string(SEMBA_SOUND_RECIPE_DIR) + "/sfx/song8_semba_oldmcdonald.synth");
        ASSERT_TRUE(in) << "recipe missing";
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        auto parsed = synth::parseRecipe(text.str(), error);
        ASSERT_TRUE(parsed.has_value()) << error;
        recipe = std::move(*parsed);
        auto voice = std::find_if(recipe.instruments.begin(), recipe.instruments.end(),
                                  [](const synth::Instrument& i) { return i.name == "voice"; });
        ASSERT_NE(voice, recipe.instruments.end()) << "the sung lead is the instrument 'voice'";
        const auto index = static_cast<int>(voice - recipe.instruments.begin());
        for (const auto& note : recipe.notes)
            if (note.instrument == index)
                sung.push_back(
                    {recipe.secondsAt(note.startBeat), recipe.secondsAt(note.startBeat + note.lengthBeats), note.midi});
        std::sort(sung.begin(), sung.end(), [](const Sung& a, const Sung& b) { return a.start < b.start; });
        ASSERT_FALSE(sung.empty());
    }

    // The sung notes from `from` up to (not including) `to`, track seconds.
    std::vector<Sung> between(double from, double to) const {
        std::vector<Sung> out;
        for (const auto& s : sung)
            if (s.start >= from && s.start < to) out.push_back(s);
        return out;
    }

    synth::Recipe recipe;
    std::vector<Sung> sung;
};

TEST_F(SongTrack, EveryLineStartsOnItsWipeAndFillsIt) {
    constexpr double kTolerance = 0.020;
    const size_t count = std::size(kLines);
    for (size_t i = 0; i < count; ++i) {
        const double at = kLines[i].at - kTrackStart;
        const double next = i + 1 < count ? kLines[i + 1].at - kTrackStart : 1e9;
        auto line = between(at - kTolerance, next - kTolerance);
        ASSERT_FALSE(line.empty()) << "line " << i + 1 << " is not sung";
        EXPECT_NEAR(line.front().start, at, kTolerance) << "line " << i + 1;
        // The last syllable is sung before the wipe is through, and still sounds near its end.
        EXPECT_LE(line.back().start, at + kLines[i].wipe) << "line " << i + 1;
        EXPECT_GE(line.back().end, at + 0.8 * kLines[i].wipe) << "line " << i + 1;
        EXPECT_GE(line.size(), 4u) << "line " << i + 1;
    }
}

TEST_F(SongTrack, IntroInterludeAndEndingAreInstrumental) {
    const double firstLine = kLines[0].at - kTrackStart;
    EXPECT_GE(sung.front().start, firstLine - 0.020) << "nothing is sung in the intro";
    auto played = [&](double from, double to) {
        return std::count_if(recipe.notes.begin(), recipe.notes.end(), [&](const synth::NoteEvent& n) {
            double t = recipe.secondsAt(n.startBeat);
            return t >= from && t < to;
        });
    };
    EXPECT_GT(played(0.0, 1.0), 0) << "the intro starts with the track";
    // Between the end of the first verse and the first line of the second only the band plays.
    const double verse2 = kLines[10].at - kTrackStart;
    const double interlude = kInterlude - kTrackStart;
    auto lastOfVerse1 = between(kLines[9].at - kTrackStart - 0.02, verse2 - 0.02);
    ASSERT_FALSE(lastOfVerse1.empty());
    EXPECT_LE(lastOfVerse1.back().end, interlude + 1.0);
    EXPECT_GT(played(interlude, verse2), 20);

    ASSERT_TRUE(recipe.lengthBeats.has_value());
    const double length = recipe.secondsAt(*recipe.lengthBeats);
    EXPECT_GE(length, kEndCard - kTrackStart) << "the track stops before the end card";
    EXPECT_LT(length, kEndCard - kTrackStart + 0.5) << "the track rings on long into the end card";
    EXPECT_GT(length - sung.back().end, 2.0) << "a short instrumental ending after the last line";
}

std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// RMS of samples [from, from + n).
double rms(const std::vector<float>& x, long from, long n) {
    double sum = 0;
    long count = 0;
    for (long i = std::max(0L, from); i < std::min<long>(from + n, static_cast<long>(x.size())); ++i, ++count)
        sum += double(x[static_cast<size_t>(i)]) * x[static_cast<size_t>(i)];
    return count ? std::sqrt(sum / count) : 0.0;
}

// Fundamental frequency of a 30 ms frame by normalised autocorrelation (80-1000 Hz): the shortest lag
// whose correlation comes within 10% of the best (so not a multiple of the period), refined by a
// parabola through its neighbours. 0 when the frame is not clearly periodic.
double pitchAt(const std::vector<float>& x, long centre) {
    constexpr long kWindow = 1323, kMinLag = 44, kMaxLag = 551;
    const long from = centre - kWindow / 2;
    if (from < 0 || from + kWindow + kMaxLag >= static_cast<long>(x.size())) return 0;
    std::vector<double> r(kMaxLag + 2, 0.0);
    for (long lag = kMinLag - 1; lag <= kMaxLag + 1; ++lag) {
        double xy = 0, xx = 0, yy = 0;
        for (long i = from; i < from + kWindow; ++i) {
            const double a = x[static_cast<size_t>(i)], b = x[static_cast<size_t>(i + lag)];
            xy += a * b, xx += a * a, yy += b * b;
        }
        r[static_cast<size_t>(lag)] = xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0;
    }
    const double best = *std::max_element(r.begin() + kMinLag, r.begin() + kMaxLag + 1);
    if (best < 0.6) return 0;
    for (long lag = kMinLag; lag <= kMaxLag; ++lag) {
        const double a = r[size_t(lag - 1)], b = r[size_t(lag)], c = r[size_t(lag + 1)];
        if (b >= 0.9 * best && b >= a && b >= c) {
            const double shift = (a - 2 * b + c) != 0 ? 0.5 * (a - c) / (a - 2 * b + c) : 0;
            return synth::kSampleRate / (lag + shift);
        }
    }
    return 0;
}

// The lead as the asset build sang it: every syllable's voice starts within 40 ms of its note (the level
// rises halfway, in dB, from its dip before the syllable to its peak after it) and holds the
// note's pitch within 30 cents (median over the first part of the note, where the vowel is).
TEST_F(SongTrack, BuiltLeadSingsEverySyllableOnTimeAndInTune) {
    const std::string lead =
        testing_support::builtAssetDir() + "/../assets-work/sing/sfx/song8_semba_oldmcdonald/lead.wav";
    if (!std::filesystem::exists(lead)) GTEST_SKIP() << "assets not built: " << lead;
    std::string error;
    const auto audio = synth::decodeWav(readBytes(lead), error);
    ASSERT_TRUE(audio.has_value()) << error;
    ASSERT_EQ(audio->channels, 1);
    const auto& x = audio->samples;
    constexpr double kSr = synth::kSampleRate;
    auto at = [&](double seconds) { return std::lround(seconds * kSr); };
    auto level = [&](double seconds) { return rms(x, at(seconds) - at(0.01), at(0.02)); };

    int late = 0, offKey = 0;
    for (size_t k = 0; k < sung.size(); ++k) {
        const double t = sung[k].start;
        const double span = (k + 1 < sung.size() ? std::min(sung[k].end, sung[k + 1].start) : sung[k].end) - t;
        const double earliest = k > 0 ? std::max(t - 0.08, (sung[k - 1].start + t) / 2) : t - 0.08;
        double valleyAt = earliest, valley = 1e9, peak = 0;
        for (double s = earliest; s <= t + 0.01; s += 0.005)
            if (level(s) < valley) valley = level(s), valleyAt = s;
        for (double s = t; s <= t + 0.4 * span; s += 0.005) peak = std::max(peak, level(s));
        const double threshold = std::sqrt(std::max(valley, 1e-6) * peak);
        double onset = valleyAt;
        while (onset < t + span && level(onset) < threshold) onset += 0.0025;
        if (std::abs(onset - t) > 0.040) {
            ++late;
            ADD_FAILURE() << "syllable " << k + 1 << " at " << t << " s starts at " << onset << " s";
        }

        std::vector<double> cents;
        for (double s = t + 0.1 * span; s <= t + 0.45 * span; s += 0.005)
            if (double f = pitchAt(x, at(s)); f > 0)
                cents.push_back(1200 * std::log2(f / (440.0 * std::pow(2.0, (sung[k].midi - 69) / 12.0))));
        ASSERT_FALSE(cents.empty()) << "syllable " << k + 1 << " at " << t << " s is not voiced";
        std::nth_element(cents.begin(), cents.begin() + long(cents.size() / 2), cents.end());
        const double median = cents[cents.size() / 2];
        if (std::abs(median) > 30) {
            ++offKey;
            ADD_FAILURE() << "syllable " << k + 1 << " at " << t << " s is " << median << " cents off";
        }
    }
    EXPECT_EQ(late + offKey, 0);
}

// The built track (decoded from its Ogg file) sounds from its start until the end card: no stretch of
// half a second quieter than -45 dBFS.
TEST_F(SongTrack, BuiltTrackHasNoGapBeforeTheEndCard) {
    const std::string path = testing_support::builtAssetDir() + "/sfx/song8_semba_oldmcdonald.ogg";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "assets not built: " << path;
    const auto pcm = engine::decodeOgg(readBytes(path), path);
    ASSERT_TRUE(pcm.has_value());
    ASSERT_GE(pcm->seconds(), kEndCard - kTrackStart);
    std::vector<float> mono(pcm->frames());
    for (size_t i = 0; i < mono.size(); ++i) mono[i] = 0.5f * (pcm->samples[2 * i] + pcm->samples[2 * i + 1]);
    const double quiet = std::pow(10.0, -45.0 / 20.0);
    double gap = 0, longest = 0, longestAt = 0;
    for (double t = 0.05; t < kEndCard - kTrackStart; t += 0.05) {
        gap = rms(mono, std::lround(t * engine::Pcm::kRate), std::lround(0.05 * engine::Pcm::kRate)) < quiet
                  ? gap + 0.05
                  : 0;
        if (gap > longest) longest = gap, longestAt = t;
    }
    EXPECT_LT(longest, 0.5) << "silent for " << longest << " s up to " << longestAt << " s";
}

// Energy of x at `hz` over [from, from + n) (Goertzel), per sample.
double energyAt(const std::vector<float>& x, long from, long n, double hz) {
    const double w = 2 * M_PI * hz / synth::kSampleRate, c = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (long i = std::max(0L, from); i < std::min<long>(from + n, static_cast<long>(x.size())); ++i) {
        const double s0 = x[static_cast<size_t>(i)] + c * s1 - s2;
        s2 = s1, s1 = s0;
    }
    return (s1 * s1 + s2 * s2 - c * s1 * s2) / double(n * n);
}

std::vector<float> decodedMono(const std::string& path) {
    const auto pcm = engine::decodeOgg(readBytes(path), path);
    if (!pcm) return {};
    std::vector<float> mono(pcm->frames());
    for (size_t i = 0; i < mono.size(); ++i) mono[i] = 0.5f * (pcm->samples[2 * i] + pcm->samples[2 * i + 1]);
    return mono;
}

// The sing-it-yourself track against the song track, both decoded from their built files. Where
// nothing is sung (the intro, the interlude after the first verse, the tag) the two are equally loud:
// the band plays at the level the whole mix sets. Under the sung lines the band track does not give
// way to the lead it leaves out (a child sings over it), so it stays within 10 dB of its intro (the
// verses' accompaniment is softer than the intro's tune). Where a syllable is sung, the song track holds
// the lead's pitch (the note's frequency, followed by pitchAt) and the band track does not: the
// energy at the note's pitch falls, and the pitch followed there is no longer the note's.
TEST_F(SongTrack, TheBandTrackIsTheBandAtItsLevelWithoutTheLead) {
    const std::string dir = testing_support::builtAssetDir() + "/sfx/";
    const std::string songPath = dir + "song8_semba_oldmcdonald.ogg",
                      bandPath = dir + "song8_semba_oldmcdonald_band.ogg";
    if (!std::filesystem::exists(bandPath)) GTEST_SKIP() << "assets not built: " << bandPath;
    const auto song = decodedMono(songPath), band = decodedMono(bandPath);
    ASSERT_FALSE(song.empty());
    ASSERT_EQ(band.size(), song.size());
    constexpr double kSr = synth::kSampleRate;
    auto at = [&](double seconds) { return std::lround(seconds * kSr); };

    const double lastSung = sung.back().end, verse2 = kLines[10].at - kTrackStart;
    const double firstSung = kLines[0].at - kTrackStart;
    const std::pair<double, double> instrumental[] = {
        {0.1, firstSung - 0.1}, {between(0, verse2 - 0.02).back().end + 0.6, verse2 - 0.1}, {lastSung + 0.6, 58.0}};
    for (const auto& [from, to] : instrumental) {
        const double songDb = synth::toDb(rms(song, at(from), at(to - from)));
        const double bandDb = synth::toDb(rms(band, at(from), at(to - from)));
        std::printf("instrumental %5.2f-%5.2f s: song %6.2f dBFS, band %6.2f dBFS\n", from, to, songDb, bandDb);
        EXPECT_NEAR(bandDb, songDb, 0.5) << from << "-" << to << " s";
    }
    const double introDb = synth::toDb(rms(band, at(0.1), at(firstSung - 0.2)));
    const double verseDb = synth::toDb(rms(band, at(firstSung), at(kLines[9].at - kTrackStart - firstSung)));
    std::printf("band track: intro %6.2f dBFS, under the first verse's lines %6.2f dBFS\n", introDb, verseDb);
    EXPECT_GT(verseDb, introDb - 10.0) << "the band track gives way under a lead that is not there";

    int leadInSong = 0, leadInBand = 0;
    std::vector<double> drops;
    for (size_t k = 0; k < sung.size(); ++k) {
        const double t = sung[k].start;
        const double span = (k + 1 < sung.size() ? std::min(sung[k].end, sung[k + 1].start) : sung[k].end) - t;
        const double hz = 440.0 * std::pow(2.0, (sung[k].midi - 69) / 12.0);
        const long from = at(t + 0.1 * span), n = at(0.35 * span);
        drops.push_back(synth::toDb(std::sqrt(energyAt(song, from, n, hz))) -
                        synth::toDb(std::sqrt(energyAt(band, from, n, hz))));
        auto followsTheNote = [&](const std::vector<float>& x) {
            std::vector<double> cents;
            for (double s = t + 0.1 * span; s <= t + 0.45 * span; s += 0.005)
                if (double f = pitchAt(x, at(s)); f > 0) cents.push_back(std::abs(1200 * std::log2(f / hz)));
            if (cents.empty()) return false;
            std::nth_element(cents.begin(), cents.begin() + long(cents.size() / 2), cents.end());
            return cents[cents.size() / 2] < 50;
        };
        leadInSong += followsTheNote(song);
        leadInBand += followsTheNote(band);
    }
    std::sort(drops.begin(), drops.end());
    std::printf(
        "%zu sung syllables: the note's pitch followed in the song track %d, in the band track %d; energy at "
        "the note's pitch lower in the band track by %.1f dB (median), %.1f dB (least)\n",
        sung.size(), leadInSong, leadInBand, drops[drops.size() / 2], drops.front());
    // The song track's lead is found where the band lets it through; in the band track it is not.
    EXPECT_GE(leadInSong, static_cast<int>(sung.size() / 3));
    EXPECT_LE(leadInBand * 10, static_cast<int>(sung.size()));
    EXPECT_GE(drops[drops.size() / 2], 12.0);
    EXPECT_GE(drops[drops.size() / 4], 6.0);
}

}  // namespace
