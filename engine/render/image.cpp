#include "engine/render/image.h"

#include <SDL.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include <jpeglib.h>

#include "engine/base/log.h"

namespace engine {
namespace {

// libjpeg may hold this much of its own memory at once (a progressive picture keeps every coefficient);
// a picture that needs more is refused rather than decoded.
constexpr long kJpegWorkingMemory = 64L << 20;
// libpng decompresses text and profile chunks into memory: at most this much for one.
constexpr png_alloc_size_t kPngChunkMemory = 1 << 20;

bool isPng(std::span<const uint8_t> b) { return b.size() >= 8 && png_sig_cmp(b.data(), 0, 8) == 0; }
bool isJpeg(std::span<const uint8_t> b) { return b.size() >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff; }

// Reading from memory through libpng; its errors jump back to the setjmp of the reader that owns it.
struct PngReader {
    std::span<const uint8_t> bytes;
    size_t at = 0;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::string error;

    explicit PngReader(std::span<const uint8_t> b) : bytes(b) {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, onError, onWarning);
        info = png ? png_create_info_struct(png) : nullptr;
        if (!info) return;
        png_set_read_fn(png, this, [](png_structp p, png_bytep out, png_size_t n) {
            auto* self = static_cast<PngReader*>(png_get_io_ptr(p));
            if (n > self->bytes.size() - self->at) png_error(p, "truncated");
            std::memcpy(out, self->bytes.data() + self->at, n);
            self->at += n;
        });
        png_set_user_limits(png, PNG_USER_WIDTH_MAX, PNG_USER_HEIGHT_MAX);
        png_set_chunk_malloc_max(png, kPngChunkMemory);
        // Only the pixels matter: unknown chunks are skipped unread.
        png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    }
    ~PngReader() { png_destroy_read_struct(&png, &info, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    static void onError(png_structp p, png_const_charp message) {
        static_cast<PngReader*>(png_get_error_ptr(p))->error = message;
        png_longjmp(p, 1);
    }
    static void onWarning(png_structp, png_const_charp) {}
};

// libjpeg's errors jump back to `escape`; its warnings (a truncated scan) are not worth a line each.
struct JpegErrors {
    jpeg_error_mgr manager{};
    jmp_buf escape;
    std::string error;
};

void startJpeg(jpeg_decompress_struct& cinfo, JpegErrors& errors, std::span<const uint8_t> bytes) {
    cinfo.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = [](j_common_ptr c) {
        auto* e = reinterpret_cast<JpegErrors*>(c->err);
        char text[JMSG_LENGTH_MAX];
        c->err->format_message(c, text);
        e->error = text;
        longjmp(e->escape, 1);
    };
    errors.manager.output_message = [](j_common_ptr) {};
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = kJpegWorkingMemory;
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
}

// Sizes a buffer for decoding; false when memory runs out, so that no exception leaves a decode (nor
// crosses the C libraries' frames).
template <typename T>
bool allocate(std::vector<T>& v, size_t n) {
    try {
        v.resize(n);
        return true;
    } catch (const std::bad_alloc&) { return false; }
}
bool allocate(DecodedPicture& out) { return allocate(out.pixels, size_t(out.width) * size_t(out.height)); }

// Converts the straight RGBA bytes each pixel holds into premultiplied ARGB32, in place.
void premultiplyInPlace(std::vector<uint32_t>& pixels) {
    for (uint32_t& p : pixels) {
        uint8_t rgba[4];
        std::memcpy(rgba, &p, 4);
        p = premultiply(rgba[0], rgba[1], rgba[2], rgba[3]);
    }
}

std::optional<PictureSize> pngSize(std::span<const uint8_t> bytes) {
    PngReader reader(bytes);
    if (!reader.info) return std::nullopt;
    if (setjmp(png_jmpbuf(reader.png))) return std::nullopt;
    png_read_info(reader.png, reader.info);
    return PictureSize{int(png_get_image_width(reader.png, reader.info)),
                       int(png_get_image_height(reader.png, reader.info))};
}

std::optional<PictureSize> jpegSize(std::span<const uint8_t> bytes) {
    jpeg_decompress_struct cinfo{};
    JpegErrors errors;
    std::optional<PictureSize> size;
    if (setjmp(errors.escape) == 0) {
        startJpeg(cinfo, errors, bytes);
        if (jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK)
            size = PictureSize{int(cinfo.image_width), int(cinfo.image_height)};
    }
    jpeg_destroy_decompress(&cinfo);
    return size;
}

// Decodes a PNG whose header was read and found within the budget.
bool decodePng(std::span<const uint8_t> bytes, DecodedPicture& out, std::string& error) {
    PngReader reader(bytes);
    if (!reader.info) {
        error = "cannot start the PNG decoder";
        return false;
    }
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(reader.png))) {
        error = reader.error;
        return false;
    }
    png_read_info(reader.png, reader.info);
    png_set_expand(reader.png);  // palette, gray below 8 bits and a transparent colour to 8-bit channels
    png_set_strip_16(reader.png);
    png_set_gray_to_rgb(reader.png);
    png_set_filler(reader.png, 0xff, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(reader.png);
    png_read_update_info(reader.png, reader.info);
    out.width = int(png_get_image_width(reader.png, reader.info));
    out.height = int(png_get_image_height(reader.png, reader.info));
    if (png_get_rowbytes(reader.png, reader.info) != size_t(out.width) * 4)
        png_error(reader.png, "unexpected row size");
    if (!allocate(out) || !allocate(rows, size_t(out.height))) png_error(reader.png, "out of memory");
    for (int y = 0; y < out.height; ++y)
        rows[size_t(y)] = reinterpret_cast<png_bytep>(&out.pixels[size_t(y) * size_t(out.width)]);
    for (int pass = 0; pass < passes; ++pass) png_read_rows(reader.png, rows.data(), nullptr, png_uint_32(out.height));
    png_read_end(reader.png, nullptr);
    premultiplyInPlace(out.pixels);
    return true;
}

// Decodes a JPEG whose header was read and found within the budget.
bool decodeJpeg(std::span<const uint8_t> bytes, DecodedPicture& out, std::string& error) {
    jpeg_decompress_struct cinfo{};
    JpegErrors errors;
    if (setjmp(errors.escape)) {
        error = errors.error;
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    startJpeg(cinfo, errors, bytes);
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    out.width = int(cinfo.output_width);
    out.height = int(cinfo.output_height);
    if (!allocate(out)) {
        error = "out of memory";
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(&out.pixels[size_t(cinfo.output_scanline) * size_t(out.width)]);
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    premultiplyInPlace(out.pixels);
    return true;
}

}  // namespace

// Computes c * a / 255 rounded to nearest without dividing. For c = 200, a = 128: t = 25728, t >>
// 8 = 100, and 25828 >> 8 = 100.
uint32_t premultiply(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    auto m = [a](uint32_t c) {
        uint32_t t = c * a + 128;
        return (t + (t >> 8)) >> 8;
    };
    return uint32_t(a) << 24 | m(r) << 16 | m(g) << 8 | m(b);
}

// Divides by alpha with rounding, so it only approximates the original colour: 100 at alpha 128
// gives 25564 / 128 = 199, where 200 went in. The cap at 255 handles channels larger than their
// alpha, which would otherwise spill into the neighbouring channel.
uint32_t unpremultiply(uint32_t argb) {
    uint32_t a = argb >> 24;
    if (a == 0) return 0;
    if (a == 255) return argb;
    auto u = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    return a << 24 | u(argb >> 16 & 255) << 16 | u(argb >> 8 & 255) << 8 | u(argb & 255);
}

bool withinBudget(const PictureSize& size) {
    return size.width > 0 && size.height > 0 && int64_t(size.width) * size.height <= kPictureBudgetPixels;
}

std::optional<PictureSize> readPictureHeaderSize(std::span<const uint8_t> bytes) {
    if (isPng(bytes)) return pngSize(bytes);
    if (isJpeg(bytes)) return jpegSize(bytes);
    return std::nullopt;
}

void releaseDecoderThread() { SDL_TLSCleanup(); }

std::optional<PictureSize> readPictureSizeWithinBudget(std::span<const uint8_t> bytes, const std::string& name) {
    const auto size = readPictureHeaderSize(bytes);
    if (!size) {
        log("Image", "%s: refused, not a PNG or JPEG picture with a readable header", name.c_str());
        return std::nullopt;
    }
    if (!withinBudget(*size)) {
        log("Image", "%s: refused, header claims %dx%d (budget %lld pixels)", name.c_str(), size->width, size->height,
            static_cast<long long>(kPictureBudgetPixels));
        return std::nullopt;
    }
    return size;
}

std::optional<DecodedPicture> decodePicture(std::span<const uint8_t> bytes, const std::string& name) {
    // Only PNG and JPEG are decoded, each by its own library, which reads the header first: nothing
    // is decoded (and no pixel memory asked for) unless the stated size is within the budget. Every
    // other format is refused rather than trusted.
    const auto size = readPictureSizeWithinBudget(bytes, name);
    if (!size) return std::nullopt;
    DecodedPicture out;
    std::string error;
    if (!(isPng(bytes) ? decodePng(bytes, out, error) : decodeJpeg(bytes, out, error))) {
        log("Image", "%s: cannot decode (%s)", name.c_str(), error.c_str());
        return std::nullopt;
    }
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
    // libpng reports errors by jumping back here. Both vectors are built above, so the jump stays
    // within their scope and the return destroys them.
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
    // Sub stores each byte minus the same channel of the pixel to its left, so a flat run becomes
    // zeros that run-length matching shrinks.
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
