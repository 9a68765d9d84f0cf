// semba_sing: sings the words of a song on the notes of one instrument of a sound recipe.
//
//   semba_sing --recipe R.synth --lyrics R.lyrics --instrument voice --work DIR --out LEAD.wav
//              [--spoken SPOKEN.wav] [--language id]
//
// Each lyric line is spoken by festival (the HTS voice cmu_us_slt_arctic_hts), which also reports its
// syllables and their phones with times; then it is spoken again as a whole phrase, slower, nearer the
// tune's pace. Every syllable of the slower line takes the next note of the instrument: its vowel
// starts on the note (consonants before the vowel come just ahead of it, as a singer places them),
// consonants keep their spoken length, the vowel is held (to the next note inside a word, for part of
// the time before a rest at a word's end) and the closing consonants end the syllable. praat's
// PSOLA resynthesis then gives the line those durations (a duration tier) and the notes' pitches (a
// pitch tier, with a light vibrato on long notes). The sung lines are laid at their times into one
// mono 44100 Hz lead, every syllable's level evened out, peak -1 dBFS, which semba_synth mixes in
// place of the instrument's own notes.
// With --language id the words are Indonesian: festival reads them through a lexicon of the voice's
// own phones made from their spelling (tools/voice/indonesian.h), as the spoken Indonesian lines are.
// --spoken writes the same lines as festival said them, one after another, for comparing how well
// each is understood; DIR/lines.tsv tells where each sung line lies in the lead (start and end, s),
// DIR/words.tsv when each word is sung: the note its first syllable is placed on (sung line from 0,
// word of the line from 0, track seconds; the voice starts within 20 ms of it).
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/assetformat/file_io.h"
#include "tools/assetformat/pcm.h"
#include "tools/assetformat/usage.h"
#include "tools/synth/synth.h"
#include "tools/voice/indonesian.h"

namespace {

constexpr int kRate = 44100;

struct Phone {
    double start = 0, end = 0;  // seconds in the spoken line
    bool vowel = false;
    bool voiced = false;  // a vowel or a voiced consonant
};

// One syllable as festival said it: consonants before the vowel, the vowels, the consonants after.
struct Syllable {
    std::vector<Phone> phones;
    size_t nucleus = 0, nucleusEnd = 0;  // [nucleus, nucleusEnd) are the vowels
    size_t voicedFrom = 0;               // [voicedFrom, nucleus): voiced consonants leading to the vowel
    bool wordEnd = false;                // the last syllable of its word
};

struct Note {
    double start = 0, length = 0, hz = 0;  // track seconds
};

// What a piece of a sung line is: a vowel, a consonant, the unvoiced consonants that open a syllable
// ahead of its voice, or a rest (silence, between words).
enum class Part { vowel, consonant, onset, rest };

// A stretch of the spoken line and where it goes in the track.
struct Piece {
    double from = 0, to = 0;        // spoken seconds
    double outFrom = 0, outTo = 0;  // track seconds
    Part part = Part::consonant;
};

std::string trim(const std::string& s) {
    const auto a = s.find_first_not_of(" \t\r");
    const auto b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

bool readLyrics(const std::string& path, std::vector<std::string>& lines) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "semba_sing: cannot read %s\n", path.c_str());
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        // Only words: the text goes into a festival script as a string.
        for (char c : line)
            if (!std::isalpha(static_cast<unsigned char>(c)) && c != ' ' && c != '\'') {
                std::fprintf(stderr, "semba_sing: %s:%d: only letters, spaces and apostrophes may be sung\n",
                             path.c_str(), number);
                return false;
            }
        lines.push_back(line);
    }
    if (lines.empty()) std::fprintf(stderr, "semba_sing: %s has no lines\n", path.c_str());
    return !lines.empty();
}

