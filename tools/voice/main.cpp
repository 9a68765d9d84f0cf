// semba_voice: speaks one voice line and encodes it to Ogg Vorbis.
//
// Lines are spoken by festival's HTS voice cmu_us_slt_arctic_hts through festival's text2wave script,
// a little slower than the voice's own pace: side by side with espeak-ng's voices, a recogniser writes
// down far more of its English words, and its spectrum moves like a voice's (harmonics up to 10 kHz,
// gliding pitch) rather than in espeak-ng's sharp formant bands (tools/compare-voices). Indonesian lines
// reach the same voice through a lexicon of its own phones made from the Indonesian spelling
// (tools/voice/indonesian.h); against espeak-ng's Indonesian it has the higher harmonics-to-noise ratio
// at 0.8 of its pace, a calm 3.5 syllables a second. espeak-ng (a gentle female variant through a
// soft low-pass) stays as the --id-voice espeak choice. Both programs are started directly with an
// argument vector (no shell) and read the text from a file, so nothing in a voice line can become a
// command or an option. The silence before and after the speech is cut, and every line is levelled to
// the app's voice loudness.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "tools/assetformat/file_io.h"
#include "tools/assetformat/pcm.h"
#include "tools/assetformat/usage.h"
#include "tools/synth/biquad.h"
#include "tools/synth/loudness.h"
#include "tools/voice/indonesian.h"

