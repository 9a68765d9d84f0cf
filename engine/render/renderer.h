// The renderer: how nodes draw, and the compositor that turns what they drew into pixels.
//
// Drawing is two steps. First the node tree is walked (Node::visit) and each visual node records draw
// commands here from its draw(renderer, transform): pictures (a rectangle of a texture), solid
// rectangles, solid colours through an alpha mask (dots, glyph-like shapes, particles), clip
// rectangles. Then flush() composites the list with pixman into the target: premultiplied ARGB32, in
// horizontal bands on a few threads; the pixels are the same whatever the number of threads.
//
// Spaces: the transform a node receives in draw() maps its node space (y up, 0..content size) to
// target pixels (y down); the root transform given to the renderer maps world (design) coordinates to
// target pixels, so draw() passes its transform on unchanged. A picture command's quad is the source
// rectangle's size in node space, (0,0)-(w,h), with the picture's top row at y = h.
// Pictures are drawn with bilinear filtering, edges fading out (nothing repeats past the rectangle),
// unless the transform is an unscaled, axis-aligned translation: then they are copied at the nearest
// whole pixel (sharp at any fractional position, such as a centred layout's side margin). Colours are straight (not
// premultiplied) with opacity 0..255. A picture still being decoded on a worker (Texture::ready) is left out
// of the frame, never waited for. Textures and masks must outlive the flush (the commands hold references). Main
// thread only; flush() uses the compositor's worker threads internally.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/math.h"
#include "engine/base/ref.h"

namespace engine {

class AlphaMask;
class FrameMemory;
class Node;
class Texture;

enum class BlendMode : uint8_t {
    Normal,    // source over destination
    Additive,  // destination plus source (glows, sparks)
};

// Pixels to draw into: premultiplied ARGB32, rows top to bottom. Not owning.
struct RenderTarget {
    uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    int stride = 0;  // pixels per row
};

// An owned target: the headless frame buffer, also what a window presents.
class FrameBuffer {
public:
    FrameBuffer() = default;
    FrameBuffer(int width, int height) { resize(width, height); }
    void resize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    uint32_t* pixels() { return pixels_.data(); }
    const uint32_t* pixels() const { return pixels_.data(); }
    uint32_t pixel(int x, int y) const { return pixels_[size_t(y) * size_t(width_) + size_t(x)]; }
    RenderTarget target() { return {pixels_.data(), width_, height_, width_}; }

private:
    int width_ = 0, height_ = 0;
    std::vector<uint32_t> pixels_;
};

// Whole pixels in target space (origin top-left).
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1/y1 exclusive
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long long area() const { return empty() ? 0 : (long long)(x1 - x0) * (y1 - y0); }
    PixelRect intersect(const PixelRect& o) const;
    // The bounding box of both (an empty rectangle adds nothing).
    PixelRect unite(const PixelRect& o) const;
    bool operator==(const PixelRect&) const = default;
};

struct PictureDraw {
    const Texture* texture = nullptr;
    // In picture pixels, top-left origin; an empty rectangle means the whole picture. A frame of a
    // sheet is drawn through a view of just this rectangle, so neighbouring frames never bleed in.
    Rect source;
    AffineTransform transform;  // quad (0,0)-(source w,h), y up -> target pixels
    Color3B tint = Color3B::white();
    uint8_t opacity = 255;
    BlendMode blend = BlendMode::Normal;
    bool flipX = false, flipY = false;
    // Extends the edge pixels instead of fading out past them, and covers only the pixels the quad
    // covers to the nearest whole pixel: for pieces that must join without seams (nine-slice).
    bool padEdges = false;
};

struct MaskDraw {
    const AlphaMask* mask = nullptr;
    Rect source;                // in mask pixels, top-left origin; empty = whole mask
    AffineTransform transform;  // as for pictures
    Color4B color;              // straight colour; a = opacity
    BlendMode blend = BlendMode::Normal;
};

