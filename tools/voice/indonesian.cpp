/*
 * Turns Indonesian spelling into syllables of phones and writes them as festival lexicon entries.
 * festivalLexicon cuts a text into lower-case words and passes each new one to
 * indonesianSyllables, which takes the syllables from the list of exceptions or builds them:
 * units() maps letters to sounds, the vowels' positions decide where syllables start, and
 * vowelPhone picks each plain vowel's phone once its syllable is known. Stress is set last, on the
 * finished phones, so listed and derived words share that step.
 */
#include "tools/voice/indonesian.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace voice {
namespace {

// Words whose vowels the rules get wrong: their syllables written out.
const std::map<std::string, std::vector<std::vector<std::string>>, std::less<>> kSpelled = {
    {"bebek", {{"b", "eh"}, {"b", "eh", "k"}}},
    {"hebat", {{"hh", "eh"}, {"b", "aa", "t"}}},
    {"hewan", {{"hh", "ey"}, {"w", "aa", "n"}}},
    {"semba", {{"s", "eh", "m"}, {"b", "aa"}}},
    {"tempel", {{"t", "eh", "m"}, {"p", "ax", "l"}}},
    {"stiker", {{"s", "t", "iy"}, {"k", "ax", "r"}}},
    {"puzzle", {{"p", "aa"}, {"z", "ax", "l"}}},
    {"warnai", {{"w", "aa", "r"}, {"n", "aa"}, {"iy"}}},
    {"mewarnai", {{"m", "ax"}, {"w", "aa", "r"}, {"n", "aa"}, {"iy"}}},
};

// One sound group of a word. A plain vowel leaves phones empty, since its phone depends on the
// syllable it lands in. A unit may hold two phones, as for ny and x, yet it counts as one
// consonant when syllables are divided.
struct Unit {
    std::vector<std::string> phones;
    char vowel = 0;  // the vowel letter ('d' for a diphthong); 0 for a consonant
};

std::vector<Unit> units(const std::string& w) {
    static const std::map<char, std::string> kConsonants = {
        {'b', "b"}, {'c', "ch"}, {'d', "d"}, {'f', "f"}, {'g', "g"}, {'h', "hh"}, {'j', "jh"},
        {'k', "k"}, {'l', "l"},  {'m', "m"}, {'n', "n"}, {'p', "p"}, {'q', "k"},  {'r', "r"},
        {'s', "s"}, {'t', "t"},  {'v', "f"}, {'w', "w"}, {'y', "y"}, {'z', "z"},
    };
    std::vector<Unit> out;
    for (size_t i = 0; i < w.size(); ++i) {
        const char c = w[i], next = i + 1 < w.size() ? w[i + 1] : 0;
        // True when exactly one letter follows, so "pantai" ends in the single unit ay, while in
        // "air" the a and the i stay two vowels.
        const bool final = i + 2 == w.size();
        if (std::string_view("aiueo").find(c) != std::string_view::npos) {
            if (final && ((c == 'a' && (next == 'i' || next == 'u')) || (c == 'o' && next == 'i'))) {
                out.push_back({{c == 'o' ? "oy" : next == 'i' ? "ay" : "aw"}, 'd'});
                ++i;
            } else {
                out.push_back({{}, c});
            }
        } else if (c == 'n' && next == 'g') {
            // Pairs are tested before single letters, and the extra step skips the second letter;
            // otherwise ng would give n and then g.
            out.push_back({{"ng"}}), ++i;
        } else if (c == 'n' && next == 'y') {
            out.push_back({{"n", "y"}}), ++i;
        } else if (c == 's' && next == 'y') {
            out.push_back({{"sh"}}), ++i;
        } else if (c == 'k' && next == 'h') {
            out.push_back({{"hh"}}), ++i;
        } else if (c == 'x') {
            out.push_back({{"k", "s"}});
        } else if (auto it = kConsonants.find(c); it != kConsonants.end()) {
            out.push_back({{it->second}});
        }
    }
    return out;
}

// The phone of vowel letter `v` in a syllable that is closed or not, last in the word or not.
std::string vowelPhone(char v, bool closed, bool last) {
    switch (v) {
        case 'a': return "aa";
        case 'i': return closed ? "ih" : "iy";
        case 'u': return closed ? "uh" : "uw";
        case 'o': return closed ? "ao" : "ow";
        case 'e': return last ? "eh" : "ax";
        default: return "ax";
    }
}

}  // namespace