std::optional<std::vector<Note>> readNotes(const std::string& path, const std::string& instrument) {
    auto bytes = assetformat::readFile(path);
    if (!bytes) {
        std::fprintf(stderr, "semba_sing: cannot read %s\n", path.c_str());
        return std::nullopt;
    }
    std::string error;
    auto recipe =
        synth::parseRecipe(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), error);
    if (!recipe) {
        std::fprintf(stderr, "semba_sing: %s: %s\n", path.c_str(), error.c_str());
        return std::nullopt;
    }
    int index = -1;
    for (size_t i = 0; i < recipe->instruments.size(); ++i)
        if (recipe->instruments[i].name == instrument) index = static_cast<int>(i);
    std::vector<Note> notes;
    for (const auto& n : recipe->notes)
        if (n.instrument == index) {
            const double start = recipe->secondsAt(n.startBeat);
            notes.push_back({start, recipe->secondsAt(n.startBeat + n.lengthBeats) - start,
                             440.0 * std::pow(2.0, (n.midi - 69.0) / 12.0)});
        }
    std::sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) { return a.start < b.start; });
    if (notes.empty()) std::fprintf(stderr, "semba_sing: %s has no notes on '%s'\n", path.c_str(), instrument.c_str());
    return notes.empty() ? std::nullopt : std::optional(notes);
}

// Speaks every line into DIR/NAME_N.raw.wav and reads back the syllables festival made of it. With
// rates, line N is spoken at rates[N] times the voice's own speed (the HTS engine lengthens the states
// that vary most in length, mostly the vowels, as a slower speaker does). `lexicon` (Scheme, may be
// empty) is read before the lines.
std::optional<std::vector<std::vector<Syllable>>> speak(const std::vector<std::string>& lines, const std::string& dir,
                                                        const std::string& festival, const std::string& name,
                                                        const std::vector<double>& rates, const std::string& lexicon) {
    std::ostringstream scm;
    scm << "(voice_cmu_us_slt_arctic_hts)\n"
        << lexicon
        << "(define (dump n text wav rate)\n"
           "  (set! hts_engine_params\n"
           "        (append cmu_us_slt_arctic_hts::hts_engine_params (list (list \"-r\" rate))))\n"
           "  (let ((utt (SynthText text)))\n"
           "    (utt.save.wave utt wav 'riff)\n"
           "    (format t \"line\\t%d\\n\" n)\n"
           "    (mapcar (lambda (syl)\n"
           "      (format t \"syl\\t%s\\n\" (item.feat syl \"syl_break\"))\n"
           "      (mapcar (lambda (seg) (format t \"phone\\t%f\\t%f\\t%s\\t%s\\n\" (item.feat seg \"segment_start\")\n"
           "                               (item.feat seg \"end\") (item.feat seg \"ph_vc\") (item.feat seg "
           "\"ph_cvox\")))\n"
           "        (item.daughters (item.relation syl 'SylStructure))))\n"
           "      (utt.relation.items utt 'Syllable))\n"
           "    t))\n";
    for (size_t i = 0; i < lines.size(); ++i)
        scm << "(dump " << i << " \"" << lines[i] << "\" \"" << dir << "/" << name << "_" << i << ".raw.wav\" "
            << (rates.empty() ? 1.0 : rates[i]) << ")\n";
    const std::string script = dir + "/" + name + ".scm", report = dir + "/" + name + ".txt";
    const std::string text = scm.str();
    if (!assetformat::writeFile(script, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())))
        return std::nullopt;
    const int rc = assetformat::runProgram({festival, "-b", script}, report);
    if (rc != 0) {
        std::fprintf(stderr, "semba_sing: %s failed (status %d) on %s\n", festival.c_str(), rc, script.c_str());
        return std::nullopt;
    }
    std::vector<std::vector<Syllable>> out(lines.size());
    std::ifstream in(report);
    std::string word;
    int line = -1;
    while (in >> word) {
        if (word == "line") {
            in >> line;
        } else if (word == "syl" && line >= 0) {
            out[static_cast<size_t>(line)].push_back({});
            int brk = 0;
            in >> brk;
            out[static_cast<size_t>(line)].back().wordEnd = brk > 0;
        } else if (word == "phone" && line >= 0 && !out[static_cast<size_t>(line)].empty()) {
            Phone p;
            std::string vc, cvox;
            in >> p.start >> p.end >> vc >> cvox;
            p.vowel = vc == "+";
            p.voiced = p.vowel || cvox == "+";
            out[static_cast<size_t>(line)].back().phones.push_back(p);
        }
    }
    for (size_t i = 0; i < out.size(); ++i)
        for (auto& syl : out[i]) {
            auto first = std::find_if(syl.phones.begin(), syl.phones.end(), [](const Phone& p) { return p.vowel; });
            if (first == syl.phones.end()) {
                std::fprintf(stderr, "semba_sing: festival gave line %zu a syllable without a vowel\n", i + 1);
                return std::nullopt;
            }
            auto last = std::find_if_not(first, syl.phones.end(), [](const Phone& p) { return p.vowel; });
            syl.nucleus = static_cast<size_t>(first - syl.phones.begin());
            syl.nucleusEnd = static_cast<size_t>(last - syl.phones.begin());
            syl.voicedFrom = syl.nucleus;
            while (syl.voicedFrom > 0 && syl.phones[syl.voicedFrom - 1].voiced) --syl.voicedFrom;
        }
    return out;
}