class Renderer {
public:
    // Records into `target`; `root` maps world coordinates to target pixels.
    Renderer(RenderTarget target, const AffineTransform& root);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // y flip of a `height`-pixel-high target with `scale` pixels per unit, origin offset in pixels:
    // the usual root transform.
    static AffineTransform flipRoot(float height, float scale = 1, Vec2 offsetPixels = {});
    // `transform` followed by a stretch of a `from`-sized quad to `to` (nodes showing a picture at
    // a content size other than its own).
    static AffineTransform stretched(const AffineTransform& transform, Size from, Size to);

    const AffineTransform& rootTransform() const { return root_; }
    const RenderTarget& target() const { return target_; }

    // --- what nodes call from draw()
    void drawPicture(const PictureDraw& picture);
    // A solid rectangle given in node space (anti-aliased edges when turned).
    void fillRect(const Rect& rect, const AffineTransform& transform, Color4B color,
                  BlendMode blend = BlendMode::Normal);
    void drawMask(const MaskDraw& mask);
    // Restricts later commands to the pixel bounding box of `rect` (node space) within the current clip.
    void pushClip(const Rect& rect, const AffineTransform& transform);
    void popClip();
    // Replaces every pixel (inside the current clip) by the colour.
    void clear(Color4B color);

    // --- running a frame
    // Composites and forgets the recorded commands. Called by the owner of the target.
    void flush();
    // Remembers each flushed frame in `memory` (nullptr: none, the default); a later frame recorded
    // with the same memory into the same target, starting with a clear of the whole target (as
    // render() does), composites only the pixels its commands change. The target's pixels must not
    // be changed by anything else in between (or memory->forget() must be called).
    void setFrameMemory(FrameMemory* memory) { memory_ = memory; }
    // clear + root.visit + flush.
    void render(Node& root, Color4B clearColor = {0, 0, 0, 255});
    size_t pendingCommands() const;
    // The target pixels the commands recorded since the last flush touch.
    PixelRect pendingBounds() const;

    // Compositing threads for every renderer (1..16; default: one per usable core, two to four).
    static void setThreadCount(int threads);
    static int threadCount();

    struct Command;  // internal

private:
    PixelRect currentClip() const;
    PixelRect commandBounds(const Command& c, const AffineTransform& quadToTarget) const;

    RenderTarget target_;
    AffineTransform root_;
    std::vector<PixelRect> clips_;
    std::vector<Command> commands_;
    std::vector<RefPtr<Ref>> held_;  // textures/masks kept alive until flush
    FrameMemory* memory_ = nullptr;
};

// The last frame composited into one target: its commands (and what they draw from, kept alive so
// that nothing new can take their place). The next frame is compared with them command by command:
// the pixels of commands that were added, removed or changed (moved, recoloured, other pixels, or
// pictures whose pixels were marked changed) are the damage, and only the damage is composited. A
// frame with nothing changed composites nothing.
class FrameMemory {
public:
    FrameMemory();
    ~FrameMemory();
    FrameMemory(const FrameMemory&) = delete;
    FrameMemory& operator=(const FrameMemory&) = delete;

    // The next frame is composited in full.
    void forget();
    // A turned or scaled picture (or mask) that has moved by less than `pixels` at every corner since
    // it was drawn is not drawn again: the frame keeps it where it was drawn, whole, until it has moved
    // further (default 0: every change is drawn, and each frame is exactly its scene). For a window,
    // where slow sub-pixel drifts (breathing, swaying) would otherwise redraw them every frame.
    void setStillTolerance(float pixels) { tolerance_ = pixels; }
    // Target pixels the last flush composited, as rectangles that do not overlap (none when nothing
    // changed; the whole target when drawn in full).
    const std::vector<PixelRect>& damage() const { return damage_; }
    // The last flushed frame's commands, in drawing order (benchmarks replay them elsewhere).
    const std::vector<Renderer::Command>& commands() const { return commands_; }

private:
    friend class Renderer;
    std::vector<Renderer::Command> commands_;
    std::vector<RefPtr<Ref>> held_;
    RenderTarget target_;
    bool valid_ = false;
    float tolerance_ = 0;
    std::vector<PixelRect> damage_;
};

}  // namespace engine
