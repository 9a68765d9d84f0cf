// semba_lyric_words: writes where each sung word stands on its lyric strip and when it is sung.
//
//   semba_lyric_words --words WORDS.tsv --out WORDS.json STRIP.svg...
//
// WORDS.tsv is the singer's list of word onsets (sung line from 0, word of the line from 0, track
// seconds); the strips are the coloured lyric pictures' SVG sources, one per sung line in the order
// they are sung. Each strip must show as many words as its line sings. The result, read by the song
// screen:
//   {"lines": [{"picture": "Scene1LirikB1", "width": 744, "height": 100,
//               "words": [{"at": 4.8012, "x": 0.0, "w": 152.3}, ...]}, ...]}
// with "at" in seconds of the song track and the box (x, w) in the picture's pixels.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "tools/assetformat/file_io.h"
#include "tools/assetformat/usage.h"
#include "tools/lyric-words/lyric_words.h"

namespace {

// Onsets of every sung line's words, in order.
std::optional<std::map<int, std::vector<double>>> readOnsets(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "semba_lyric_words: cannot read %s\n", path.c_str());
        return std::nullopt;
    }
    std::map<int, std::vector<double>> onsets;
    int line = 0, word = 0;
    double at = 0;
    while (in >> line >> word >> at) {
        auto& words = onsets[line];
        if (word != static_cast<int>(words.size())) {
            std::fprintf(stderr, "semba_lyric_words: %s: line %d word %d is out of order\n", path.c_str(), line, word);
            return std::nullopt;
        }
        words.push_back(at);
    }
    if (!in.eof()) {
        std::fprintf(stderr, "semba_lyric_words: %s does not read as LINE WORD SECONDS\n", path.c_str());
        return std::nullopt;
    }
    return onsets;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Write each sung word's onset and its box on its lyric strip"};
    std::string wordsPath, outPath;
    std::vector<std::string> strips;
    app.add_option("--words", wordsPath, "the singer's word onsets (LINE WORD SECONDS)")
        ->required()
        ->check(CLI::ExistingFile);
    app.add_option("--out", outPath, "the JSON file to write")->required();
    app.add_option("strips", strips, "the coloured lyric strips' SVG files, in the order they are sung")
        ->required()
        ->check(CLI::ExistingFile);
    SEMBA_PARSE_COMMAND_LINE(app, argc, argv)

    auto onsets = readOnsets(wordsPath);
    if (!onsets) return 1;
    if (onsets->size() != strips.size()) {
        std::fprintf(stderr, "semba_lyric_words: %zu sung lines but %zu strips\n", onsets->size(), strips.size());
        return 1;
    }
    std::string json = "{\"lines\": [\n";
    char buffer[160];
    for (size_t i = 0; i < strips.size(); ++i) {
        auto bytes = assetformat::readFile(strips[i]);
        std::string error = "cannot read it";
        auto strip = bytes ? lyric_words::measureStrip(
                                 std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), error)
                           : std::nullopt;
        if (!strip) {
            std::fprintf(stderr, "semba_lyric_words: %s: %s\n", strips[i].c_str(), error.c_str());
            return 1;
        }
        const auto& at = (*onsets)[static_cast<int>(i)];
        if (at.size() != strip->words.size()) {
            std::fprintf(stderr, "semba_lyric_words: %s shows %zu words but its line sings %zu\n", strips[i].c_str(),
                         strip->words.size(), at.size());
            return 1;
        }
        std::snprintf(buffer, sizeof buffer, "  {\"picture\": \"%s\", \"width\": %d, \"height\": %d, \"words\": [",
                      std::filesystem::path(strips[i]).stem().c_str(), strip->width, strip->height);
        json += buffer;
        for (size_t k = 0; k < at.size(); ++k) {
            std::snprintf(buffer, sizeof buffer, "%s{\"at\": %.4f, \"x\": %.1f, \"w\": %.1f}", k ? ", " : "", at[k],
                          strip->words[k].x, strip->words[k].width);
            json += buffer;
        }
        json += i + 1 < strips.size() ? "]},\n" : "]}\n";
    }
    json += "]}\n";
    if (!assetformat::writeFile(outPath, std::span(reinterpret_cast<const uint8_t*>(json.data()), json.size()))) {
        std::fprintf(stderr, "semba_lyric_words: cannot write %s\n", outPath.c_str());
        return 1;
    }
    return 0;
}
