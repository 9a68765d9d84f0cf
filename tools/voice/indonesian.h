// Indonesian words for festival's English HTS voice: Indonesian spelling is close to phonemic, so each
// word is turned into syllables of the voice's own phones (the CMU lexicon's set) with the stress
// Indonesian puts on it, and given to festival as lexicon entries; the voice then speaks the line with
// its natural pitch and timing instead of spelling out foreign words.
//
// Letters: a i u e o are vowels; ng, ny, sy and kh are single sounds; c, j, v, q, x are read as
// Indonesian reads them. "e" is the neutral vowel (schwa) except in a word's last syllable; the few
// words that say it otherwise are listed. A word-final ai, au or oi is one syllable. In a closed
// syllable i, u and o are the lax vowels. Stress falls on the next-to-last syllable, on the last when
// the next-to-last holds the schwa.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace voice {

struct Syllable {
    std::vector<std::string> phones;
    bool stressed = false;
};

// The syllables of one word (letters a-z only, any case); empty for a word with no vowel.
std::vector<Syllable> indonesianSyllables(std::string_view word);

// festival Scheme: one (lex.add.entry ...) for every distinct word of `text`. Only the letters a-z
// reach the output, so nothing in a line's text can become Scheme.
std::string festivalLexicon(std::string_view text);

}  // namespace voice
