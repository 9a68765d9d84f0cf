// semba_synth: renders a sound recipe to a WAV file, or reports the levels of WAV files.
//   semba_synth RECIPE OUT.wav
//   semba_synth --analyze FILE.wav...
#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "engine/base/log.h"
#include "tools/synth/synth.h"

namespace {

std::optional<std::vector<uint8_t>> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

[[nodiscard]] bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

int renderRecipe(const std::string& recipePath, const std::string& outPath) {
    auto text = readFile(recipePath);
    if (!text) {
        engine::log("synth", "cannot read recipe %s", recipePath.c_str());
        return 1;
    }
    std::string error;
    auto recipe = synth::parseRecipe(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()), error);
    if (!recipe) {
        engine::log("synth", "%s: %s", recipePath.c_str(), error.c_str());
        return 1;
    }
    if (!writeFile(outPath, synth::encodeWav(synth::render(*recipe)))) {
        engine::log("synth", "cannot write %s", outPath.c_str());
        return 1;
    }
    return 0;
}

int analyze(const std::vector<std::string>& paths) {
    int failures = 0;
    std::printf("%-40s %8s %3s %8s %8s %8s %8s %8s %8s\n", "file", "seconds", "ch", "peak", "rms", "first",
                "last", "seam", "maxstep");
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
        std::printf("%-40s %8.3f %3d %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f\n", path.c_str(), l.seconds,
                    audio->channels, l.peakDb, l.rmsDb, l.firstDb, l.lastDb, l.seamDb, l.maxStepDb);
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Renders a sound recipe to a 44100 Hz 16-bit WAV file"};
    std::vector<std::string> analyzePaths;
    std::string recipePath, outPath;
    app.add_option("--analyze", analyzePaths, "print length, peak, RMS and edge levels (dBFS) of WAV files");
    app.add_option("recipe", recipePath, "sound recipe");
    app.add_option("out", outPath, "WAV file to write");
    CLI11_PARSE(app, argc, argv);
    if (!analyzePaths.empty()) return analyze(analyzePaths);
    if (recipePath.empty() || outPath.empty()) {
        std::fprintf(stderr, "%s", app.help().c_str());
        return 2;
    }
    return renderRecipe(recipePath, outPath);
}
