#include "engine/render/renderer.h"

#include <pixman.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/render/compositor.h"
#include "engine/render/texture.h"
#include "engine/render/turned_picture.h"
#include "engine/scene/node.h"

namespace engine {

void FrameBuffer::resize(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_.assign(size_t(width_) * size_t(height_), 0xff000000u);
}

PixelRect PixelRect::intersect(const PixelRect& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

PixelRect PixelRect::unite(const PixelRect& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

namespace {

PixelRect pixelBounds(const Rect& r, const AffineTransform& t) {
    Rect b = t.apply(r);
    auto lo = [](float v) { return int(std::floor(v + 1e-3f)); };
    auto hi = [](float v) { return int(std::ceil(v - 1e-3f)); };
    return {lo(b.minX()), lo(b.minY()), hi(b.maxX()), hi(b.maxY())};
}

PixelRect nearestPixelBounds(const Rect& r, const AffineTransform& t) {
    Rect b = t.apply(r);
    return {int(std::lround(b.minX())), int(std::lround(b.minY())), int(std::lround(b.maxX())),
            int(std::lround(b.maxY()))};
}

bool near(float v, float w) { return std::fabs(v - w) < 1e-4f; }

// Source rectangle clamped to whole pixels inside the picture.
PixelRect sourceRect(const Rect& r, int w, int h) {
    if (r.size.width <= 0 || r.size.height <= 0) return {0, 0, w, h};
    int x0 = std::clamp(int(std::lround(r.minX())), 0, w), y0 = std::clamp(int(std::lround(r.minY())), 0, h);
    int x1 = std::clamp(int(std::lround(r.maxX())), x0, w), y1 = std::clamp(int(std::lround(r.maxY())), y0, h);
    return {x0, y0, x1, y1};
}

}  // namespace

Renderer::Renderer(RenderTarget target, const AffineTransform& root) : target_(target), root_(root) {
    clips_.push_back({0, 0, target.width, target.height});
}

Renderer::~Renderer() = default;

AffineTransform Renderer::flipRoot(float height, float scale, Vec2 offset) {
    return {scale, 0, 0, -scale, offset.x, height - offset.y};
}

AffineTransform Renderer::stretched(const AffineTransform& t, Size from, Size to) {
    if (from == to || from.width <= 0 || from.height <= 0) return t;
    return t * AffineTransform{to.width / from.width, 0, 0, to.height / from.height, 0, 0};
}

PixelRect Renderer::currentClip() const { return clips_.back(); }

PixelRect Renderer::pendingBounds() const {
    PixelRect all;
    for (const Command& c : commands_) all = all.unite(c.bounds);
    return all;
}

size_t Renderer::pendingCommands() const { return commands_.size(); }

void Renderer::pushClip(const Rect& rect, const AffineTransform& transform) {
    clips_.push_back(currentClip().intersect(pixelBounds(rect, transform)));
}

void Renderer::popClip() {
    if (clips_.size() > 1) clips_.pop_back();
}

// Builds the mapping from target pixels to the pixels of a w x h source (top-left origin) drawn as a
// quad of that size in node space, y up.
static void setSourceMapping(Renderer::Command& c, const AffineTransform& quadToTarget, bool flipX, bool flipY) {
    const int w = c.width, h = c.height;
    // picture pixel (u, v) -> quad point
    AffineTransform pictureToQuad{flipX ? -1.0f : 1.0f,   0, 0, flipY ? 1.0f : -1.0f, flipX ? float(w) : 0.0f,
                                  flipY ? 0.0f : float(h)};
    AffineTransform m = quadToTarget * pictureToQuad;
    // An axis-aligned, unscaled source is drawn at the nearest whole pixel, wherever the node is:
    // sharp, and copied rather than filtered. Only the drawing snaps; node positions keep their values.
    c.wholePixel = near(m.a, 1) && near(m.d, 1) && near(m.b, 0) && near(m.c, 0);
    if (c.wholePixel) {
        m.tx = std::floor(m.tx + 0.5f);
        m.ty = std::floor(m.ty + 0.5f);
    }
    c.forward = m;
    c.offsetX = int(std::lround(m.tx));
    c.offsetY = int(std::lround(m.ty));
    // A quad squashed flat has no way back from the target; it covers no area, and the identity keeps
    // its command as it was.
    c.inverse = m.inverted().value_or(AffineTransform::identity());
}

// Target pixels a source drawn by `c` can touch: exactly its pixels when copied 1:1 (so pixman
// keeps to its fast paths), to the nearest pixel for padded pieces, else up to half a source pixel
// past its edges, where filtering fades it out.
PixelRect Renderer::commandBounds(const Command& c, const AffineTransform& quadToTarget) const {
    PixelRect b;
    if (c.wholePixel)
        b = {c.offsetX, c.offsetY, c.offsetX + c.width, c.offsetY + c.height};
    else if (c.pad)
        b = nearestPixelBounds(Rect(0, 0, float(c.width), float(c.height)), quadToTarget);
    else
        b = pixelBounds(Rect(-0.5f, -0.5f, float(c.width) + 1, float(c.height) + 1), quadToTarget);
    return currentClip().intersect(b);
}

void Renderer::drawPicture(const PictureDraw& p) {
    if (!p.texture || p.opacity == 0) return;
    const Texture& tex = *p.texture;
    // A picture still being decoded on a worker is left out until it is ready: the frame never waits
    // for it, and the frame it first appears in sees a new command there and draws it.
    if (!tex.ready()) return;
    PixelRect s = sourceRect(p.source, tex.width(), tex.height());
    if (s.empty()) return;
    Command c;
    c.kind = Command::Kind::Picture;
    c.blend = p.blend;
    c.pad = p.padEdges;
    c.width = s.x1 - s.x0;
    c.height = s.y1 - s.y0;
    c.stride = tex.width() * 4;
    c.color = {p.tint.r, p.tint.g, p.tint.b, p.opacity};
    setSourceMapping(c, p.transform, p.flipX, p.flipY);
    c.clip = currentClip();
    c.bounds = commandBounds(c, p.transform);
    if (c.bounds.empty()) return;
    // The tint is applied while compositing, to just the pixels drawn: no tinted copies.
    c.pixels = tex.pixels() + size_t(s.y0) * size_t(tex.width()) + size_t(s.x0);
    c.opaque = tex.isOpaque();
    c.clearRim = !c.opaque && isTurnedPicture(c) && hasClearRim(c);
    c.version = tex.version();
    c.texture = &tex;
    held_.emplace_back(const_cast<Texture*>(&tex));
    commands_.push_back(c);
}

void Renderer::drawMask(const MaskDraw& m) {
    if (!m.mask || m.color.a == 0) return;
    PixelRect s = sourceRect(m.source, m.mask->width(), m.mask->height());
    if (s.empty()) return;
    Command c;
    c.kind = Command::Kind::Mask;
    c.blend = m.blend;
    c.width = s.x1 - s.x0;
    c.height = s.y1 - s.y0;
    c.stride = m.mask->stride();
    c.color = m.color;
    setSourceMapping(c, m.transform, false, false);
    c.clip = currentClip();
    c.bounds = commandBounds(c, m.transform);
    if (c.bounds.empty()) return;
    c.mask = m.mask->pixels() + size_t(s.y0) * size_t(m.mask->stride()) + size_t(s.x0);
    held_.emplace_back(const_cast<AlphaMask*>(m.mask));
    commands_.push_back(c);
}

void Renderer::fillRect(const Rect& rect, const AffineTransform& t, Color4B color, BlendMode blend) {
    if (color.a == 0 || rect.size.width <= 0 || rect.size.height <= 0) return;
    Command c;
    c.blend = blend;
    c.color = color;
    if (near(t.b, 0) && near(t.c, 0)) {
        c.kind = Command::Kind::Fill;
        c.bounds = currentClip().intersect(nearestPixelBounds(rect, t));
    } else {
        c.kind = Command::Kind::FillQuad;
        Vec2 q[4] = {t.apply(rect.origin), t.apply({rect.maxX(), rect.minY()}), t.apply({rect.maxX(), rect.maxY()}),
                     t.apply({rect.minX(), rect.maxY()})};
        for (int i = 0; i < 4; ++i) c.quad[i] = q[i];
        c.bounds = currentClip().intersect(pixelBounds(rect, t));
    }
    if (!c.bounds.empty()) commands_.push_back(c);
}

void Renderer::clear(Color4B color) {
    Command c;
    c.kind = Command::Kind::Clear;
    c.color = color;
    c.bounds = currentClip();
    PixelRect whole{0, 0, target_.width, target_.height};
    if (c.bounds == whole) commands_.clear();  // everything recorded before is overwritten
    if (!c.bounds.empty()) commands_.push_back(c);
}

namespace {

bool overlapOrTouch(const PixelRect& a, const PixelRect& b) {
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

// Rectangles that touch, overlap, or cost little more together than apart are joined until none
// overlap; past a few dozen, one bounding box.
void mergeDamage(std::vector<PixelRect>& rects, const PixelRect& whole) {
    std::vector<PixelRect> in;
    for (const PixelRect& r : rects)
        if (PixelRect c = r.intersect(whole); !c.empty()) in.push_back(c);
    rects.clear();
    for (const PixelRect& r : in) {
        PixelRect cur = r;
        for (bool joined = true; joined;) {
            joined = false;
            for (size_t i = 0; i < rects.size(); ++i) {
                PixelRect u = cur.unite(rects[i]);
                if (overlapOrTouch(cur, rects[i]) || u.area() <= cur.area() + rects[i].area() + 4096) {
                    cur = u;
                    rects[i] = rects.back();
                    rects.pop_back();
                    joined = true;
                    break;
                }
            }
        }
        rects.push_back(cur);
        if (rects.size() > 48) {
            PixelRect box = rects[0];
            for (const PixelRect& q : rects) box = box.unite(q);
            rects.assign(1, box);
        }
    }
}

// The target pixels where two frames' commands can differ: the bounds of the commands that are not
// matched, in order, by an equal command of the other frame. Matched commands keep their order, so
// every pixel outside those bounds is drawn by the same commands in the same order as before.
// With a tolerance, a filtered command that moved less than that since it was drawn is replaced by
// the drawn one, which stays where it is on screen.
// When `now` draws the same picture as `before`, the same way, and only part of the picture's pixels
// changed since (a sheet painted on), the target pixels that part can reach; nothing when the two
// differ otherwise.
std::optional<PixelRect> repaintedArea(const Renderer::Command& now, const Renderer::Command& before) {
    if (now.kind != Renderer::Command::Kind::Picture || !now.texture || now.texture != before.texture ||
        now.version == before.version)
        return std::nullopt;
    Renderer::Command same = before;
    same.version = now.version;
    same.opaque = now.opaque;
    if (!sameDrawing(now, same)) return std::nullopt;
    const Texture& tex = *now.texture;
    // The changed pixels in the command's source rectangle.
    const ptrdiff_t first = now.pixels - tex.pixels();
    const int sx = int(first % tex.width()), sy = int(first / tex.width());
    PixelRect changed = tex.changedSince(before.version);
    changed = PixelRect{changed.x0 - sx, changed.y0 - sy, changed.x1 - sx, changed.y1 - sy}.intersect(
        {0, 0, now.width, now.height});
    if (changed.empty()) return PixelRect{};
    // Filtered, a source pixel reaches half a pixel past its edges (as the command's own bounds do).
    const float rim = now.wholePixel ? 0 : 0.5f;
    const PixelRect reach =
        pixelBounds(Rect(float(changed.x0) - rim, float(changed.y0) - rim, float(changed.x1 - changed.x0) + 2 * rim,
                         float(changed.y1 - changed.y0) + 2 * rim),
                    now.forward);
    return reach.intersect(now.bounds);
}

std::vector<PixelRect> changedAreas(const std::vector<Renderer::Command>& before, std::vector<Renderer::Command>& now,
                                    float tolerance) {
    constexpr size_t kLookAhead = 64;
    std::vector<PixelRect> damage;
    size_t i = 0, j = 0;
    while (i < now.size() && j < before.size()) {
        if (sameDrawing(now[i], before[j])) {
            ++i, ++j;
            continue;
        }
        if (const auto repainted = repaintedArea(now[i], before[j])) {
            if (!repainted->empty()) damage.push_back(*repainted);
            ++i, ++j;
            continue;
        }
        if (tolerance > 0 && nearlySameDrawing(now[i], before[j], tolerance)) {
            now[i++] = before[j++];
            continue;
        }
        size_t k = j + 1, end = std::min(before.size(), j + 1 + kLookAhead);
        while (k < end && !sameDrawing(now[i], before[k])) ++k;
        if (k < end) {  // before[j, k) went away
            for (; j < k; ++j) damage.push_back(before[j].bounds);
        } else {  // now[i] is new or changed
            damage.push_back(now[i++].bounds);
        }
    }
    for (; i < now.size(); ++i) damage.push_back(now[i].bounds);
    for (; j < before.size(); ++j) damage.push_back(before[j].bounds);
    return damage;
}

}  // namespace

FrameMemory::FrameMemory() = default;
FrameMemory::~FrameMemory() = default;

void FrameMemory::forget() {
    valid_ = false;
    commands_.clear();
    held_.clear();
}

void Renderer::flush() {
    const PixelRect whole{0, 0, target_.width, target_.height};
    if (!memory_) {
        if (!commands_.empty() && target_.pixels) composite(commands_, target_);
    } else {
        FrameMemory& m = *memory_;
        // Only a frame that starts by clearing the whole target can be redrawn in parts.
        const bool clears =
            !commands_.empty() && commands_[0].kind == Command::Kind::Clear && commands_[0].bounds == whole;
        const bool sameTarget = m.target_.pixels == target_.pixels && m.target_.width == target_.width &&
                                m.target_.height == target_.height && m.target_.stride == target_.stride;
        if (m.valid_ && clears && sameTarget) {
            m.damage_ = changedAreas(m.commands_, commands_, m.tolerance_);
            mergeDamage(m.damage_, whole);
        } else {
            m.damage_.assign(1, whole);
        }
        if (!m.damage_.empty() && target_.pixels) composite(commands_, target_, m.damage_);
        m.valid_ = clears;
        m.target_ = target_;
        m.commands_.swap(commands_);
        m.held_.swap(held_);  // what the remembered commands point into stays alive
    }
    commands_.clear();
    held_.clear();
}

void Renderer::render(Node& root, Color4B clearColor) {
    clear(clearColor);
    root.visit(*this, root_);
    flush();
}

void Renderer::setThreadCount(int threads) { setCompositorThreads(threads); }
int Renderer::threadCount() { return compositorThreads(); }

}  // namespace engine
