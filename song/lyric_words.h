// The sung words of the song's lyric strips: when each word is sung and where it stands on its strip.
//
// The asset pipeline writes them (gfx/Lagu8OldMacDonaldHadAFarm/LirikKata.json) from the singer's
// onsets and the coloured strips' own drawing, so they always match the track and the pictures:
//   {"lines": [{"picture": "Scene1LirikB1", "width": 744, "height": 100,
//               "words": [{"at": 4.8, "x": 0.0, "w": 113.1}, ...]}, ...]}
// "at" is in seconds of the song track; each word's box spans the strip's height from x to x + w, in
// the picture's pixels from its left edge. Words come in the order they are sung, their onsets rising.
// Reading never trusts the file: a damaged one is refused as a whole, with the reason.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace song {

struct SungWord {
    double at = 0;  // seconds of the song track
    float x = 0, width = 0;
};

struct SungLine {
    int width = 0, height = 0;  // the strip picture's size in pixels
    std::vector<SungWord> words;
};

using SungLines = std::map<std::string, SungLine>;  // by the coloured strip's picture name

inline constexpr size_t kMaxLyricWordsFile = 64 * 1024;

// Nothing, with `why` set, when the text is not a whole, consistent word file.
[[nodiscard]] std::optional<SungLines> parseLyricWords(std::string_view text, std::string& why);

}  // namespace song
