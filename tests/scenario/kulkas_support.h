// Pictures for the fridge's tests: saved pictures written straight into a data folder, each a frame-sized
// field of one colour with a block of another, both taken from the picture's number, so that a thumbnail
// or a large view shows which picture it is and a golden frame catches one shown in the wrong place.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/image.h"
#include "games/common/fridge_pictures.h"

namespace kulkas_support {

inline engine::DecodedPicture picture(int number, int width = 1664, int height = 768) {
    static constexpr uint32_t kColours[] = {0xffef4b3f, 0xff3a9bff, 0xffffd23f, 0xff5cc25a, 0xff9b6bf0, 0xffff9a1f};
    constexpr int kCount = int(std::size(kColours));
    const uint32_t field = kColours[number % kCount], block = kColours[(number * 5 + 3) % kCount];
    engine::DecodedPicture p{width, height, std::vector<uint32_t>(size_t(width) * size_t(height), field)};
    // The block's place moves along with the number: a shrunk or mirrored picture is told apart.
    const int x0 = width / 8 + (number % 4) * width / 6, y0 = height / 6;
    for (int y = y0; y < y0 + height / 2; ++y)
        for (int x = x0; x < x0 + width / 4; ++x) p.pixels[size_t(y) * size_t(width) + size_t(x)] = block;
    return p;
}

inline std::vector<uint8_t> png(const engine::DecodedPicture& p) {
    return engine::encodePng(p.pixels.data(), p.width, p.height, p.width).value();
}

inline void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The path a picture of `kind` and `number` has in the fridge under `dataDir`.
inline std::string picturePath(const std::string& dataDir, const char* kind, int number) {
    char name[64];
    std::snprintf(name, sizeof name, "%s-%06d.png", kind, number);
    return dataDir + fridge::kFolder + name;
}

// Saves the test picture of `number` in the fridge under `dataDir`; answers its path.
inline std::string savePicture(const std::string& dataDir, int number, const char* kind = "SembaColoring") {
    const std::string path = picturePath(dataDir, kind, number);
    writeFile(path, png(picture(number)));
    return path;
}

// A file under a picture's name that is no picture (cut off after a few bytes of PNG header).
inline std::string saveDamaged(const std::string& dataDir, int number, const char* kind = "SembaSticker") {
    const std::string path = picturePath(dataDir, kind, number);
    std::vector<uint8_t> bytes = png(picture(number));
    bytes.resize(40);
    writeFile(path, bytes);
    return path;
}

}  // namespace kulkas_support
