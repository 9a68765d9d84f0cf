// Picture decoding and PNG encoding.
//
// decodePicture turns the bytes of a PNG or JPEG picture into premultiplied ARGB32 pixels (the texture
// format) with libpng or libjpeg. Each library reads the file's header first (png_read_info,
// jpeg_read_header: the size the decoder itself will use, not a guess from a walk over the bytes), and a
// picture of more than kPictureBudgetPixels is refused before any pixel is decoded, so a damaged or
// hostile file cannot make it allocate more than the budget; libjpeg's own working memory and libpng's
// chunk memory are capped too. Every other format (GIF, BMP, PNM, TGA ...) is refused. encodePng writes
// straight (not premultiplied) RGBA with libpng at a fast compression level. Failures answer std::nullopt
// and log one line tagged "Image". Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

// The decoded-size budget: 4096 x 4096 pixels (64 MiB decoded), five times the largest shipped picture
// (1480 x 2220, 3.3 M pixels).
inline constexpr int64_t kPictureBudgetPixels = int64_t{4096} * 4096;

struct DecodedPicture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // premultiplied ARGB32, rows top to bottom
};

struct PictureSize {
    int width = 0, height = 0;
};

// The size stated in a PNG or JPEG header, as its decoder reads it; nullopt for other formats or a
// header the decoder cannot read.
std::optional<PictureSize> readPictureHeaderSize(std::span<const uint8_t> bytes);
// Whether a picture of this size may be decoded: not empty and at most kPictureBudgetPixels.
bool withinBudget(const PictureSize& size);
// readPictureHeaderSize, and nullopt with a log line ("refused") when the header is unreadable or over
// the budget.
std::optional<PictureSize> readPictureSizeWithinBudget(std::span<const uint8_t> bytes, const std::string& name);

// `name` is only used in log lines.
std::optional<DecodedPicture> decodePicture(std::span<const uint8_t> bytes, const std::string& name);

// Frees what SDL keeps for the calling thread (its error text); a thread of its own that
// decoded pictures calls it last, before it ends.
void releaseDecoderThread();

// Premultiplied ARGB32 pixels (stride in pixels) to PNG file bytes with alpha.
std::optional<std::vector<uint8_t>> encodePng(const uint32_t* pixels, int width, int height, int stride);
// Straight RGBA bytes (4 per pixel) back from premultiplied ARGB32, as PNG stores them.
uint32_t unpremultiply(uint32_t argb);
uint32_t premultiply(uint8_t r, uint8_t g, uint8_t b, uint8_t a);

}  // namespace engine
