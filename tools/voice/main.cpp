// semba_voice: speaks one voice line with espeak-ng and encodes it to Ogg Vorbis.
//
// The text is read by espeak-ng from a file (-f), and espeak-ng is started directly with an argument
// vector (no shell), so nothing in a voice line can become a command or an option. The voice is a
// friendly one: a female variant, higher pitch, a little slower than normal. The result is normalised to
// a peak of -3 dBFS so all lines play at the same loudness, and the trailing silence is cut.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "tools/assetformat/file_io.h"
#include "tools/assetformat/pcm.h"
#include "tools/assetformat/usage.h"

int main(int argc, char** argv) {
    CLI::App app{"Speak a voice line and encode it to Ogg Vorbis"};
    std::string lang, textFile, output, espeak = "espeak-ng";
    int pitch = 68, speed = 140;
    app.add_option("--lang", lang, "id or en")->required()->check(CLI::IsMember({"id", "en"}));
    app.add_option("--text-file", textFile, "file holding the line's text (UTF-8)")
        ->required()
        ->check(CLI::ExistingFile);
    app.add_option("--out", output, "Ogg Vorbis file to write")->required();
    app.add_option("--pitch", pitch, "espeak-ng pitch 0-99")->check(CLI::Range(0, 99));
    app.add_option("--speed", speed, "words per minute")->check(CLI::Range(80, 260));
    app.add_option("--espeak", espeak, "the espeak-ng program");
    SEMBA_PARSE_COMMAND_LINE(app, argc, argv)

    const std::string wav = output + ".speak.wav";
    const std::string voice = lang + "+f3";
    const int rc = assetformat::runProgram({espeak, "-v", voice, "-p", std::to_string(pitch), "-s",
                                            std::to_string(speed), "-g", "4", "-w", wav, "-f", textFile});
    if (rc != 0) {
        std::fprintf(stderr, "semba_voice: %s failed (status %d) on %s\n", espeak.c_str(), rc, textFile.c_str());
        return 1;
    }
    const auto bytes = assetformat::readFile(wav);
    std::error_code ec;
    std::filesystem::remove(wav, ec);
    std::string why;
    auto pcm = bytes ? assetformat::readWav(*bytes, &why) : std::nullopt;
    if (!pcm || pcm->samples.empty()) {
        std::fprintf(stderr, "semba_voice: no speech for %s: %s\n", textFile.c_str(), why.c_str());
        return 1;
    }
    float peak = 0;
    for (float s : pcm->samples) peak = std::max(peak, std::fabs(s));
    if (peak > 0) {
        const float gain = 0.708f / peak;
        for (float& s : pcm->samples) s *= gain;
    }
    // espeak-ng ends every line with silence; keep 80 ms of it so the line's length is its speech.
    const auto loud =
        std::find_if(pcm->samples.rbegin(), pcm->samples.rend(), [](float s) { return std::fabs(s) > 0.01f; });
    const auto keep = size_t(pcm->samples.rend() - loud) + size_t(0.08 * pcm->sampleRate) * size_t(pcm->channels);
    if (keep < pcm->samples.size()) pcm->samples.resize(keep - keep % size_t(pcm->channels));
    const auto ogg = assetformat::encodeVorbis(*pcm, 0.4f, {{"ENCODER", "semba_voice"}, {"LANGUAGE", lang}}, &why);
    if (!ogg || !assetformat::writeFile(output, *ogg)) {
        std::fprintf(stderr, "semba_voice: cannot encode or write %s %s\n", output.c_str(), why.c_str());
        return 1;
    }
    return 0;
}
