// The song track against the song screen's lyric timeline: every sung line of the recipe must start
// within 20 ms of the moment its lyric strip is wiped, fill about the wipe time, and the track must be
// over before the end card.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "tools/synth/synth.h"

namespace {

// The song screen starts the track 2.25 s into its timeline and shows the end card at 60.65 s.
constexpr double kTrackStart = 2.25;
constexpr double kEndCard = 60.65;

struct Line {
    double at;    // timeline seconds at which the line's wipe starts
    double wipe;  // seconds the wipe takes
};
// Both verses: Old MacDonald had a farm / E-I-E-I-O / And on that farm he had a cow (a pig) /
// E-I-E-I-O / With a moo moo here / and a moo moo there / Here a moo, there a moo /
// everywhere a moo moo / Old MacDonald had a farm / E-I-E-I-O.
constexpr Line kLines[] = {
    {7.05, 2.3},  {9.65, 2.0},  {12.15, 2.7}, {14.75, 2.0}, {17.35, 1.3}, {18.75, 1.1}, {20.35, 1.26},
    {21.65, 1.36}, {23.05, 2.3}, {25.65, 2.0}, {33.55, 2.3}, {36.15, 2.0}, {38.65, 2.7}, {41.25, 2.0},
    {43.85, 1.3}, {45.25, 1.1}, {46.85, 1.26}, {48.15, 1.36}, {49.55, 2.3}, {52.15, 2.0},
};
constexpr double kInterlude = 27.65;  // the dance between the verses

struct Sung {
    double start, end;  // seconds from the start of the track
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
                sung.push_back({recipe.secondsAt(note.startBeat), recipe.secondsAt(note.startBeat + note.lengthBeats)});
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
    EXPECT_LT(length, kEndCard - kTrackStart) << "the track runs into the end card";
    EXPECT_GT(length - sung.back().end, 2.0) << "a short instrumental ending after the last line";
}

}  // namespace