double sum(const std::vector<Phone>& phones, size_t from, size_t to, double cap) {
    double s = 0;
    for (size_t i = from; i < to; ++i) s += std::min(phones[i].end - phones[i].start, cap);
    return s;
}

// Where every phone of a line goes. Each syllable's voice starts on its note: the voiced consonants
// before its vowel (at most 60 ms of them) start up to 20 ms ahead of it, as a singer places them, so
// the vowel follows within 40 ms; unvoiced ones come just ahead of those. Consonants keep about their spoken
// length (within limits, so the vowel always gets at least 35% of the note); a lengthened vowel keeps
// its first and last 30 ms (the glides from and to its neighbours) as spoken and holds its middle.
// Inside a word the vowel is held to the next syllable; at the end of a word it is held for only
// part of the time it has to spare (kHoldWordEnd of it, kHoldLineEnd at the end of the line) and a
// rest follows, so that the words come apart as in speech rather than run into one another.
// voiceStarts gets the track time at which each syllable's voice starts.
std::vector<Piece> placeLine(const std::vector<Syllable>& syls, const std::vector<Note>& notes,
                             std::vector<double>& voiceStarts) {
    constexpr double kCap = 0.2;
    constexpr double kHoldWordEnd = 0.3, kHoldLineEnd = 0.6;
    const size_t n = syls.size();
    auto span = [&](size_t k) { return k + 1 < n ? notes[k + 1].start - notes[k].start : notes[k].length; };
    // The length of each syllable's voiced lead, how much of it comes before the note, and so where
    // its vowel starts.
    std::vector<double> voicedLead(n), before(n), vowelAt(n);
    for (size_t k = 0; k < n; ++k) {
        voicedLead[k] = std::min({sum(syls[k].phones, syls[k].voicedFrom, syls[k].nucleus, kCap), 0.06, 0.4 * span(k)});
        before[k] = std::min(voicedLead[k] / 2, 0.02);
        vowelAt[k] = notes[k].start + voicedLead[k] - before[k];
        voiceStarts.push_back(notes[k].start - before[k]);
    }
    std::vector<Piece> pieces;
    auto lay = [&](const Syllable& s, size_t from, size_t to, double& t, double scale, Part part) {
        for (size_t i = from; i < to; ++i) {
            const double d = std::min(s.phones[i].end - s.phones[i].start, kCap) * scale;
            pieces.push_back({s.phones[i].start, s.phones[i].end, t, t + d, part});
            t += d;
        }
    };
    auto layLead = [&](size_t k, double& t, double unvoicedScale) {
        const auto& s = syls[k];
        const double voiced = sum(s.phones, s.voicedFrom, s.nucleus, kCap);
        lay(s, 0, s.voicedFrom, t, unvoicedScale, Part::onset);
        lay(s, s.voicedFrom, s.nucleus, t, voiced > 0 ? voicedLead[k] / voiced : 1.0, Part::consonant);
    };
    {
        const double unvoiced = sum(syls[0].phones, 0, syls[0].voicedFrom, kCap);
        const double scale = unvoiced > 0.15 ? 0.15 / unvoiced : 1.0;
        double t = notes[0].start - before[0] - unvoiced * scale;
        layLead(0, t, scale);
    }
    for (size_t k = 0; k < n; ++k) {
        const auto& s = syls[k];
        const bool last = k + 1 == n;
        const double region = (last ? notes[k].start + notes[k].length : vowelAt[k + 1]) - vowelAt[k];
        const double voicedNext = last ? 0.0 : voicedLead[k + 1];
        const double squeezable = sum(s.phones, s.nucleusEnd, s.phones.size(), kCap) +
                                  (last ? 0.0 : sum(syls[k + 1].phones, 0, syls[k + 1].voicedFrom, kCap));
        const double room = std::max(0.0, 0.65 * region - voicedNext);
        const double scale = squeezable > room ? room / squeezable : 1.0;
        double vowels = region - voicedNext - squeezable * scale;
        const double spoken = s.phones[s.nucleusEnd - 1].end - s.phones[s.nucleus].start;
        const double hold = last ? kHoldLineEnd : s.wordEnd ? kHoldWordEnd : 1.0;
        const double rest = (1 - hold) * std::max(0.0, vowels - spoken);
        vowels -= rest;
        double t = vowelAt[k];
        for (size_t i = s.nucleus; i < s.nucleusEnd; ++i) {
            const Phone& p = s.phones[i];
            const double d = p.end - p.start, target = vowels * d / spoken, edge = std::min(0.03, d / 3);
            if (target > d) {
                pieces.push_back({p.start, p.start + edge, t, t + edge, Part::vowel});
                pieces.push_back({p.start + edge, p.end - edge, t + edge, t + target - edge, Part::vowel});
                pieces.push_back({p.end - edge, p.end, t + target - edge, t + target, Part::vowel});
            } else {
                pieces.push_back({p.start, p.end, t, t + target, Part::vowel});
            }
            t += target;
        }
        lay(s, s.nucleusEnd, s.phones.size(), t, scale, Part::consonant);
        if (rest > 0) {
            // The rest is the syllable's last 4 ms (the release of its consonant or the end of its
            // vowel) drawn out, and then silenced.
            Piece& end = pieces.back();
            const double e = std::min(0.004, (end.to - end.from) / 4);
            end.to -= e;
            pieces.push_back({end.to, end.to + e, t, t + rest, Part::rest});
            t += rest;
        }
        if (!last) layLead(k + 1, t, scale);
    }
    std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.from < b.from; });
    return pieces;
}

