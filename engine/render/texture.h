// Textures: decoded pictures held in memory as premultiplied ARGB32 (one uint32_t per pixel,
// 0xAARRGGBB with colour already multiplied by alpha), and the cache that loads them by path.
//
// A texture is drawn by the renderer (engine/render/renderer.h); its pixel memory is shared, read-only,
// by the compositing threads while a frame is composited. A picture's origin is its top-left pixel and
// its rows run downwards; sizes are in pixels. Tinted copies (colour multiplied by a tint, alpha kept)
// are made on demand and cached per texture, a few tints at a time; writing new pixels (render
// textures, labels) must be followed by markChanged() so that cached copies are remade.
// Pictures come from bytes read through engine::FileService and are decoded by SDL2_image (in load(),
// or on worker threads, see TextureCache); no device is needed. Main thread only (except reading pixels during
// compositing, which the renderer arranges).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/render/renderer.h"

namespace engine {

// 8-bit coverage, one byte per pixel: the shape of dots, glyphs and particles drawn in a solid colour.
class AlphaMask : public Ref {
public:
    AlphaMask(int width, int height);
    static RefPtr<AlphaMask> create(int width, int height) { return make<AlphaMask>(width, height); }
    // A filled, anti-aliased disc of the given radius (pixels) centred in a square mask.
    static RefPtr<AlphaMask> disc(float radius);

    int width() const { return width_; }
    int height() const { return height_; }
    // Row stride in bytes (a multiple of 4, as the compositor requires).
    int stride() const { return stride_; }
    uint8_t* pixels() { return bytes_.data(); }
    const uint8_t* pixels() const { return bytes_.data(); }

private:
    int width_, height_, stride_;
    std::vector<uint8_t> bytes_;
};

class Texture : public Ref {
public:
    // Premultiplied pixels, width * height of them, rows top to bottom.
    Texture(int width, int height, std::vector<uint32_t> pixels);
    static RefPtr<Texture> create(int width, int height, std::vector<uint32_t> pixels) {
        return make<Texture>(width, height, std::move(pixels));
    }
    // A texture of one premultiplied pixel value throughout (transparent unless told).
    static RefPtr<Texture> create(int width, int height, uint32_t pixel = 0);

    int width() const { return width_; }
    int height() const { return height_; }
    Size size() const { return {float(width_), float(height_)}; }
    // Wait for a picture still being decoded on a worker (see TextureCache).
    const uint32_t* pixels() const {
        if (pending_) settle();
        return pixels_.data();
    }
    uint32_t* pixels() {
        if (pending_) settle();
        return pixels_.data();
    }
    // False while the picture is still being decoded on a worker (its size is known already).
    bool ready() const;
    // Call after changing pixels(): drops the alpha mask.
    void markChanged();
    // The same, when only the pixels of `area` (top-left origin) changed.
    void markChanged(const PixelRect& area);
    // Changed by markChanged(); no two textures ever share a version, so (pixels, version) names the
    // same picture content even after a texture's memory went to a new one.
    uint64_t version() const { return version_; }
    // The pixels changed since `version` (the whole picture when that is too long ago to tell).
    PixelRect changedSince(uint64_t version) const;

    // The alpha channel as a coverage mask (made on first use).
    const AlphaMask& alphaMask() const;
    // Whether every pixel is fully opaque (worked out on first use); opaque pictures drawn 1:1 are
    // copied rather than blended.
    bool isOpaque() const;

    // The path it was loaded from ("" for made textures).
    const std::string& path() const { return path_; }
    void setPath(std::string path) { path_ = std::move(path); }

    struct Pending;  // internal: a decode running on a worker
    // A texture of the given size whose pixels a worker is decoding into `pending`.
    Texture(int width, int height, std::shared_ptr<Pending> pending);

private:
    // Takes over the worker's pixels, waiting for them if need be.
    void settle() const;

    int width_, height_;
    mutable std::vector<uint32_t> pixels_;
    mutable std::shared_ptr<Pending> pending_;
    static uint64_t freshVersion();
    uint64_t version_ = freshVersion();
    // The areas the last few versions changed, oldest first, each with the version it made, and the
    // version before the first of them.
    std::vector<std::pair<uint64_t, PixelRect>> changes_;
    uint64_t firstKept_ = 0;
    std::string path_;
    mutable RefPtr<AlphaMask> alpha_;
    mutable int8_t opaque_ = -1;  // unknown
};

// Textures by path. load() reads the bytes through the file service, decodes them once and keeps the
// texture until remove() / removeAll(); a missing or damaged picture answers nullptr with a log line.
class TextureCache {
public:
    static TextureCache& get();

    RefPtr<Texture> load(const std::string& path);
    // With workers on, load() reads the file and the size in its header, answers the texture at once
    // and leaves the decoding to worker threads; the renderer leaves a picture out of the frames drawn
    // before it is ready (it never waits), whatever reads the pixels waits for them. A picture found damaged only then
    // stays transparent, with a log line. Off by default (headless runs decode in load(), so they never depend on a
    // worker's pace); a window turns it on so that building a scene never waits for its pictures.
    void setDecodeOnWorkers(bool on) { decodeOnWorkers_ = on; }
    bool decodeOnWorkers() const { return decodeOnWorkers_; }
    // Pictures loaded but not yet decoded.
    size_t decoding() const;
    // How long a screen change holds its last frame (a cut) or its cover (a fade) for pictures still
    // decoding; after that the new screen shows, and pictures not ready join it as they are.
    static constexpr std::chrono::milliseconds kMostWait{500};
    // The cached texture, without loading.
    Texture* find(const std::string& path) const;
    // Puts a texture made in code under a name.
    void add(const std::string& path, RefPtr<Texture> texture);
    void remove(const std::string& path);
    void removeAll();
    // Drops the pictures loaded from files that nothing uses any more (the director calls it when a
    // new scene has taken over, so memory follows the screens that are shown); pictures put in by
    // add() stay.
    void removeUnused();
    size_t count() const { return textures_.size(); }

private:
    std::unordered_map<std::string, RefPtr<Texture>> textures_;
    bool decodeOnWorkers_ = false;
};

}  // namespace engine
