// Indonesian words as syllables of the English voice's phones, and the lexicon festival is given.
#include <gtest/gtest.h>

#include "tools/voice/indonesian.h"

namespace {

// "s ax . l aa1 . m aa t": syllables split by " . ", the stressed one's vowel marked 1.
std::string written(std::string_view word) {
    std::string out;
    for (const voice::Syllable& s : voice::indonesianSyllables(word)) {
        if (!out.empty()) out += " . ";
        for (size_t i = 0; i < s.phones.size(); ++i) out += (i ? " " : "") + s.phones[i];
        if (s.stressed) out += "*";
    }
    return out;
}

TEST(IndonesianVoice, WordsBecomeSyllablesWithIndonesianStress) {
    const struct {
        const char* word;
        const char* syllables;
    } cases[] = {
        {"Selamat", "s ax . l aa* . m aa t"},                // schwa first, stress on the next-to-last
        {"teman", "t ax . m aa n*"},                         // a schwa next-to-last moves the stress on
        {"bernyanyi", "b ax r . n y aa* . n y iy"},          // ny is one sound, r closes a syllable
        {"bayangannya", "b aa . y aa . ng aa n* . n y aa"},  // ng starts a syllable
        {"sampai", "s aa m* . p ay"},                        // a word-final ai is one syllable
        {"ajaib", "aa . jh aa* . ih b"},                     // ai inside a word is two
        {"anjing", "aa n* . jh ih ng"},                      // a closed i is lax
        {"domba", "d ao m* . b aa"},                         // so is a closed o; an open one is not
        {"cocokkan", "ch ow . ch ao k* . k aa n"},           // c, and two consonants split
        {"keren", "k ax . r eh n*"},                         // e in the last syllable is open
        {"stiker", "s t iy* . k ax r"},                      // a word the rules would get wrong, as spelled
        {"Hebat!", "hh eh* . b aa t"},                       // case and punctuation do not matter
        {"brr", ""},                                         // no vowel, no word
    };
    for (const auto& c : cases) EXPECT_EQ(written(c.word), c.syllables) << c.word;
}

TEST(IndonesianVoice, TheLexiconHoldsEachWordOnceAndOnlyLetters) {
    // Quotes, brackets and backslashes of a line never reach the Scheme: they only part words.
    const std::string scheme = voice::festivalLexicon("Halo teman! Halo \"(sapi)\\\" brr kamu");
    EXPECT_EQ(scheme,
              "(lex.add.entry '(\"halo\" nil (((hh aa) 1)((l ow) 0))))\n"
              "(lex.add.entry '(\"teman\" nil (((t ax) 0)((m aa n) 1))))\n"
              "(lex.add.entry '(\"sapi\" nil (((s aa) 1)((p iy) 0))))\n"
              "(lex.add.entry '(\"kamu\" nil (((k aa) 1)((m uw) 0))))\n");
}

}  // namespace