// Spoken seconds of a track time inside the line (the placement is piecewise linear).
double spokenAt(const std::vector<Piece>& pieces, double out) {
    for (const auto& p : pieces)
        if (out <= p.outTo) {
            if (out <= p.outFrom) return p.from;
            return p.from + (p.to - p.from) * (out - p.outFrom) / (p.outTo - p.outFrom);
        }
    return pieces.back().to;
}

// The praat commands that give one spoken line its sung durations and pitches. Everything outside the
// phones (festival's pauses) is squeezed to almost nothing, so the output starts with the first phone:
// its time 0 is the track time `origin`.
std::string praatLine(size_t n, const std::string& dir, const std::vector<Piece>& pieces,
                      const std::vector<Syllable>& syls, const std::vector<Note>& notes, double spokenLength,
                      double& origin) {
    constexpr double kSqueeze = 0.001;
    std::ostringstream out;
    out.precision(6);
    out << std::fixed;
    out << "s = Read from file: \"" << dir << "/slow_" << n << ".raw.wav\"\n"
        << "m = To Manipulation: 0.005, 100, 600\n"
        << "d = Create DurationTier: \"d\", 0, " << spokenLength << "\n";
    auto factor = [&](double from, double to, double f) {
        const double e = std::min(0.0005, (to - from) / 4);
        if (to - from <= 0) return;
        out << "Add point: " << from + e << ", " << f << "\nAdd point: " << to - e << ", " << f << "\n";
    };
    double at = 0;
    for (const auto& p : pieces) {
        factor(at, p.from, kSqueeze);
        factor(p.from, p.to, (p.outTo - p.outFrom) / (p.to - p.from));
        at = p.to;
    }
    factor(at, spokenLength, 1.0);
    origin = pieces.front().outFrom - kSqueeze * pieces.front().from;

    // Pitch, written in track time and carried back to spoken time: each syllable's note from its first
    // consonant to its last phone, with quick glides between notes and vibrato after 0.25 s of vowel.
    out << "p = Create PitchTier: \"p\", 0, " << spokenLength << "\n";
    for (size_t k = 0; k < syls.size(); ++k) {
        double begin = 1e9, end = -1e9;
        for (const auto& p : pieces)
            if (p.from >= syls[k].phones.front().start - 1e-9 && p.to <= syls[k].phones.back().end + 1e-9)
                begin = std::min(begin, p.outFrom), end = std::max(end, p.outTo);
        const double hz = notes[k].hz, edge = std::min(0.012, (end - begin) / 4);
        auto point = [&](double t, double cents) {
            out << "Add point: " << spokenAt(pieces, t) << ", " << hz * std::pow(2.0, cents / 1200.0) << "\n";
        };
        point(begin + edge, 0);
        const double vibStart = notes[k].start + 0.25, quarter = 1.0 / (4 * 5.5);
        const double depth[4] = {0, 12, 0, -12};
        int phase = 0;
        for (double t = vibStart; t < end - edge - quarter; t += quarter) point(t, depth[phase++ % 4]);
        point(end - edge, 0);
    }
    out << "selectObject: m, d\nReplace duration tier\n"
        << "selectObject: m, p\nReplace pitch tier\n"
        << "selectObject: m\nr = Get resynthesis (overlap-add)\n"
        << "r2 = Resample: " << kRate << ", 50\nScale peak: 0.9\n"
        << "Save as WAV file: \"" << dir << "/sung_" << n << ".wav\"\n"
        << "sp = Read from file: \"" << dir << "/spoken_" << n << ".raw.wav\"\n"
        << "s2 = Resample: " << kRate << ", 50\nScale peak: 0.9\n"
        << "Save as WAV file: \"" << dir << "/spoken_" << n << ".wav\"\n"
        << "removeObject: s, sp, m, d, p, r, r2, s2\n";
    return out.str();
}