namespace {

constexpr double kVoiceLoudness = -16.0;  // LUFS

// Takes the top off every channel: a two-pole low-pass, gentle (Butterworth) at the cutoff.
void soften(assetformat::Pcm& pcm, double cutoff) {
    const auto channels = size_t(pcm.channels);
    std::vector<synth::Biquad> filters(channels);
    for (auto& f : filters) f.set(synth::FilterKind::Low, cutoff, std::sqrt(0.5), pcm.sampleRate);
    for (size_t i = 0; i < pcm.samples.size(); ++i)
        pcm.samples[i] = float(filters[i % channels].process(pcm.samples[i]));
}

// Peak to -3 dBFS, then the silence before the first and after the last sound above -40 dBFS is cut to
// 30 ms and 80 ms, so a line starts when it is played and its length is its speech. False when nothing
// is that loud.
bool normalise(assetformat::Pcm& pcm) {
    float peak = 0;
    for (float s : pcm.samples) peak = std::max(peak, std::fabs(s));
    if (peak > 0) {
        const float gain = 0.708f / peak;
        for (float& s : pcm.samples) s *= gain;
    }
    const auto loud = [](float s) { return std::fabs(s) > 0.01f; };
    const auto channels = size_t(pcm.channels);
    const auto first = size_t(std::find_if(pcm.samples.begin(), pcm.samples.end(), loud) - pcm.samples.begin());
    const auto end = size_t(pcm.samples.rend() - std::find_if(pcm.samples.rbegin(), pcm.samples.rend(), loud));
    if (first >= end) return false;
    const auto from = first - std::min(first, size_t(0.03 * pcm.sampleRate) * channels);
    const auto to = std::min(pcm.samples.size(), end + size_t(0.08 * pcm.sampleRate) * channels);
    pcm.samples = std::vector<float>(pcm.samples.begin() + long(from - from % channels),
                                     pcm.samples.begin() + long(to - to % channels));
    return true;
}

// Every line at the app's voice loudness (-16 LUFS, its true peak under the synthesizer's ceiling), so
// lines of either language and either voice sit at one level, clearly above the music bed. A line too
// short to have a loudness keeps its -3 dBFS peak.
void levelVoice(assetformat::Pcm& pcm) {
    synth::Audio audio{pcm.channels, std::move(pcm.samples)};
    synth::levelLoudness(audio, kVoiceLoudness, synth::kLoudnessCeilingDb, false, pcm.sampleRate);
    pcm.samples = std::move(audio.samples);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Speak a voice line and encode it to Ogg Vorbis"};
    std::string lang, textFile, output, espeak = "espeak-ng", text2wave = "text2wave", idVoice = "festival";
    int pitch = 50, speed = 125;
    double rate = 0.9, idRate = 0.8, cutoff = 5000;
    app.add_option("--lang", lang, "id or en")->required()->check(CLI::IsMember({"id", "en"}));
    app.add_option("--text-file", textFile, "file holding the line's text (UTF-8)")
        ->required()
        ->check(CLI::ExistingFile);
    app.add_option("--out", output, "Ogg Vorbis file to write")->required();
    app.add_option("--pitch", pitch, "Indonesian: espeak-ng pitch 0-99")->check(CLI::Range(0, 99));
    app.add_option("--speed", speed, "Indonesian: words per minute")->check(CLI::Range(80, 260));
    app.add_option("--lowpass", cutoff, "Indonesian: low-pass cutoff, Hz")->check(CLI::Range(1000.0, 10000.0));
    app.add_option("--rate", rate, "English: festival's speed, 1 its own pace, less slower")
        ->check(CLI::Range(0.5, 2.0));
    app.add_option("--id-voice", idVoice, "Indonesian: festival (the HTS voice with Indonesian words) or espeak")
        ->check(CLI::IsMember({"festival", "espeak"}));
    app.add_option("--id-rate", idRate, "Indonesian with festival: its speed, 1 its own pace")
        ->check(CLI::Range(0.5, 2.0));
    app.add_option("--espeak", espeak, "the espeak-ng program (Indonesian)");
    app.add_option("--text2wave", text2wave, "festival's text2wave program (English)");
    SEMBA_PARSE_COMMAND_LINE(app, argc, argv)

    const std::string wav = output + ".speak.wav", lexicon = output + ".lexicon.scm";
    char speedFactor[32];
    std::snprintf(speedFactor, sizeof speedFactor, "%.3f", lang == "en" ? rate : idRate);
    const bool festival = lang == "en" || idVoice == "festival";
    if (lang == "id" && festival) {
        const auto text = assetformat::readFile(textFile);
        const std::string words = text ? std::string(text->begin(), text->end()) : std::string();
        const std::string scheme = voice::festivalLexicon(words);
        if (!assetformat::writeFile(lexicon, std::vector<uint8_t>(scheme.begin(), scheme.end()))) {
            std::fprintf(stderr, "semba_voice: cannot write %s\n", lexicon.c_str());
            return 1;
        }
    }
    std::vector<std::string> command =
        festival
            ? std::vector<std::string>{text2wave, "-eval", "(voice_cmu_us_slt_arctic_hts)", "-eval",
                                       std::string("(set! hts_engine_params (append hts_engine_params '((\"-r\" ") +
                                           speedFactor + "))))"}
            : std::vector<std::string>{
                  espeak, "-v", "id+f4", "-p",    std::to_string(pitch), "-s", std::to_string(speed), "-g", "4",
                  "-w",   wav,  "-f",    textFile};
    if (festival) {
        if (lang == "id") command.insert(command.end(), {"-eval", lexicon});
        command.insert(command.end(), {"-o", wav, textFile});
    }
    const int rc = assetformat::runProgram(command);
    std::error_code gone;
    std::filesystem::remove(lexicon, gone);
    if (rc != 0) {
        std::fprintf(stderr, "semba_voice: %s failed (status %d) on %s\n", command[0].c_str(), rc, textFile.c_str());
        return 1;
    }
    const auto bytes = assetformat::readFile(wav);
    std::error_code ec;
    std::filesystem::remove(wav, ec);
    std::string why;
    auto pcm = bytes ? assetformat::readWav(*bytes, &why) : std::nullopt;
    if (pcm && lang == "id" && !festival) soften(*pcm, cutoff);
    if (!pcm || pcm->channels < 1 || !normalise(*pcm)) {
        std::fprintf(stderr, "semba_voice: no speech for %s: %s\n", textFile.c_str(), why.c_str());
        return 1;
    }
    levelVoice(*pcm);
    const auto ogg = assetformat::encodeVorbis(*pcm, 0.4f, {{"ENCODER", "semba_voice"}, {"LANGUAGE", lang}}, &why);
    if (!ogg || !assetformat::writeFile(output, *ogg)) {
        std::fprintf(stderr, "semba_voice: cannot encode or write %s %s\n", output.c_str(), why.c_str());
        return 1;
    }
    return 0;
}
