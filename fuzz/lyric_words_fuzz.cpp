// Fuzzes the song's word file reader: whatever the file holds, reading ends without a crash, and a file
// it accepts has every word inside its picture and the words of each line in the order they are sung.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "song/lyric_words.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string why;
    auto lines = song::parseLyricWords(std::string_view(reinterpret_cast<const char*>(data), size), why);
    if (!lines) return 0;
    for (const auto& [name, line] : *lines) {
        double last = -1;
        for (const song::SungWord& word : line.words) {
            if (word.at <= last || word.x < 0 || word.width <= 0 || word.x + word.width > line.width + 0.5f)
                std::abort();
            last = word.at;
        }
    }
    return 0;
}
