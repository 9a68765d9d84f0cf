// Colours: 8-bit RGB (tints), 8-bit RGBA and float RGBA (particles).
#pragma once

#include <cstdint>

namespace engine {

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B&) const = default;
    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color4B&) const = default;
};

struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color4F&) const = default;
    constexpr Color4B toBytes() const {
        // Values are clamped before the conversion, as a float outside the byte range cannot be
        // converted reliably. Adding 0.5 rounds to the nearest step instead of cutting off: 0.5
        // becomes 127.5 + 0.5 = 128.
        auto c = [](float v) { return static_cast<uint8_t>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255.0f + 0.5f); };
        return {c(r), c(g), c(b), c(a)};
    }
};

}  // namespace engine
