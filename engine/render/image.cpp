#include "engine/render/image.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>
#include <zlib.h>

#include <climits>
#include <cstring>

#include "engine/base/log.h"

namespace engine {
namespace {

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

std::optional<PictureSize> jpegSize(std::span<const uint8_t> b) {
    size_t i = 2;
    while (i + 9 < b.size()) {
        if (b[i] != 0xff) return std::nullopt;
        uint8_t marker = b[i + 1];
        if (marker == 0xff) {
            ++i;
            continue;
        }
        size_t len = size_t(b[i + 2]) << 8 | b[i + 3];
        bool startOfFrame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (startOfFrame) return PictureSize{int(b[i + 7]) << 8 | b[i + 8], int(b[i + 5]) << 8 | b[i + 6]};
        if (len < 2) return std::nullopt;
        i += 2 + len;
    }
    return std::nullopt;
}

}  // namespace

uint32_t premultiply(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    auto m = [a](uint32_t c) {
        uint32_t t = c * a + 128;
        return (t + (t >> 8)) >> 8;
    };
    return uint32_t(a) << 24 | m(r) << 16 | m(g) << 8 | m(b);
}

uint32_t unpremultiply(uint32_t argb) {
    uint32_t a = argb >> 24;
    if (a == 0) return 0;
    if (a == 255) return argb;
    auto u = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    return a << 24 | u(argb >> 16 & 255) << 16 | u(argb >> 8 & 255) << 8 | u(argb & 255);
}

std::optional<PictureSize> readPictureHeaderSize(std::span<const uint8_t> b) {
    static const uint8_t pngSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (b.size() >= 24 && std::memcmp(b.data(), pngSig, 8) == 0 && std::memcmp(b.data() + 12, "IHDR", 4) == 0) {
        uint32_t w = be32(b.data() + 16), h = be32(b.data() + 20);
        if (w > 0x7fffffff || h > 0x7fffffff) return PictureSize{0x7fffffff, 0x7fffffff};
        return PictureSize{int(w), int(h)};
    }
    if (b.size() >= 4 && b[0] == 0xff && b[1] == 0xd8) return jpegSize(b);
    return std::nullopt;
}

void releaseDecoderThread() { SDL_TLSCleanup(); }

std::optional<DecodedPicture> decodePicture(std::span<const uint8_t> bytes, const std::string& name) {
    // Only PNG and JPEG are decoded, the formats whose size is read from the header before any pixel
    // memory is asked for; every other format SDL2_image knows is refused rather than trusted.
    const bool png = bytes.size() >= 8 && bytes[0] == 0x89 && bytes[1] == 'P';
    const bool jpeg = bytes.size() >= 2 && bytes[0] == 0xff && bytes[1] == 0xd8;
    const auto size = readPictureHeaderSize(bytes);
    if (!size || (!png && !jpeg) || bytes.size() > size_t(INT_MAX)) {
        log("Image", "%s: refused, not a PNG or JPEG picture with a readable header", name.c_str());
        return std::nullopt;
    }
    if (size->width > kMaxPictureSide || size->height > kMaxPictureSide || size->width <= 0 || size->height <= 0) {
        log("Image", "%s: refused, header claims %dx%d (limit %d)", name.c_str(), size->width, size->height,
            kMaxPictureSide);
        return std::nullopt;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    SDL_Surface* loaded = rw ? IMG_LoadTyped_RW(rw, 1, png ? "PNG" : "JPG") : nullptr;
    if (!loaded) {
        log("Image", "%s: cannot decode (%s)", name.c_str(), IMG_GetError());
        return std::nullopt;
    }
    if (loaded->w > kMaxPictureSide || loaded->h > kMaxPictureSide) {
        log("Image", "%s: refused, %dx%d is over the limit %d", name.c_str(), loaded->w, loaded->h, kMaxPictureSide);
        SDL_FreeSurface(loaded);
        return std::nullopt;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        log("Image", "%s: cannot convert (%s)", name.c_str(), SDL_GetError());
        return std::nullopt;
    }
    DecodedPicture out;
    out.width = rgba->w;
    out.height = rgba->h;
    out.pixels.resize(size_t(out.width) * size_t(out.height));
    SDL_LockSurface(rgba);
    for (int y = 0; y < out.height; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch);
        uint32_t* dst = out.pixels.data() + size_t(y) * size_t(out.width);
        for (int x = 0; x < out.width; ++x, row += 4) dst[x] = premultiply(row[0], row[1], row[2], row[3]);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return out;
}

std::optional<std::vector<uint8_t>> encodePng(const uint32_t* pixels, int width, int height, int stride) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        log("Image", "cannot start PNG encoder");
        return std::nullopt;
    }
    std::vector<uint8_t> out;
    out.reserve(size_t(width) * size_t(height) + 1024);
    std::vector<uint8_t> row(size_t(width) * 4);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        log("Image", "PNG encoding failed");
        return std::nullopt;
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            v->insert(v->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    png_set_compression_strategy(png, Z_RLE);  // fast, and flat art compresses well
    png_set_filter(png, 0, PNG_FILTER_SUB);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        const uint32_t* src = pixels + size_t(y) * size_t(stride);
        for (int x = 0; x < width; ++x) {
            uint32_t p = unpremultiply(src[x]);
            row[size_t(x) * 4 + 0] = uint8_t(p >> 16);
            row[size_t(x) * 4 + 1] = uint8_t(p >> 8);
            row[size_t(x) * 4 + 2] = uint8_t(p);
            row[size_t(x) * 4 + 3] = uint8_t(p >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace engine
