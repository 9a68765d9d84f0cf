// Small generated pictures for decoder tests: JPEGs encoded by libjpeg (and then given another frame size),
// PNGs of any size written a row at a time (1-bit gray, so a large one stays small), and a bare PNG header.
#pragma once

#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace picture_fixtures {

using Bytes = std::vector<uint8_t>;

// A w x h JPEG of a colour gradient (YCbCr with libjpeg's default 2x2 chroma subsampling).
inline Bytes jpegOf(int w, int h, bool progressive = false) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(w);
    cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    if (progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(size_t(w) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        for (int x = 0; x < w; ++x) {
            row[size_t(x) * 3] = JSAMPLE(x);
            row[size_t(x) * 3 + 1] = JSAMPLE(cinfo.next_scanline);
            row[size_t(x) * 3 + 2] = 128;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

// Where the JPEG's first start-of-frame marker (baseline or progressive) stands; npos if none.
inline size_t jpegFrameAt(const Bytes& jpeg) {
    for (size_t i = 2; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xff && (jpeg[i + 1] == 0xc0 || jpeg[i + 1] == 0xc2)) return i;
    return std::string::npos;
}

// The same JPEG with its frame header stating w x h.
inline Bytes withJpegFrameSize(Bytes jpeg, int w, int h) {
    const size_t sof = jpegFrameAt(jpeg);
    jpeg[sof + 5] = uint8_t(h >> 8);
    jpeg[sof + 6] = uint8_t(h);
    jpeg[sof + 7] = uint8_t(w >> 8);
    jpeg[sof + 8] = uint8_t(w);
    return jpeg;
}

inline void putBigEndian32(Bytes& b, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(uint8_t(v >> shift));
}

// A PNG chunk: length, type, data and its CRC.
inline Bytes pngChunk(const char* type, const Bytes& data) {
    Bytes out;
    putBigEndian32(out, uint32_t(data.size()));
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(type[i]));
    for (uint8_t b : data) out.push_back(b);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    crc = crc32(crc, data.data(), uInt(data.size()));
    putBigEndian32(out, uint32_t(crc));
    return out;
}

// The PNG signature and a correct IHDR chunk for a w x h 8-bit RGBA picture, nothing more.
inline Bytes pngHeaderOnly(uint32_t w, uint32_t h) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes ihdr;
    putBigEndian32(ihdr, w);
    putBigEndian32(ihdr, h);
    for (uint8_t b : {8, 6, 0, 0, 0}) ihdr.push_back(b);  // 8-bit RGBA, not interlaced
    for (uint8_t b : pngChunk("IHDR", ihdr)) out.push_back(b);
    return out;
}

// The same PNG with its IHDR chunk stating w x h (and a CRC that matches).
inline Bytes withPngSize(Bytes png, uint32_t w, uint32_t h) {
    Bytes fields;
    putBigEndian32(fields, w);
    putBigEndian32(fields, h);
    for (size_t i = 24; i < 29; ++i) fields.push_back(png[i]);
    const Bytes chunk = pngChunk("IHDR", fields);
    for (size_t i = 0; i < chunk.size(); ++i) png[8 + i] = chunk[i];
    return png;
}

// A complete w x h 1-bit gray PNG, all black, written by libpng a row at a time.
inline Bytes blackPng(int w, int h) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    Bytes out;
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* v = static_cast<Bytes*>(png_get_io_ptr(p));
            v->insert(v->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    Bytes row(size_t(w + 7) / 8, 0);
    for (int y = 0; y < h; ++y) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace picture_fixtures
