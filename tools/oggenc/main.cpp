// semba_oggenc: WAV in, Ogg Vorbis out (quality 0.4 by default, channels and rate as in the input).
// Also makes the pipeline's own sounds: --standin SECONDS (a soft marked tone, tagged as a stand-in in
// its comments) and --note HERTZ (one plucked note of the button melody).
#include <CLI/CLI.hpp>

#include <cstdio>

#include "tools/assetformat/file_io.h"
#include "tools/assetformat/pcm.h"
#include "tools/assetformat/usage.h"

int main(int argc, char** argv) {
    CLI::App app{"Encode a WAV file (or a generated tone) to Ogg Vorbis"};
    std::vector<std::string> files;
    float quality = 0.4f;
    double standinSeconds = 0, noteHertz = 0;
    std::string label;
    app.add_option("files", files, "INPUT.wav OUTPUT.ogg, or only OUTPUT.ogg with --standin/--note")
        ->required()
        ->expected(1, 2);
    app.add_option("-q,--quality", quality, "Vorbis VBR quality, -0.1 to 1")->check(CLI::Range(-0.1f, 1.0f));
    auto* standin = app.add_option("--standin", standinSeconds, "make a marked stand-in tone of this length")
                        ->check(CLI::Range(0.05, 600.0));
    // The exclusion makes CLI11 reject both generators together, so the order of the branches
    // below does not matter.
    auto* note = app.add_option("--note", noteHertz, "make one melody note of this pitch")
                     ->check(CLI::Range(20.0, 8000.0))
                     ->excludes(standin);
    // Only the --standin branch uses the label; otherwise it is ignored without a message.
    app.add_option("--label", label, "asset name written into the stand-in's comments");
    SEMBA_PARSE_COMMAND_LINE(app, argc, argv)

    const bool generated = standin->count() > 0 || note->count() > 0;
    // CLI11 accepts one or two names in either mode, so the exact number is checked here: one for
    // a generated sound, two for a conversion. This also guarantees that files[0] is the input in
    // the WAV branch below.
    if (files.size() != (generated ? 1u : 2u)) {
        std::fprintf(stderr, "semba_oggenc: give %s\n", generated ? "only OUTPUT.ogg" : "INPUT.wav OUTPUT.ogg");
        return 2;
    }
    assetformat::Pcm pcm;
    assetformat::Comments comments{{"ENCODER", "semba_oggenc"}};
    if (standin->count() > 0) {
        pcm = assetformat::makeStandinTone(standinSeconds);
        comments.emplace_back("TITLE", "stand-in " + label);
        comments.emplace_back("COMMENT", "stand-in: placeholder until the real sound exists");
    } else if (note->count() > 0) {
        pcm = assetformat::makeNote(noteHertz);
    } else {
        const auto bytes = assetformat::readFile(files[0]);
        if (!bytes) {
            std::fprintf(stderr, "semba_oggenc: cannot read %s\n", files[0].c_str());
            return 1;
        }
        std::string why;
        auto decoded = assetformat::readWav(*bytes, &why);
        if (!decoded) {
            std::fprintf(stderr, "semba_oggenc: %s: %s\n", files[0].c_str(), why.c_str());
            return 1;
        }
        pcm = std::move(*decoded);
    }
    // One zero per channel is added, so a stereo input without samples becomes two zeros.
    if (pcm.samples.empty()) pcm.samples.assign(size_t(pcm.channels), 0.0f);  // an empty input still encodes
    std::string why;
    const auto ogg = assetformat::encodeVorbis(pcm, quality, comments, &why);
    if (!ogg) {
        std::fprintf(stderr, "semba_oggenc: encoding failed: %s\n", why.c_str());
        return 1;
    }
    // back() is the output in both modes: the only name for a generated sound, the second for a
    // conversion.
    if (!assetformat::writeFile(files.back(), *ogg)) {
        std::fprintf(stderr, "semba_oggenc: cannot write %s\n", files.back().c_str());
        return 1;
    }
    return 0;
}