std::vector<Syllable> indonesianSyllables(std::string_view word) {
    std::string w;
    for (char c : word)
        if (std::isalpha(static_cast<unsigned char>(c)))
            w += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::vector<Syllable> out;
    if (auto spelled = kSpelled.find(w); spelled != kSpelled.end()) {
        for (const auto& phones : spelled->second) out.push_back({phones, false});
    } else {
        const std::vector<Unit> u = units(w);
        std::vector<size_t> nuclei;
        for (size_t i = 0; i < u.size(); ++i)
            if (u[i].vowel) nuclei.push_back(i);
        // The stress step indexes out, so a word without a vowel has to leave here.
        if (nuclei.empty()) return {};
        // Between two vowels one consonant starts the next syllable; of more, the first closes this one.
        std::vector<size_t> starts{0};
        for (size_t k = 1; k < nuclei.size(); ++k) {
            // "makan" has nuclei 1 and 3, so between is 1 and the next syllable starts at 3 - 1 =
            // 2: ma-kan. "tempat" has nuclei 1 and 4, so between is 2 and it starts at 1 + 2 = 3:
            // tem-pat. Adjacent vowels give 0, and the second starts its own syllable.
            const size_t between = nuclei[k] - nuclei[k - 1] - 1;
            starts.push_back(between <= 1 ? nuclei[k] - between : nuclei[k - 1] + 2);
        }
        // An end mark, so that starts[k + 1] also exists for the last syllable.
        starts.push_back(u.size());
        for (size_t k = 0; k < nuclei.size(); ++k) {
            Syllable s;
            const bool closed = starts[k + 1] > nuclei[k] + 1, last = k + 1 == nuclei.size();
            for (size_t i = starts[k]; i < starts[k + 1]; ++i) {
                if (i == nuclei[k] && u[i].vowel != 'd')
                    s.phones.push_back(vowelPhone(u[i].vowel, closed, last));
                else
                    s.phones.insert(s.phones.end(), u[i].phones.begin(), u[i].phones.end());
            }
            out.push_back(std::move(s));
        }
    }
    // Next-to-last, or the last when the next-to-last holds the schwa.
    size_t stress = out.size() >= 2 ? out.size() - 2 : 0;
    // "besar" gives b ax and s aa r, so the stress moves to the last syllable. The test reads
    // phones, not letters: the listed "bebek" has eh in its first syllable and keeps the stress
    // there.
    if (out.size() >= 2 && std::count(out[stress].phones.begin(), out[stress].phones.end(), "ax"))
        stress = out.size() - 1;
    out[stress].stressed = true;
    return out;
}

std::string festivalLexicon(std::string_view text) {
    std::string scheme;
    std::set<std::string> done;
    std::string word;
    auto flush = [&] {
        if (!word.empty() && done.insert(word).second) {
            const auto syllables = indonesianSyllables(word);
            if (!syllables.empty()) {
                // "makan" becomes (lex.add.entry '("makan" nil (((m aa) 1)((k aa n) 0)))).
                scheme += "(lex.add.entry '(\"" + word + "\" nil (";
                for (const Syllable& s : syllables) {
                    scheme += "((";
                    for (size_t i = 0; i < s.phones.size(); ++i) scheme += (i ? " " : "") + s.phones[i];
                    scheme += s.stressed ? ") 1)" : ") 0)";
                }
                scheme += ")))\n";
            }
        }
        word.clear();
    };
    for (char c : text) {
        // The bound of 128 keeps the bytes of a multi-byte UTF-8 character from passing as letters
        // in some locale; they end the word instead.
        if (std::isalpha(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 128)
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        else
            flush();
    }
    // A text that ends in a letter has no separator after it to write its last word.
    flush();
    return scheme;
}

}  // namespace voice
