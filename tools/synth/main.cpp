// semba_synth: renders a sound recipe to a WAV file, or reports the levels of WAV files.
//   semba_synth RECIPE OUT.wav [--stem INSTRUMENT=PART.wav]... [--leave-out INSTRUMENT]
//   semba_synth --analyze FILE.wav...
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "engine/base/log.h"
#include "tools/assetformat/usage.h"
#include "tools/synth/synth.h"

namespace {

// Reads the whole file as raw bytes. A file that cannot be opened gives nullopt, while an empty
// file gives an empty vector, so callers test the optional and not the size.
std::optional<std::vector<uint8_t>> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream's state is read only after close(), because buffered bytes may reach the disk as late
// as that and a full disk would otherwise pass for success. A failed open needs no test of its
// own: the write then fails too and the answer is false.
[[nodiscard]] bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

// A stem named INSTRUMENT=FILE.wav: a mono 44100 Hz part that takes the instrument's place.
std::optional<synth::Stem> readStem(const std::string& argument) {
    // The first '=' divides the argument, so the path may hold further ones: "lead=a=b.wav" names
    // instrument "lead" and file "a=b.wav".
    const auto eq = argument.find('=');
    if (eq == std::string::npos || eq == 0) {
        engine::log("synth", "stem '%s' is not INSTRUMENT=FILE.wav", argument.c_str());
        return std::nullopt;
    }
    const std::string path = argument.substr(eq + 1);
    auto bytes = readFile(path);
    // Set beforehand because decodeWav does not run when the file could not be read, and the
    // message below would then be empty.
    std::string error = "cannot read file";
    auto audio = bytes ? synth::decodeWav(*bytes, error) : std::nullopt;
    if (!audio || audio->channels != 1) {
        engine::log("synth", "stem %s: %s", path.c_str(), audio ? "not mono" : error.c_str());
        return std::nullopt;
    }
    return synth::Stem{argument.substr(0, eq), std::move(audio->samples)};
}

// Returns the exit code, 0 or 1. Recipe, stems and names are checked before the output is opened,
// so a mistake in one of them leaves an existing output file as it was.
int renderRecipe(const std::string& recipePath, const std::string& outPath,
                 const std::vector<std::string>& stemArguments, const std::string& leaveOut) {
    auto text = readFile(recipePath);
    if (!text) {
        engine::log("synth", "cannot read recipe %s", recipePath.c_str());
        return 1;
    }
    std::string error;
    auto recipe =
        synth::parseRecipe(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()), error);
    if (!recipe) {
        engine::log("synth", "%s: %s", recipePath.c_str(), error.c_str());
        return 1;
    }
    // render matches stems and the left-out part by name and passes over a name it does not find,
    // so a misspelt one has to be caught here.
    auto hasInstrument = [&](const std::string& name) {
        return std::any_of(recipe->instruments.begin(), recipe->instruments.end(),
                           [&](const synth::Instrument& i) { return i.name == name; });
    };
    std::vector<synth::Stem> stems;
    for (const auto& argument : stemArguments) {
        auto stem = readStem(argument);
        if (!stem) return 1;
        if (!hasInstrument(stem->instrument)) {
            engine::log("synth", "%s has no instrument '%s' for its stem", recipePath.c_str(),
                        stem->instrument.c_str());
            return 1;
        }
        stems.push_back(std::move(*stem));
    }
    if (!leaveOut.empty() && !hasInstrument(leaveOut)) {
        engine::log("synth", "%s has no instrument '%s' to leave out", recipePath.c_str(), leaveOut.c_str());
        return 1;
    }
    if (!writeFile(outPath, synth::encodeWav(synth::render(*recipe, stems, leaveOut)))) {
        engine::log("synth", "cannot write %s", outPath.c_str());
        return 1;
    }
    return 0;
}

// A file that cannot be read or decoded is logged and counted, and the rest are still reported;
// one failure is enough to make the exit code 1.
int analyze(const std::vector<std::string>& paths) {
    int failures = 0;
    // Widths and order match the row format below; a change to one needs the same change to the
    // other.
    std::printf("%-40s %8s %3s %8s %8s %8s %8s %8s %8s %8s %8s\n", "file", "seconds", "ch", "peak", "rms", "first",
                "last", "seam", "maxstep", "lufs", "truepeak");
    for (const auto& path : paths) {
        auto bytes = readFile(path);
        std::string error = "cannot read file";
        auto audio = bytes ? synth::decodeWav(*bytes, error) : std::nullopt;
        if (!audio) {
            engine::log("synth", "%s: %s", path.c_str(), error.c_str());
            ++failures;
            continue;
        }
        auto l = synth::measure(*audio);
        std::printf("%-40s %8.3f %3d %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f\n", path.c_str(), l.seconds,
                    audio->channels, l.peakDb, l.rmsDb, l.firstDb, l.lastDb, l.seamDb, l.maxStepDb, l.loudnessLufs,
                    l.truePeakDb);
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace

// Exit codes: 0 for success, 1 when a file or recipe fails, 2 with the help text when the paths
// are missing.
int main(int argc, char** argv) {
    CLI::App app{"Renders a sound recipe to a 44100 Hz 16-bit WAV file"};
    std::vector<std::string> analyzePaths;
    std::string recipePath, outPath;
    std::vector<std::string> stemArguments;
    std::string leaveOut;
    app.add_option("--analyze", analyzePaths, "print length, peak, RMS and edge levels (dBFS) of WAV files");
    app.add_option("recipe", recipePath, "sound recipe");
    app.add_option("out", outPath, "WAV file to write");
    app.add_option("--stem", stemArguments,
                   "INSTRUMENT=PART.wav: a rendered mono part played in place of the instrument");
    app.add_option("--leave-out", leaveOut,
                   "INSTRUMENT: write the mix without that instrument, as loud as the rest is in the whole mix");
    SEMBA_PARSE_COMMAND_LINE(app, argc, argv)
    if (!analyzePaths.empty()) return analyze(analyzePaths);
    // The two paths are not marked as required, since --analyze runs without them, so a render has
    // to check for them here.
    if (recipePath.empty() || outPath.empty()) {
        std::fprintf(stderr, "%s", app.help().c_str());
        return 2;
    }
    return renderRecipe(recipePath, outPath, stemArguments, leaveOut);
}
