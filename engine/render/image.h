// Picture decoding and PNG encoding.
//
// decodePicture turns the bytes of a PNG or JPEG picture into premultiplied ARGB32 pixels (the texture
// format). Before decoding it reads the size the file's header claims and refuses pictures wider or
// taller than kMaxPictureSide, so a damaged or hostile header cannot make it allocate gigabytes; every
// other format (GIF, BMP, PNM, TGA ...), whose size is not checked first, is refused. encodePng writes straight (not
// premultiplied) RGBA with libpng at a fast compression level. Failures answer std::nullopt and log one line tagged
// "Image". Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

inline constexpr int kMaxPictureSide = 8192;

struct DecodedPicture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // premultiplied ARGB32, rows top to bottom
};

struct PictureSize {
    int width = 0, height = 0;
};

// The size stated in a PNG or JPEG header; nullopt for other formats or a truncated header.
std::optional<PictureSize> readPictureHeaderSize(std::span<const uint8_t> bytes);

// `name` is only used in log lines.
std::optional<DecodedPicture> decodePicture(std::span<const uint8_t> bytes, const std::string& name);

// Frees what decoding kept for the calling thread (SDL_image's error text); a thread of its own that
// decoded pictures calls it last, before it ends.
void releaseDecoderThread();

// Premultiplied ARGB32 pixels (stride in pixels) to PNG file bytes with alpha.
std::optional<std::vector<uint8_t>> encodePng(const uint32_t* pixels, int width, int height, int stride);
// Straight RGBA bytes (4 per pixel) back from premultiplied ARGB32, as PNG stores them.
uint32_t unpremultiply(uint32_t argb);
uint32_t premultiply(uint8_t r, uint8_t g, uint8_t b, uint8_t a);

}  // namespace engine
