/*
 * Turns the text of a sound recipe into a Recipe, and converts between beats and seconds across
 * tempo changes. The parser takes one statement per line and stops at the first error, which it
 * reports with its line number. Playing expands patterns, chords and repeats into a flat list of
 * timed notes at once, so instruments and patterns must be defined above the line that plays them,
 * and the tempo must be set above times given in seconds. Ducking may name an instrument defined
 * further down, so those names are checked after the last line.
 */
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <sstream>

#include "tools/synth/synth.h"

namespace synth {
namespace {

// Stops a pattern that plays itself, directly or through others, from recursing without end.
constexpr int kMaxPatternDepth = 8;
// Bounds what a short recipe can grow into, since repeats and nested patterns multiply: 1000 times
// a pattern of 300 notes would be 300000.
constexpr size_t kMaxNotes = 200000;

// The words are views into `line` and last only as long as it stays unchanged. A carriage return
// counts as a blank, so text with CRLF line ends reads the same.
std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// from_chars takes no leading '+', hence its removal. The whole text has to be used up, so "12x"
// is refused, as is an empty text; from_chars does read "inf" and "nan", which the finite test
// turns away.
std::optional<double> parseNumber(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0.0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// "C4", "F#5", "Bb3" -> MIDI number.
std::optional<double> parseNoteName(std::string_view text) {
    static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (text.size() < 2) return std::nullopt;
    char letter = text[0];
    if (letter >= 'a' && letter <= 'g') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'G') return std::nullopt;
    int semitone = kSemitone[letter - 'A'];
    size_t i = 1;
    if (text[i] == '#') {
        ++semitone;
        ++i;
    } else if (text[i] == 'b') {
        --semitone;
        ++i;
    }
    int octave = 0;
    auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), octave);
    if (ec != std::errc() || end != text.data() + text.size() || octave < 0 || octave > 9) return std::nullopt;
    // MIDI counts C-1 as 0, so octave 4 starts at 60: "A4" gives 12 * 5 + 9 = 69 and "Bb3" gives
    // 12 * 4 + 11 - 1 = 58.
    return 12.0 * (octave + 1) + semitone;
}

// The first three resonances of sung vowels, for a bright, young voice, with their gains: the upper
// ones are weaker, most of all in the dark vowels "o" and "u".
struct VowelFormants {
    char name;
    std::array<double, 3> hz;
    std::array<double, 3> level;
};
constexpr VowelFormants kVowels[] = {
    {'a', {850, 1250, 2800}, {1.0, 0.63, 0.16}}, {'e', {550, 1900, 2650}, {1.0, 0.32, 0.2}},
    {'i', {320, 2500, 3200}, {1.0, 0.2, 0.16}},  {'o', {500, 850, 2700}, {1.0, 0.56, 0.05}},
    {'u', {350, 750, 2600}, {1.0, 0.32, 0.02}},
};

const VowelFormants* findVowel(char name) {
    for (const auto& v : kVowels)
        if (v.name == name) return &v;
    return nullptr;
}

class Parser {
public:
    // Meant for one call per Parser: the line count, names and patterns are not reset, and the
    // finished recipe is moved out.
    std::optional<Recipe> run(std::string_view text, std::string& error) {
        std::istringstream in{std::string(text)};
        std::string line;
        while (std::getline(in, line)) {
            ++lineNo_;
            // "#" opens a comment at the start of a word; inside a word it is a sharp (C#5).
            for (size_t i = 0; i < line.size(); ++i)
                if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
                    line.erase(i);
                    break;
                }
            auto words = splitWords(line);
            if (words.empty()) continue;
            if (!statement(words)) {
                error = "line " + std::to_string(lineNo_) + ": " + error_;
                return std::nullopt;
            }
        }
        // A loop folds the tails of its notes onto its start, which needs a known length to wrap
        // at.
        if (recipe_.loop && !recipe_.lengthBeats) {
            error = "a loop needs a length";
            return std::nullopt;
        }
        // render looks up the key instrument by name and uses the index as it comes, so a name
        // that is not there must not get past this point.
        for (const auto& ins : recipe_.instruments)
            if (!ins.duckUnder.empty() && (ins.duckUnder == ins.name || !instrumentIndex_.count(ins.duckUnder))) {
                error = "instrument '" + ins.name + "' cannot duck under '" + ins.duckUnder + "'";
                return std::nullopt;
            }
        if (!recipe_.bandDucksUnder.empty() && !instrumentIndex_.count(recipe_.bandDucksUnder)) {
            error = "the band cannot duck under '" + recipe_.bandDucksUnder + "'";
            return std::nullopt;
        }
        return std::move(recipe_);
    }

