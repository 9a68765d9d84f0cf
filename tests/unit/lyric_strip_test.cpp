// Where the words stand on a coloured lyric strip, read from its SVG as the pipeline draws it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tools/lyric-words/lyric_words.h"

namespace {

// A letter as the strip draws it: a shadow and an outline path (with a stroke), then its fill.
std::string letter(double x, const std::string& fill, const std::string& d = "M2 0L10 -40H18V0Z") {
    const std::string at = "translate(" + std::to_string(x) + ",68.0) scale(0.5000) rotate(0,10,-20)";
    return "<g transform=\"translate(0,5)\"><path transform=\"" + at + "\" d=\"" + d +
           "\" fill=\"#3d2416\" stroke=\"#3d2416\" stroke-width=\"20.0\"/></g><path transform=\"" + at + "\" d=\"" + d +
           "\" fill=\"#3d2416\" stroke=\"#3d2416\" stroke-width=\"20.0\"/><path transform=\"" + at + "\" d=\"" + d +
           "\" fill=\"" + fill + "\"/>";
}

std::string strip(const std::string& letters, int width = 120) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
           "\" height=\"100\" viewBox=\"0 0 120 100\">" + letters + "</svg>";
}

TEST(LyricStrip, WordsAreTheRunsOfOneColourSplitHalfWayBetweenThem) {
    // "ab c de": letters 10 wide (x 1..9 at scale 0.5), words of two, one and two letters, the middle
    // word in its own colour; the last word has the first word's colour again.
    const std::string svg = strip(letter(10, "#ff9a1f") + letter(20, "#ff9a1f") + letter(45, "#3a9bff") +
                                  letter(70, "#ff9a1f") + letter(80, "#ff9a1f"));
    std::string error;
    auto measured = lyric_words::measureStrip(svg, error);
    ASSERT_TRUE(measured) << error;
    EXPECT_EQ(measured->width, 120);
    EXPECT_EQ(measured->height, 100);
    ASSERT_EQ(measured->words.size(), 3u);
    // Inks: 11..29, 46..54, 71..89; splits at 37.5 and 62.5; the strip's edges close the ends.
    const double expected[3][2] = {{0, 37.5}, {37.5, 25}, {62.5, 57.5}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(measured->words[i].x, expected[i][0], 1e-9) << i;
        EXPECT_NEAR(measured->words[i].width, expected[i][1], 1e-9) << i;
    }
}

TEST(LyricStrip, CurvesCountEveryPointOfTheLetter) {
    // A curve whose end point lies left of its start, and a horizontal line: both reach the box.
    const std::string svg =
        strip(letter(10, "#ff9a1f", "M6 0C8 -10 9 -20 4 -30H16Z") + letter(60, "#3a9bff", "M0 0V-10L20 0Z"));
    std::string error;
    auto measured = lyric_words::measureStrip(svg, error);
    ASSERT_TRUE(measured) << error;
    ASSERT_EQ(measured->words.size(), 2u);
    EXPECT_NEAR(measured->words[1].x, (18 + 60) / 2.0, 1e-9);  // the first ink ends at 10 + 16/2
}

TEST(LyricStrip, PicturesThatCannotBeMeasuredAreRefused) {
    const struct {
        std::string svg, why;
    } cases[] = {
        {"<g/>", "no <svg>"},
        {"<svg height=\"100\">" + letter(10, "#ff9a1f") + "</svg>", "no width"},
        {strip(""), "no filled letters"},
        {strip(letter(10, "#ff9a1f", "M2 0A5 5 0 0 1 9 9Z")), "cannot be read"},
        {strip(letter(10, "#ff9a1f", "M2 0L10")), "cannot be read"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(lyric_words::measureStrip(c.svg, error)) << c.svg;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
}

}  // namespace