// Sets the level of every sung syllable. Its vowel is brought half way (in dB) to the median vowel
// level, by at most 6 dB either way, so that a thin "ee" is heard as well as a full "eye". The
// unvoiced consonants that open a syllable are halved: the voice makes them breathy and nearly as loud
// as a vowel, and after a rest they would be heard as the syllable's start, ahead of its note. Rests
// are silent. The gain moves over 10 ms, so that no edge clicks.
void balance(assetformat::Pcm& lead, const std::vector<std::vector<Piece>>& syllables) {
    auto each = [&](const Piece& p, auto&& f) {
        const auto from =
            static_cast<size_t>(std::clamp(std::lround(p.outFrom * kRate), 0L, long(lead.samples.size())));
        const auto to = static_cast<size_t>(std::clamp(std::lround(p.outTo * kRate), 0L, long(lead.samples.size())));
        for (size_t j = from; j < to; ++j) f(j);
    };
    std::vector<double> levels;
    for (const auto& syl : syllables) {
        double energy = 0, n = 0;
        for (const auto& p : syl)
            if (p.part == Part::vowel)
                each(p, [&](size_t j) { energy += double(lead.samples[j]) * lead.samples[j], ++n; });
        levels.push_back(n > 0 ? std::sqrt(energy / n) : 0.0);
    }
    std::vector<double> sorted = levels;
    std::nth_element(sorted.begin(), sorted.begin() + long(sorted.size() / 2), sorted.end());
    const double median = sorted.empty() ? 0.0 : sorted[sorted.size() / 2];
    std::vector<double> gain(lead.samples.size(), 1.0);
    for (size_t k = 0; k < syllables.size(); ++k) {
        const double g = levels[k] > 0 ? std::clamp(std::sqrt(median / levels[k]), 0.5, 2.0) : 1.0;
        for (const auto& p : syllables[k]) {
            const double part = p.part == Part::rest ? 0.0 : p.part == Part::onset ? 0.5 : 1.0;
            each(p, [&](size_t j) { gain[j] = g * part; });
        }
    }
    const size_t w = kRate / 200;
    std::vector<double> running(gain.size() + 1, 0.0);
    for (size_t j = 0; j < gain.size(); ++j) running[j + 1] = running[j] + gain[j];
    for (size_t j = 0; j < gain.size(); ++j) {
        const size_t a = j > w ? j - w : 0, b = std::min(gain.size(), j + w);
        lead.samples[j] *= static_cast<float>((running[b] - running[a]) / double(b - a));
    }
}

