// Where the words stand on a coloured lyric strip, read from the strip's SVG source.
//
// The coloured strip draws every letter as its own filled path (after the outline and shadow paths,
// which carry a stroke) and gives each word one fill colour, different from its neighbours' (each
// letter of E-I-E-I-O counts as a word). So the words are the runs of letters of one colour, and
// their boxes split the strip at the middle of the gap between one word's letters and the next's:
// from the left edge of the picture to its right edge, the whole height, in the picture's pixels
// (x to the right from its left edge).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lyric_words {

struct WordBox {
    double x = 0, width = 0;
};

struct Strip {
    int width = 0, height = 0;  // the picture's size in pixels (the SVG's width and height)
    std::vector<WordBox> words;
};

// Nothing when the SVG has no size or a letter path that cannot be read (with error set).
[[nodiscard]] std::optional<Strip> measureStrip(std::string_view svg, std::string& error);

}  // namespace lyric_words