private:
    bool fail(std::string what) {
        error_ = std::move(what);
        return false;
    }

    // A time in beats, or in seconds with an "s" suffix (converted with the tempo set so far).
    std::optional<double> parseTime(std::string_view text) const {
        // At 120 BPM "2s" becomes beat 4, and the beat is what gets stored, so a tempo line
        // further down does not move it.
        bool seconds = !text.empty() && text.back() == 's';
        if (seconds) text.remove_suffix(1);
        auto value = parseNumber(text);
        if (!value || *value < 0) return std::nullopt;
        return seconds ? recipe_.beatAt(*value) : *value;
    }

    // Two forms: "tempo 120" sets the starting tempo, "tempo 90 at 16" adds a change at beat 16.
    bool tempo(const std::vector<std::string_view>& w) {
        double bpm = 0;
        if ((w.size() != 2 && w.size() != 4) || !number(w[1], bpm, 10, 400, "tempo")) return fail("bad tempo");
        if (w.size() == 2) {
            if (!recipe_.tempoChanges.empty()) return fail("the starting tempo comes before the tempo changes");
            recipe_.tempo = bpm;
            return true;
        }
        auto beat = w[2] == "at" ? parseTime(w[3]) : std::nullopt;
        if (!beat) return fail("a tempo change is written 'tempo BPM at TIME'");
        // secondsAt and beatAt walk the changes in list order and take each one's beat as the end
        // of the stretch before it, so the beats must strictly rise.
        double last = recipe_.tempoChanges.empty() ? 0.0 : recipe_.tempoChanges.back().beat;
        if (*beat <= last) return fail("tempo changes must come in order, after beat 0");
        recipe_.tempoChanges.push_back({*beat, bpm});
        return true;
    }

    // Both limits are allowed values. `out` is written only on success, so a refused value leaves
    // the field as it was.
    bool number(std::string_view text, double& out, double low, double high, std::string_view what) {
        auto value = parseNumber(text);
        if (!value || *value < low || *value > high)
            return fail("bad " + std::string(what) + " '" + std::string(text) + "'");
        out = *value;
        return true;
    }

    // "a:b:c" into up to `count` numbers; at least `required` must be present.
    bool numbers(std::string_view text, std::span<double> out, size_t required, std::string_view what) {
        size_t n = 0;
        while (true) {
            size_t colon = text.find(':');
            std::string_view part = text.substr(0, colon);
            if (n >= out.size()) return fail("too many values for " + std::string(what));
            auto value = parseNumber(part);
            if (!value) return fail("bad " + std::string(what) + " '" + std::string(part) + "'");
            out[n++] = *value;
            if (colon == std::string_view::npos) break;
            text.remove_prefix(colon + 1);
        }
        if (n < required) return fail("too few values for " + std::string(what));
        return true;
    }

    bool frequencies(std::string_view text, std::vector<double>& out) {
        out.clear();
        while (!text.empty()) {
            size_t comma = text.find(',');
            auto value = parseNumber(text.substr(0, comma));
            if (!value || *value <= 0) return fail("bad frequency list '" + std::string(text) + "'");
            out.push_back(*value);
            if (comma == std::string_view::npos) break;
            text.remove_prefix(comma + 1);
        }
        if (out.empty() || out.size() > 4) return fail("a formant list holds 1 to 4 frequencies");
        return true;
    }

    bool statement(const std::vector<std::string_view>& w) {
        std::string_view key = w[0];
        if (key == "tempo") return tempo(w);
        if (key == "length") {
            auto t = w.size() == 2 ? parseTime(w[1]) : std::nullopt;
            if (!t || *t <= 0) return fail("bad length");
            recipe_.lengthBeats = *t;
            return true;
        }
        if (key == "loop") return w.size() == 1 ? (recipe_.loop = true) : fail("loop takes no value");
        if (key == "stereo") return w.size() == 1 ? ((recipe_.channels = 2), true) : fail("stereo takes no value");
        if (key == "peak") {
            double db = 0;
            if (w.size() != 2 || !number(w[1], db, -60, 0, "peak")) return false;
            recipe_.peakDb = db;
            return true;
        }
        // When a recipe gives both, render follows the loudness and leaves the peak unused.
        if (key == "loudness") {
            double lufs = 0;
            if (w.size() != 2 || !number(w[1], lufs, -40, -6, "loudness")) return false;
            recipe_.loudnessLufs = lufs;
            return true;
        }
        if (key == "fade") {
            double s = 0;
            if (w.size() != 2 || !number(w[1], s, 0, 10, "fade")) return false;
            recipe_.fadeSeconds = s;
            return true;
        }
        if (key == "seed") {
            double s = 0;
            if (w.size() != 2 || !number(w[1], s, 0, 4294967295.0, "seed")) return false;
            recipe_.seed = static_cast<uint32_t>(s);
            return true;
        }
        if (key == "duck") {
            if (w.size() != 3 || w[1].empty()) return fail("duck needs INSTRUMENT DB");
            recipe_.bandDucksUnder = std::string(w[1]);
            return number(w[2], recipe_.bandDuckDb, 0, 40, "duck");
        }
        if (key == "instrument") return instrument(w);
        if (key == "pattern") {
            if (w.size() < 2) return fail("pattern needs a name");
            // A second line with the same name adds to the pattern, so a long one can be spread
            // over lines. The words are copied because their views end with this line.
            auto& tokens = patterns_[std::string(w[1])];
            for (size_t i = 2; i < w.size(); ++i) tokens.emplace_back(w[i]);
            return true;
        }
        if (key == "play") return play(w);
        return fail("unknown statement '" + std::string(key) + "'");
    }

    bool instrument(const std::vector<std::string_view>& w) {
        if (w.size() < 2) return fail("instrument needs a name");
        std::string name(w[1]);
        if (instrumentIndex_.count(name)) return fail("instrument '" + name + "' defined twice");
        Instrument ins;
        ins.name = name;
        for (size_t i = 2; i < w.size(); ++i) {
            size_t eq = w[i].find('=');
            if (eq == std::string_view::npos) return fail("expected key=value, got '" + std::string(w[i]) + "'");
            if (!instrumentKey(ins, w[i].substr(0, eq), w[i].substr(eq + 1))) return false;
        }
        // Entered only once all keys have been accepted. The number is the position in
        // recipe_.instruments, which notes carry as their instrument, so that list may be appended
        // to but not reordered.
        instrumentIndex_[name] = static_cast<int>(recipe_.instruments.size());
        recipe_.instruments.push_back(std::move(ins));
        return true;
    }

    // Sets one key on the instrument being built. The limits also serve the renderer's arithmetic:
    // decay starts at 0.001 because the envelope divides by it, while attack and release may be 0,
    // since the envelope skips those divisions then.
    bool instrumentKey(Instrument& ins, std::string_view k, std::string_view v) {
        if (k == "wave") {
            static const std::map<std::string_view, Wave> kWaves = {
                {"sine", Wave::Sine}, {"triangle", Wave::Triangle}, {"square", Wave::Square},
                {"saw", Wave::Saw},   {"noise", Wave::Noise},       {"pluck", Wave::Pluck}};
            auto it = kWaves.find(v);
            if (it == kWaves.end()) return fail("unknown wave '" + std::string(v) + "'");
            ins.wave = it->second;
            return true;
        }
        if (k == "gain") return number(v, ins.gain, 0, 4, k);
        if (k == "a") return number(v, ins.attack, 0, 30, k);
        if (k == "d") return number(v, ins.decay, 0.001, 30, k);
        if (k == "s") return number(v, ins.sustain, 0, 1, k);
        if (k == "r") return number(v, ins.release, 0, 30, k);
        if (k == "hold") return number(v, ins.hold, 0, 30, k);
        if (k == "duty") return number(v, ins.duty, 0.01, 0.99, k);
        if (k == "noise") return number(v, ins.noise, 0, 1, k);
        if (k == "unison") return number(v, ins.unisonCents, -100, 100, k);
        if (k == "bend") return number(v, ins.bendSemis, -48, 48, k);
        if (k == "q") return number(v, ins.q, 0.1, 30, k);
        if (k == "pan") return number(v, ins.pan, -1, 1, k);
        if (k == "lp") return number(v, ins.lowpass, 10, 20000, k);
        if (k == "lpto") return number(v, ins.lowpassTo, 10, 20000, k);
        if (k == "hp") return number(v, ins.highpass, 10, 20000, k);
        if (k == "hpto") return number(v, ins.highpassTo, 10, 20000, k);
        if (k == "bp") return number(v, ins.bandpass, 10, 20000, k);
        if (k == "bpto") return number(v, ins.bandpassTo, 10, 20000, k);
        if (k == "formants") return frequencies(v, ins.formants);
        // A list shorter than `formants` is allowed: the resonances past its end keep their
        // frequency.
        if (k == "formantsto") return frequencies(v, ins.formantsTo);
        // RATIO:INDEX[:DECAY]; without a decay the 0 stays, and the renderer then holds the index
        // steady through the note.
        if (k == "fm") {
            double f[3] = {0, 0, 0};
            if (!numbers(v, f, 2, k)) return false;
            if (f[0] <= 0 || f[1] < 0 || f[2] < 0) return fail("bad fm values");
            ins.fmRatio = f[0], ins.fmIndex = f[1], ins.fmDecay = f[2];
            return true;
        }
        if (k == "vib") {
            double f[3] = {0, 0, 0};
            if (!numbers(v, f, 2, k)) return false;
            if (f[0] < 0 || f[2] < 0) return fail("bad vib values");
            ins.vibRate = f[0], ins.vibDepth = f[1], ins.vibDelay = f[2];
            return true;
        }
        // The level swings between 1 and 1 - depth, so a depth of 0.3 dips to 0.7, and one above 1
        // would turn the signal over.
        if (k == "trem") {
            double f[2] = {0, 0};
            if (!numbers(v, f, 2, k)) return false;
            if (f[0] < 0 || f[1] < 0 || f[1] > 1) return fail("bad trem values");
            ins.tremRate = f[0], ins.tremDepth = f[1];
            return true;
        }
        // Starts the note off pitch and settles by the square of the time left: "12:0.1" begins 12
        // semitones up, is 3 up after 0.05 s and on pitch after 0.1 s.
        if (k == "drop") {
            double f[2] = {0, 0};
            if (!numbers(v, f, 2, k)) return false;
            if (f[1] <= 0) return fail("bad drop time");
            ins.dropSemis = f[0], ins.dropTime = f[1];
            return true;
        }
        if (k == "echo") {
            // Split by hand and not with numbers(), since the delay may carry an "s":
            // "0.3:0.5:0.4" repeats after half a beat, "0.3:0.25s:0.4" after a quarter of a
            // second.
            size_t c1 = v.find(':');
            size_t c2 = c1 == std::string_view::npos ? c1 : v.find(':', c1 + 1);
            if (c2 == std::string_view::npos) return fail("echo needs MIX:DELAY:FEEDBACK");
            auto mix = parseNumber(v.substr(0, c1));
            auto delayText = v.substr(c1 + 1, c2 - c1 - 1);
            auto feedback = parseNumber(v.substr(c2 + 1));
            bool seconds = !delayText.empty() && delayText.back() == 's';
            if (seconds) delayText.remove_suffix(1);
            auto delay = parseNumber(delayText);
            if (!mix || !delay || !feedback || *mix < 0 || *delay <= 0 || *feedback < 0 || *feedback > 0.95)
                return fail("bad echo '" + std::string(v) + "'");
            ins.echoMix = *mix;
            ins.echoFeedback = *feedback;
            (seconds ? ins.echoDelaySeconds : ins.echoDelayBeats) = *delay;
            return true;
        }
        if (k == "presence") return number(v, ins.presenceDb, -24, 24, k);
        if (k == "duck") {
            const size_t colon = v.find(':');
            // Band edges used when the value gives only a depth: "lead:6" means 6 dB between 1000
            // and 8000 Hz. "lead:6:9000" is refused, as its low edge lies above the default high
            // one.
            double f[3] = {0, 1000, 8000};
            const auto bad = [&] {
                return fail("duck needs INSTRUMENT:DB[:LOW_HZ:HIGH_HZ], got '" + std::string(v) + "'");
            };
            if (colon == 0 || colon == std::string_view::npos) return bad();
            if (!numbers(v.substr(colon + 1), f, 1, k)) return false;
            if (f[0] < 0 || f[0] > 40 || f[1] < 20 || f[2] <= f[1] || f[2] > 20000) return bad();
            ins.duckUnder = std::string(v.substr(0, colon));
            ins.duckDb = f[0], ins.duckLowHz = f[1], ins.duckHighHz = f[2];
            return true;
        }
        if (k == "note") {
            auto midi = parseNoteName(v);
            if (!midi) return fail("bad note '" + std::string(v) + "'");
            ins.notePitch = *midi;
            return true;
        }
        return fail("unknown instrument key '" + std::string(k) + "'");
    }

    // Reads `play INSTRUMENT [OPTION VALUE]... : NOTES`. The colon is a word of its own, which
    // keeps it apart from the one in a length such as "C4:2".
    bool play(const std::vector<std::string_view>& w) {
        if (w.size() < 2) return fail("play needs an instrument");
        auto it = instrumentIndex_.find(std::string(w[1]));
        if (it == instrumentIndex_.end()) return fail("unknown instrument '" + std::string(w[1]) + "'");
        Sequence seq;
        seq.instrument = it->second;
        seq.defaultMidi = recipe_.instruments[static_cast<size_t>(it->second)].notePitch;
        double times = 1;
        size_t i = 2;
        for (; i < w.size() && w[i] != ":"; i += 2) {
            if (i + 1 >= w.size()) return fail("'" + std::string(w[i]) + "' needs a value");
            std::string_view opt = w[i], val = w[i + 1];
            if (opt == "at") {
                auto t = parseTime(val);
                if (!t) return fail("bad time '" + std::string(val) + "'");
                seq.cursor = *t;
            } else if (opt == "transpose") {
                if (!number(val, seq.transpose, -48, 48, "transpose")) return false;
            } else if (opt == "vel") {
                if (!number(val, seq.velocity, 0, 4, "vel")) return false;
            } else if (opt == "times") {
                if (!number(val, times, 1, 1000, "times")) return false;
            } else {
                return fail("unknown play option '" + std::string(opt) + "'");
            }
        }
        if (i >= w.size()) return fail("play needs ':' before its notes");
        std::vector<std::string_view> tokens(w.begin() + static_cast<long>(i) + 1, w.end());
        // The same `seq` runs through all repeats, so each starts where the last ended: a 4-beat
        // phrase with "at 8 times 3" starts at beats 8, 12 and 16. A fraction in `times` is
        // dropped.
        for (int n = 0; n < static_cast<int>(times); ++n)
            if (!sequence(seq, tokens, 0)) return false;
        return true;
    }

    // Where one play statement has got to. Patterns and repeats share it by reference, so the
    // cursor and the current note length carry over from one into the next.
    struct Sequence {
        int instrument = 0;
        double cursor = 0, length = 1, transpose = 0, velocity = 1, defaultMidi = 36;
        size_t lastFirst = 0, lastCount = 0;  // the notes the last note token made ("-" extends them)
    };

    // Patterns are looked up when played, so one may refer to another that is defined after it but
    // before the play line.
    bool sequence(Sequence& seq, std::span<const std::string_view> tokens, int depth) {
        for (std::string_view token : tokens) {
            if (!token.empty() && token[0] == '$') {
                auto it = patterns_.find(std::string(token.substr(1)));
                if (it == patterns_.end()) return fail("unknown pattern '" + std::string(token) + "'");
                // The words of the play line are at depth 0, so eight levels of patterns can nest
                // before this refuses.
                if (depth >= kMaxPatternDepth) return fail("patterns nested too deeply");
                std::vector<std::string_view> inner(it->second.begin(), it->second.end());
                if (!sequence(seq, inner, depth + 1)) return false;
                continue;
            }
            if (!noteToken(seq, token)) return false;
        }
        return true;
    }

    bool noteToken(Sequence& seq, std::string_view token) {
        double velocity = 1.0;
        if (size_t at = token.find('@'); at != std::string_view::npos) {
            if (!number(token.substr(at + 1), velocity, 0, 4, "velocity")) return false;
            token = token.substr(0, at);
        }
        const VowelFormants* vowel = nullptr;
        const VowelFormants* vowelTo = nullptr;
        if (size_t tilde = token.find('~'); tilde != std::string_view::npos) {
            std::string_view v = token.substr(tilde + 1);
            // One letter holds a vowel, two glide from the first to the second over the note.
            vowel = v.size() == 1 || v.size() == 2 ? findVowel(v[0]) : nullptr;
            vowelTo = v.size() == 2 ? findVowel(v[1]) : nullptr;
            if (!vowel || (v.size() == 2 && !vowelTo)) return fail("bad vowel in '" + std::string(token) + "'");
            token = token.substr(0, tilde);
        }
        if (size_t colon = token.find(':'); colon != std::string_view::npos) {
            auto len = parseNumber(token.substr(colon + 1));
            if (!len || *len <= 0) return fail("bad length in '" + std::string(token) + "'");
            // Stays in force for later tokens: in "C4:0.5 D4 r E4" each takes half a beat and the
            // cursor ends 2 beats on.
            seq.length = *len;
            token = token.substr(0, colon);
        }
        if (token == "r") {
            seq.cursor += seq.length;
            // A "-" after a rest then has no notes to lengthen and only moves the cursor.
            seq.lastCount = 0;
            return true;
        }
        if (token == "-") {
            // Lengthens a whole chord, also across a pattern's edge. With "C4:1 - -:2" the note
            // grows from 1 to 2 and then 4 beats, and the cursor moves as far.
            for (size_t n = seq.lastFirst; n < seq.lastFirst + seq.lastCount; ++n)
                recipe_.notes[n].lengthBeats += seq.length;
            seq.cursor += seq.length;
            return true;
        }
        // An index and not a pointer, because the push_back below can move the notes.
        seq.lastFirst = recipe_.notes.size();
        seq.lastCount = 0;
        while (true) {
            size_t plus = token.find('+');
            std::string_view name = token.substr(0, plus);
            std::optional<double> midi = name == "x" ? std::optional(seq.defaultMidi) : parseNoteName(name);
            if (!midi) return fail("bad note '" + std::string(name) + "'");
            if (recipe_.notes.size() >= kMaxNotes) return fail("too many notes");
            // Velocities multiply: "vel 0.8" with "@0.5" gives 0.4.
            recipe_.notes.push_back(
                {seq.instrument, seq.cursor, seq.length, *midi + seq.transpose, velocity * seq.velocity, {}, {}});
            if (vowel) {
                recipe_.notes.back().formants.assign(vowel->hz.begin(), vowel->hz.end());
                recipe_.notes.back().formantLevels.assign(vowel->level.begin(), vowel->level.end());
            }
            // Left empty for a single vowel, and the renderer then keeps the vowel still, whatever
            // formant sweep the instrument has.
            if (vowelTo) recipe_.notes.back().formantsTo.assign(vowelTo->hz.begin(), vowelTo->hz.end());
            ++seq.lastCount;
            if (plus == std::string_view::npos) break;
            token.remove_prefix(plus + 1);
        }
        seq.cursor += seq.length;
        return true;
    }

    Recipe recipe_;
    int lineNo_ = 0;
    std::string error_;
    std::map<std::string, int> instrumentIndex_;
    std::map<std::string, std::vector<std::string>> patterns_;
};

}  // namespace