std::optional<assetformat::Pcm> readMono(const std::string& path) {
    auto bytes = assetformat::readFile(path);
    std::string why = "cannot read";
    auto pcm = bytes ? assetformat::readWav(*bytes, &why) : std::nullopt;
    if (!pcm || pcm->channels != 1 || pcm->sampleRate != kRate) {
        std::fprintf(stderr, "semba_sing: %s: %s\n", path.c_str(), pcm ? "not mono 44100 Hz" : why.c_str());
        return std::nullopt;
    }
    return pcm;
}

void normalise(assetformat::Pcm& pcm, float peakLinear) {
    float peak = 0;
    for (float s : pcm.samples) peak = std::max(peak, std::fabs(s));
    if (peak > 0)
        for (float& s : pcm.samples) s *= peakLinear / peak;
}

bool writeWav(const std::string& path, const assetformat::Pcm& pcm) {
    if (assetformat::writeFile(path, assetformat::writeWav(pcm))) return true;
    std::fprintf(stderr, "semba_sing: cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Sing a song's words on the notes of a recipe's instrument"};
    std::string recipePath, lyricsPath, instrument = "voice", work, outPath, spokenPath;
    std::string festival = "festival", praat = "praat", language = "en";
    app.add_option("--recipe", recipePath, "sound recipe holding the tune")->required()->check(CLI::ExistingFile);
    app.add_option("--lyrics", lyricsPath, "the words, one sung line a line")->required()->check(CLI::ExistingFile);
    app.add_option("--instrument", instrument, "the recipe's instrument whose notes are sung");
    app.add_option("--work", work, "folder for the intermediate files")->required();
    app.add_option("--out", outPath, "the sung lead, mono 44100 Hz WAV")->required();
    app.add_option("--spoken", spokenPath, "also write the lines as spoken, one after another");
    app.add_option("--festival", festival, "the festival program");
    app.add_option("--praat", praat, "the praat program");
    app.add_option("--language", language,
                   "en, or id for Indonesian words (spoken through a lexicon made from their spelling)")
        ->check(CLI::IsMember({"en", "id"}));
    SEMBA_PARSE_COMMAND_LINE(app, argc, argv)

    std::vector<std::string> lines;
    if (!readLyrics(lyricsPath, lines)) return 1;
    auto notes = readNotes(recipePath, instrument);
    if (!notes) return 1;
    std::error_code ec;
    std::filesystem::create_directories(work, ec);
    work = std::filesystem::absolute(work).string();
    std::string allWords;
    for (const auto& line : lines) allWords += line + "\n";
    const std::string lexicon = language == "id" ? voice::festivalLexicon(allWords) : std::string();
    auto spoken = speak(lines, work, festival, "spoken", {}, lexicon);
    if (!spoken) return 1;

    // Each line takes as many notes as festival found syllables in it. The line is spoken again, slower,
    // so that its syllables come about as far apart as its notes: the singing starts from speech at
    // the tune's pace, and the resynthesis has less left to stretch.
    std::vector<std::vector<Note>> lineNotes;
    std::vector<double> rates;
    size_t used = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto& syls = (*spoken)[i];
        if (syls.empty() || used + syls.size() > notes->size()) {
            std::fprintf(stderr, "semba_sing: line %zu (\"%s\") has %zu syllables but only %zu notes are left\n", i + 1,
                         lines[i].c_str(), syls.size(), notes->size() - used);
            return 1;
        }
        lineNotes.emplace_back(notes->begin() + static_cast<long>(used),
                               notes->begin() + static_cast<long>(used + syls.size()));
        used += syls.size();
        const double said =
            syls.back().phones[syls.back().nucleus].start - syls.front().phones[syls.front().nucleus].start;
        const double sung = lineNotes.back().back().start - lineNotes.back().front().start;
        // Half way (geometrically) to the tune's pace: speech much slower than that is less clear.
        rates.push_back(said > 0 && sung > 0 ? std::clamp(std::sqrt(said / sung), 0.4, 1.0) : 1.0);
    }
    if (used != notes->size()) {
        std::fprintf(stderr, "semba_sing: the words have %zu syllables, the tune %zu notes\n", used, notes->size());
        return 1;
    }
    auto slow = speak(lines, work, festival, "slow", rates, lexicon);
    if (!slow) return 1;

    std::ostringstream script;
    // PSOLA places the pulses of unvoiced stretches at random: a fixed seed makes every build alike.
    script << "random_initializeWithSeedUnsafelyButPredictably: 20261224\n";
    std::vector<double> origins(lines.size()), starts(lines.size()), ends(lines.size());
    std::vector<std::vector<Piece>> sungSyllables;  // every syllable's pieces, in track time
    std::vector<double> breaths;                    // voiced syllables straight after voiced ones: "ee-eye", "Don-ald"
    std::ostringstream words;                       // the note each word's first syllable is sung on
    words.precision(4);
    words << std::fixed;
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto& syls = (*slow)[i];
        if (syls.size() != (*spoken)[i].size()) {
            std::fprintf(stderr,
                         "semba_sing: festival found %zu syllables in line %zu spoken slower, %zu at its pace\n",
                         syls.size(), i + 1, (*spoken)[i].size());
            return 1;
        }
        std::vector<double> voiceStarts;
        const auto pieces = placeLine(syls, lineNotes[i], voiceStarts);
        for (const auto& syl : syls) {
            sungSyllables.emplace_back();
            for (const auto& p : pieces)
                if (p.from >= syl.phones.front().start - 1e-9 && p.to <= syl.phones.back().end + 1e-9)
                    sungSyllables.back().push_back(p);
        }
        auto raw = assetformat::readFile(work + "/slow_" + std::to_string(i) + ".raw.wav");
        auto pcm = raw ? assetformat::readWav(*raw) : std::nullopt;
        if (!pcm) {
            std::fprintf(stderr, "semba_sing: festival wrote no speech for line %zu\n", i + 1);
            return 1;
        }
        script << praatLine(i, work, pieces, syls, lineNotes[i], pcm->seconds(), origins[i]);
        starts[i] = pieces.front().outFrom - 0.02;
        ends[i] = lineNotes[i].back().start + lineNotes[i].back().length + 0.05;
        for (size_t k = 1; k < syls.size(); ++k)
            if (syls[k].voicedFrom == 0) breaths.push_back(voiceStarts[k]);
        for (size_t k = 0, word = 0; k < syls.size(); ++k)
            if (k == 0 || syls[k - 1].wordEnd) words << i << '\t' << word++ << '\t' << lineNotes[i][k].start << '\n';
    }
    const std::string praatScript = script.str(), scriptPath = work + "/sing.praat";
    if (!assetformat::writeFile(scriptPath,
                                std::span(reinterpret_cast<const uint8_t*>(praatScript.data()), praatScript.size())))
        return 1;
    const int rc = assetformat::runProgram({praat, "--run", scriptPath}, work + "/praat.txt");
    if (rc != 0) {
        std::fprintf(stderr, "semba_sing: %s failed (status %d) on %s\n", praat.c_str(), rc, scriptPath.c_str());
        return 1;
    }

    // Lay the sung lines into the lead, each with 5 ms fades so that the edges do not click.
    const double end = notes->back().start + notes->back().length + 1.0;
    assetformat::Pcm lead;
    lead.sampleRate = kRate;
    lead.samples.assign(static_cast<size_t>(end * kRate), 0.0f);
    assetformat::Pcm said;
    said.sampleRate = kRate;
    std::ostringstream spans;  // where each sung line lies in the lead, for listening to lines apart
    spans.precision(4);
    spans << std::fixed;
    for (size_t i = 0; i < lines.size(); ++i) {
        auto sung = readMono(work + "/sung_" + std::to_string(i) + ".wav");
        auto plain = readMono(work + "/spoken_" + std::to_string(i) + ".wav");
        if (!sung || !plain) return 1;
        const long at = std::lround(origins[i] * kRate);
        const size_t n = sung->samples.size(), fade = kRate / 200;
        for (size_t j = 0; j < n; ++j) {
            const long to = at + static_cast<long>(j);
            if (to < 0 || static_cast<size_t>(to) >= lead.samples.size()) continue;
            const float g = static_cast<float>(std::min({1.0, double(j) / fade, double(n - 1 - j) / fade}));
            lead.samples[static_cast<size_t>(to)] += sung->samples[j] * g;
        }
        spans << starts[i] << '\t' << ends[i] << '\n';
        said.samples.insert(said.samples.end(), plain->samples.begin(), plain->samples.end());
        said.samples.insert(said.samples.end(), kRate / 2, 0.0f);
    }
    // A syllable whose voice follows straight on from the one before is set apart by a short dip in level
    // just before it, as a singer gives each of "ee-eye-ee-eye-oh" its own start.
    for (double t : breaths) {
        const double from = t - 0.07, low = t - 0.03, to = t;
        for (long j = std::lround(from * kRate); j < std::lround(to * kRate); ++j) {
            if (j < 0 || static_cast<size_t>(j) >= lead.samples.size()) continue;
            const double s = double(j) / kRate;
            const double u = s < low ? (s - from) / (low - from) : (to - s) / (to - low);
            lead.samples[static_cast<size_t>(j)] *= static_cast<float>(1.0 - 0.85 * (0.5 - 0.5 * std::cos(M_PI * u)));
        }
    }
    balance(lead, sungSyllables);
    normalise(lead, 0.891f);
    if (!writeWav(outPath, lead)) return 1;
    for (const auto& [name, text] : {std::pair{"/lines.tsv", spans.str()}, std::pair{"/words.tsv", words.str()}})
        if (!assetformat::writeFile(work + name, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())))
            return 1;
    if (!spokenPath.empty()) {
        normalise(said, 0.891f);
        if (!writeWav(spokenPath, said)) return 1;
    }
    return 0;
}
