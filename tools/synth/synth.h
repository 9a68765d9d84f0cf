// The sound synthesizer of the asset pipeline: text recipes in, 44100 Hz PCM out.
//
// A recipe describes one sound effect or one music loop: global settings, instruments and timed note
// sequences. Rendering is pure and deterministic (noise comes from a seeded generator), so the same
// recipe always gives the same samples. Any thread may call these functions; nothing is shared.
// Times are in beats of the recipe's tempo unless written with an "s" suffix (seconds, converted
// through the tempo and tempo changes written above them); levels are
// linear gains 0..1 unless named in dB. WAV files are 16-bit PCM, mono or stereo.
//
// Recipe format (one statement per line; words are separated by spaces; a word starting with "#"
// starts a comment):
//
//   tempo 120              beats per minute (default 60, so one beat = one second)
//   tempo 132 at 16        a tempo change: from beat 16 (or "4.8s") on, 132 beats per minute; changes
//                          come in order, after the starting tempo, and hold until the next one
//   length 16              total length in beats (or "2.5s"); default: until the sound has fallen
//                          60 dB below its peak
//   loop                   the sound is a seamless loop of exactly `length`: tails of notes and
//                          echoes that run past the end are folded back onto the start
//   stereo                 two channels (default mono); instruments may then be panned
//   peak -3                normalise so that the loudest sample sits at this level in dBFS
//   loudness -16           level to this integrated loudness (LUFS), limiting what would then pass
//                          kLoudnessCeilingDb true peak (music; instead of "peak")
//   fade 0.01              fade in and out, seconds, for one-shot sounds (default 0.003; 0 for loops)
//   seed 7                 seed of the noise generator (default 1)
//   duck voice 12          every other instrument (the whole band) lowered by up to 12 dB across the
//                          whole range while the named instrument sounds, following its level as
//                          duck= below does; an instrument's own duck= carves deeper in its band
//
//   instrument NAME key=value ...
//     wave=sine|triangle|square|saw|noise|pluck   oscillator (pluck = plucked string); default sine
//     gain=0.5             level of the instrument (linear)
//     a= d= s= r=          envelope: attack, decay and release in seconds, sustain level 0..1
//                          (decay and release fall exponentially to about -60 dB of their span;
//                          with s=0 a note rings out its whole decay however short it is written)
//     hold=0.2             notes last at least this long in seconds (for drum hits written short)
//     duty=0.5             pulse width of the square wave
//     fm=RATIO:INDEX:DECAY phase modulation by a sine at RATIO x the pitch, index INDEX falling
//                          with time constant DECAY seconds (0 = steady): bells, marimbas, keys
//     noise=0.2            amount of noise mixed into the oscillator (breath, snare rattle)
//     unison=8             a second oscillator detuned by this many cents (warmth)
//     vib=RATE:SEMITONES[:DELAY]   vibrato in Hz, depth in semitones, starting after DELAY s
//     trem=RATE:DEPTH      tremolo in Hz, depth 0..1
//     drop=SEMITONES:TIME  each note starts SEMITONES above its pitch and glides down in TIME s
//                          (negative values start below and glide up)
//     bend=SEMITONES       pitch moves by this much over the length of the note (whooshes, slides)
//     lp=HZ hp=HZ bp=HZ    per-note 2-pole low-, high- and band-pass filters; q=0.7 sets resonance
//     lpto=HZ hpto=HZ bpto=HZ   the filter's cutoff moves there over the note (sweeps)
//     formants=F1,F2[,F3]  parallel vowel resonances (q from q=); formantsto= moves them; a note
//                          written with a vowel ("~a", below) uses that vowel's resonances instead
//     pan=-1..1            position in a stereo recipe
//     echo=MIX:DELAY:FEEDBACK   echo on the instrument's bus (DELAY in beats or "0.2s")
//     presence=6           the instrument's bus raised by this many dB above about 3 kHz (a clearer
//                          voice: the consonants)
//     duck=voice:9[:LOW:HIGH]   the instrument's bus lowered by up to 9 dB from LOW to HIGH Hz
//                          (default 1000 to 8000, where speech's consonants live) while the named
//                          instrument sounds, following its level a little ahead of it and held
//                          through gaps of up to half a second (between words, between sung lines,
//                          so that it does not pump): a band leaving room for the words
//     note=C2              pitch played by the note name "x" (drums)
//
//   pattern NAME TOKENS...  defines (or, repeated, extends) a named note sequence
//   play INSTRUMENT [at TIME] [transpose N] [vel V] [times N] : TOKENS...
//                          plays tokens on an instrument starting at TIME (default 0)
//
//   Tokens: a note C4, F#5, Bb3 (octave 4 holds middle C, A4 = 440 Hz), a chord C4+E4+G4, "x" for the
//   instrument's own pitch, "r" for a rest, "-" to hold the previous note longer, or $NAME to insert a
//   pattern. A token may end in ":BEATS" (its length, which then stays the default for the following
//   tokens; the first default is 1), "~V" (the vowel a note is sung on: one of a e i o u, or two of
//   them for a glide from the first to the second over the note, "~ai") and "@VEL" (velocity 0..1 for
//   this token only), in that order. Example:
//     play bell at 4 : C5:0.5 E5 G5 C6:1@0.6 - r:2 $chorus
//     play voice : C5:1~o G4~ai@0.8
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace synth {

inline constexpr int kSampleRate = 44100;
// The true-peak ceiling of a sound levelled by loudness: -1 dBTP with room for the Ogg encoder.
inline constexpr double kLoudnessCeilingDb = -1.5;

enum class Wave { Sine, Triangle, Square, Saw, Noise, Pluck };

struct Instrument {
    std::string name;
    Wave wave = Wave::Sine;
    double gain = 0.5;
    double attack = 0.002, decay = 0.3, sustain = 1.0, release = 0.05, hold = 0.0;
    double duty = 0.5;
    double fmRatio = 0.0, fmIndex = 0.0, fmDecay = 0.0;
    double noise = 0.0;
    double unisonCents = 0.0;
    double vibRate = 0.0, vibDepth = 0.0, vibDelay = 0.0;
    double tremRate = 0.0, tremDepth = 0.0;
    double dropSemis = 0.0, dropTime = 0.0;
    double bendSemis = 0.0;
    double lowpass = 0.0, lowpassTo = 0.0, highpass = 0.0, highpassTo = 0.0;
    double bandpass = 0.0, bandpassTo = 0.0, q = 0.707;
    std::vector<double> formants, formantsTo;
    double pan = 0.0;
    double echoMix = 0.0, echoDelayBeats = 0.0, echoDelaySeconds = 0.0, echoFeedback = 0.0;
    double presenceDb = 0.0;
    std::string duckUnder;  // the instrument whose level lowers this one's presence band
    double duckDb = 0.0, duckLowHz = 1000.0, duckHighHz = 8000.0;
    double notePitch = 36.0;  // MIDI number played by "x"
};

// One note as the sequencer scheduled it.
struct NoteEvent {
    int instrument = 0;
    double startBeat = 0.0;
    double lengthBeats = 1.0;
    double midi = 60.0;
    double velocity = 1.0;
    // The sung vowel: resonances (Hz), where they glide to, and their gains; empty: the instrument's.
    std::vector<double> formants, formantsTo, formantLevels;
};

// From `beat` on the recipe plays at `bpm` beats per minute.
struct TempoChange {
    double beat = 0.0;
    double bpm = 60.0;
};

struct Recipe {
    double tempo = 60.0;                    // the starting tempo
    std::vector<TempoChange> tempoChanges;  // later changes, in order of their beats
    std::optional<double> lengthBeats;
    bool loop = false;
    int channels = 1;
    std::optional<double> peakDb;
    std::optional<double> loudnessLufs;
    std::optional<double> fadeSeconds;
    uint32_t seed = 1;
    std::string bandDucksUnder;  // the instrument every other one gives way to (the lead)
    double bandDuckDb = 0.0;
    std::vector<Instrument> instruments;
    std::vector<NoteEvent> notes;

    // Length of a beat at the starting tempo (echo delays written in beats use it).
    [[nodiscard]] double secondsPerBeat() const { return 60.0 / tempo; }
    // Time of a beat and beat of a time, following the tempo changes.
    [[nodiscard]] double secondsAt(double beat) const;
    [[nodiscard]] double beatAt(double seconds) const;
};

// Parses a recipe. On failure returns nothing and sets error to "line N: what is wrong".
[[nodiscard]] std::optional<Recipe> parseRecipe(std::string_view text, std::string& error);

// Interleaved float samples in -1..1 at kSampleRate.
struct Audio {
    int channels = 1;
    std::vector<float> samples;

    [[nodiscard]] size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
};

// A part rendered elsewhere (a sung lead) that takes an instrument's place: that instrument's notes are
// not synthesised; the stem (mono, kSampleRate, from the start of the sound) goes onto its bus at the
// instrument's gain and gets its echo and pan.
struct Stem {
    std::string instrument;
    std::vector<float> samples;
};

// With leaveOut naming an instrument, that instrument's part is left out of the result but the
// level is set as for the whole mix (`peak` and `loudness` apply to the whole), so the rest sounds exactly as loud
// as it does beside that part: a song's band without its lead. What would duck under the part left out
// keeps its full level there (a band to sing along to gives way to nobody).
[[nodiscard]] Audio render(const Recipe& recipe, std::span<const Stem> stems = {}, std::string_view leaveOut = {});

// 16-bit PCM WAV (RIFF) bytes of the audio; samples are clamped to -1..1.
[[nodiscard]] std::vector<uint8_t> encodeWav(const Audio& audio);
// Reads a 16-bit PCM WAV; nothing when the bytes are not one (with error set).
[[nodiscard]] std::optional<Audio> decodeWav(std::span<const uint8_t> bytes, std::string& error);

struct Levels {
    double seconds = 0.0;
    double peakDb = -200.0;        // loudest sample, dBFS
    double rmsDb = -200.0;         // RMS over the whole sound and all channels, dBFS
    double firstDb = -200.0;       // loudest first sample of a channel (a one-shot should start near 0)
    double lastDb = -200.0;        // loudest last sample of a channel (and end near 0)
    double seamDb = -200.0;        // largest jump from the last sample back to the first (a loop's seam)
    double maxStepDb = -200.0;     // largest jump between neighbouring samples inside the sound
    double loudnessLufs = -200.0;  // integrated loudness (tools/synth/loudness.h)
    double truePeakDb = -200.0;    // largest level between the samples, dBTP
};

// dB of a linear level; -200 for silence.
[[nodiscard]] double toDb(double linear);

[[nodiscard]] Levels measure(const Audio& audio);

}  // namespace synth