// Adds up the full stretches before `beat`, each at its own tempo, then the part of the last one.
// From 120 BPM with a change to 60 at beat 4, beat 6 lies at 4 * 0.5 + 2 * 1 = 4 s.
double Recipe::secondsAt(double beat) const {
    double seconds = 0.0, from = 0.0, bpm = tempo;
    for (const auto& change : tempoChanges) {
        if (beat <= change.beat) break;
        seconds += (change.beat - from) * 60.0 / bpm;
        from = change.beat;
        bpm = change.bpm;
    }
    return seconds + (beat - from) * 60.0 / bpm;
}

// The inverse of secondsAt, walking the same stretches by their end times. In the same example 4 s
// is past the change at 2 s, so the answer is 4 + (4 - 2) * 60 / 60 = beat 6.
double Recipe::beatAt(double seconds) const {
    double at = 0.0, from = 0.0, bpm = tempo;
    for (const auto& change : tempoChanges) {
        double next = at + (change.beat - from) * 60.0 / bpm;
        if (seconds <= next) break;
        at = next;
        from = change.beat;
        bpm = change.bpm;
    }
    return from + (seconds - at) * bpm / 60.0;
}

std::optional<Recipe> parseRecipe(std::string_view text, std::string& error) { return Parser().run(text, error); }

}  // namespace synth
