#include "engine/render/window_presenter.h"

#include <SDL.h>
#include <pixman.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

#include "engine/base/log.h"
#include "engine/render/compositor.h"
#include "engine/render/renderer.h"
#include "engine/render/view.h"

namespace engine {
namespace {
bool directFormat(const SDL_Surface* s) {
    return s && (s->format->format == SDL_PIXELFORMAT_RGB888 || s->format->format == SDL_PIXELFORMAT_ARGB8888);
}

// Window pixels from which a change is shown while it is being scaled (about three quarters of a
// 1920 x 1080 window); fewer are copied by the display server in less time than handing them over in
// parts costs.
constexpr long long kShownWhileScaled = 1500000;

// Which frame column (or row) a window pixel shows with the nearest pixel, sampled as pixman samples
// it under the same transform (the pixel's centre in 16.16 fixed point, a tie going to the left),
// clamped to the frame as padding does.
struct NearestSample {
    int64_t step, start;
    int limit;
    NearestSample(pixman_fixed_t unit, pixman_fixed_t offset, int frameSize)
        : step(unit), start(((int64_t(unit) * 0x8000 + 0x8000) >> 16) + offset), limit(frameSize) {}
    int at(int windowPixel) const { return std::clamp(int((step * windowPixel + start - 1) >> 16), 0, limit - 1); }
};

// Scales the window pixels `r` from the frame with the nearest pixel. A window row showing the same
// frame row as the row above is a copy of it (enlarged 2.8 times, nearly two rows in three), and at
// one window pixel per frame pixel every row is a plain copy.
void scaleNearest(const FrameBuffer& frame, const NearestSample& columnOf, const NearestSample& rowOf, uint32_t* window,
                  int windowStride, const PixelRect& r) {
    const int n = r.x1 - r.x0;
    std::vector<int> columns(static_cast<size_t>(n));
    for (int x = r.x0; x < r.x1; ++x) columns[size_t(x - r.x0)] = columnOf.at(x);
    // Columns never step by more than one when enlarged, so spanning n - 1 means one after another.
    const bool straight = columns.back() - columns.front() == n - 1;
    int lastRow = -1;
    const uint32_t* above = nullptr;
    for (int y = r.y0; y < r.y1; ++y) {
        uint32_t* out = window + size_t(y) * size_t(windowStride) + size_t(r.x0);
        const int row = rowOf.at(y);
        const uint32_t* in = frame.pixels() + size_t(row) * size_t(frame.width());
        if (row == lastRow)
            std::memcpy(out, above, size_t(n) * 4);
        else if (straight)
            std::memcpy(out, in + columns.front(), size_t(n) * 4);
        else
            for (int i = 0; i < n; ++i) out[i] = in[columns[size_t(i)]];
        lastRow = row;
        above = out;
    }
}
}  // namespace

std::unique_ptr<WindowPresenter> WindowPresenter::create(SDL_Window* window, Way way) {
    // The native surface (shared memory on X11), not one SDL emulates through a GPU renderer, which
    // would upload and draw the whole window for every rectangle shown.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Surface* surface = SDL_GetWindowSurface(window); way == Way::WindowSurface && directFormat(surface)) {
        // The window shows black from the start, and the first frame finds the surface's memory
        // already in place on both sides of the display connection (first touching a 4K window's
        // takes several frames' time).
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        SDL_UpdateWindowSurface(window);
        return std::unique_ptr<WindowPresenter>(new WindowPresenter(window, nullptr));
    }
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        log("Render", "no window renderer: %s", SDL_GetError());
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    return std::unique_ptr<WindowPresenter>(new WindowPresenter(window, r));
}

WindowPresenter::~WindowPresenter() {
    // SDL_DestroyRenderer also frees the renderer's textures, so the texture goes first; the other
    // way round it would be freed twice. The window itself is not destroyed here.
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
}

void WindowPresenter::present(const FrameBuffer& frame, const View& view) {
    // One rectangle covering the frame forces a full copy even when the sizes and the viewport are
    // unchanged.
    present(frame, view, {PixelRect{0, 0, frame.width(), frame.height()}});
}

void WindowPresenter::present(const FrameBuffer& frame, const View& view, const std::vector<PixelRect>& changed) {
    if (frame.width() <= 0 || frame.height() <= 0) return;
    if (renderer_)
        presentThroughRenderer(frame, view, changed);
    else
        presentToSurface(frame, view, changed);
}

void WindowPresenter::presentToSurface(const FrameBuffer& frame, const View& view,
                                       const std::vector<PixelRect>& changed) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);  // remade by SDL after a resize
    if (!directFormat(surface)) {
        log("Render", "the window surface is gone or changed its format: %s", SDL_GetError());
        return;
    }
    const Rect v = view.viewport();
    const float scale = view.scale() > 0 ? view.scale() : 1;
    const bool fresh = surface != surface_ || surface->w != surfaceW_ || surface->h != surfaceH_ ||
                       frame.width() != frameW_ || frame.height() != frameH_ || v.minX() != viewX_ ||
                       v.minY() != viewY_ || scale != viewScale_;
    if (!fresh && changed.empty()) return;  // the window still shows this frame
    surface_ = surface;
    surfaceW_ = surface->w, surfaceH_ = surface->h, frameW_ = frame.width(), frameH_ = frame.height();
    viewX_ = v.minX(), viewY_ = v.minY(), viewScale_ = scale;

    // Window pixels the frame fills (the buffer may be a fraction of a pixel wider than the visible
    // area: it is scaled by the view's scale, like the rest).
    const int x0 = int(std::lround(v.minX())), y0 = int(std::lround(v.minY()));
    const PixelRect shownArea{std::max(0, x0), std::max(0, y0),
                              std::min(surface->w, x0 + int(std::lround(float(frame.width()) * scale))),
                              std::min(surface->h, y0 + int(std::lround(v.size.height)))};
    std::vector<SDL_Rect> rects;
    if (fresh) {
        rects.push_back({0, 0, surface->w, surface->h});
    } else {
        for (const PixelRect& r : changed) {
            // The window pixels whose filtered samples can reach the changed frame pixels.
            PixelRect w{x0 + int(std::floor(float(r.x0) * scale)) - 1, y0 + int(std::floor(float(r.y0) * scale)) - 1,
                        x0 + int(std::ceil(float(r.x1) * scale)) + 1, y0 + int(std::ceil(float(r.y1) * scale)) + 1};
            w = w.intersect(shownArea);
            if (!w.empty()) rects.push_back({w.x0, w.y0, w.x1 - w.x0, w.y1 - w.y0});
        }
        if (rects.empty()) return;
    }

    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    uint32_t* windowPixels = static_cast<uint32_t*>(surface->pixels);
    // The black bars around the frame (only a whole new picture has them to paint).
    std::vector<SDL_Rect> bars;
    if (fresh) {
        const PixelRect all{0, 0, surface->w, surface->h};
        for (PixelRect bar :
             {PixelRect{0, 0, surface->w, shownArea.y0}, PixelRect{0, shownArea.y1, surface->w, surface->h},
              PixelRect{0, shownArea.y0, shownArea.x0, shownArea.y1},
              PixelRect{shownArea.x1, shownArea.y0, surface->w, shownArea.y1}})
            if (bar = bar.intersect(all); !bar.empty())
                bars.push_back({bar.x0, bar.y0, bar.x1 - bar.x0, bar.y1 - bar.y0});
        for (const SDL_Rect& bar : bars) SDL_FillRect(surface, &bar, SDL_MapRGB(surface->format, 0, 0, 0));
    }
    // The window pixels to scale, in bands of rows shared by the compositing threads: each band is
    // its own job (pixman images are not shared between threads).
    struct Piece {
        PixelRect area;
        bool inside;
    };
    std::vector<Piece> pieces;
    long long pixels = 0;
    auto addPieces = [&](PixelRect r) {
        if (r.empty()) return;
        pixels += r.area();
        // Rectangles whose samples all fall well inside the frame need no padding, and pixman's
        // unpadded path is faster; the pixels are the same.
        const bool inside = r.x0 - x0 >= 2 && r.y0 - y0 >= 2 && float(r.x1 - x0) / scale + 2 <= float(frame.width()) &&
                            float(r.y1 - y0) / scale + 2 <= float(frame.height());
        constexpr int kBandRows = 48;
        for (int y = r.y0; y < r.y1; y += kBandRows)
            pieces.push_back({{r.x0, y, r.x1, std::min(r.y1, y + kBandRows)}, inside});
    };
    if (fresh)
        addPieces(shownArea);
    else
        for (const SDL_Rect& r : rects) addPieces({r.x, r.y, r.x + r.w, r.y + r.h});
    pixman_transform_t t;
    pixman_transform_init_identity(&t);
    t.matrix[0][0] = pixman_double_to_fixed(1.0 / scale);
    t.matrix[1][1] = pixman_double_to_fixed(1.0 / scale);
    t.matrix[0][2] = pixman_double_to_fixed(-double(x0) / scale);
    t.matrix[1][2] = pixman_double_to_fixed(-double(y0) / scale);
    // Enlarged twice or more, every frame pixel covers at least two window pixels each way and the
    // nearest one is as good to look at as a blend, at a fraction of the cost (a 4K window); smaller
    // scales and every reduction are filtered.
    const bool nearest = scale == 1 || scale >= 2;
    const NearestSample columnOf(t.matrix[0][0], t.matrix[0][2], frame.width()),
        rowOf(t.matrix[1][1], t.matrix[1][2], frame.height());
    auto scalePiece = [&](int i) {
        const PixelRect& r = pieces[size_t(i)].area;
        if (nearest) {
            scaleNearest(frame, columnOf, rowOf, windowPixels, surface->pitch / 4, r);
            return;
        }
        pixman_image_t* src = pixman_image_create_bits(PIXMAN_x8r8g8b8, frame.width(), frame.height(),
                                                       const_cast<uint32_t*>(frame.pixels()), frame.width() * 4);
        pixman_image_set_transform(src, &t);
        pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        // Padded, the edge pixels reach the frame's border.
        pixman_image_set_repeat(src, pieces[size_t(i)].inside ? PIXMAN_REPEAT_NONE : PIXMAN_REPEAT_PAD);
        pixman_image_t* dst =
            pixman_image_create_bits(PIXMAN_x8r8g8b8, surface->w, surface->h, windowPixels, surface->pitch);
        pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, r.x0, r.y0, 0, 0, r.x0, r.y0, r.x1 - r.x0,
                                 r.y1 - r.y0);
        pixman_image_unref(dst);
        pixman_image_unref(src);
    };
    const bool small = pixels * 4 < (long long)surface->w * surface->h;
    if (small || SDL_MUSTLOCK(surface) || pixels < kShownWhileScaled) {
        // A small part of the window is done on this thread alone (waking the others would cost
        // more); a surface that must be locked, or a part the display server copies quickly, is shown
        // once it is whole.
        if (small)
            for (int i = 0; i < int(pieces.size()); ++i) scalePiece(i);
        else
            runOnCompositorThreads(int(pieces.size()), scalePiece);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size()));
        return;
    }
    // Large parts are shown while they are scaled: showing waits for the display server to copy the
    // pixels (on a core of its own), and meanwhile the other compositing threads go on scaling. This
    // thread hands over the bands that are finished whenever a sixth of the work is waiting.
    std::vector<std::atomic<bool>> scaled(pieces.size());
    std::vector<bool> shown(pieces.size());
    std::vector<SDL_Rect> showing;
    const std::thread::id presenting = std::this_thread::get_id();
    std::vector<size_t> finished;
    auto showScaled = [&](long long atLeast) {
        finished.clear();
        long long waiting = 0;
        for (size_t i = 0; i < pieces.size(); ++i)
            if (!shown[i] && scaled[i].load(std::memory_order_acquire)) {
                finished.push_back(i);
                waiting += pieces[i].area.area();
            }
        if (finished.empty() || waiting < atLeast) return;
        showing.clear();
        for (size_t i : finished) {
            const PixelRect& r = pieces[i].area;
            showing.push_back({r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0});
            shown[i] = true;
        }
        SDL_UpdateWindowSurfaceRects(window_, showing.data(), int(showing.size()));
    };
    runOnCompositorThreads(int(pieces.size()), [&](int i) {
        scalePiece(i);
        scaled[size_t(i)].store(true, std::memory_order_release);
        if (std::this_thread::get_id() == presenting) showScaled(pixels / 6);
    });
    showScaled(0);
    if (!bars.empty()) SDL_UpdateWindowSurfaceRects(window_, bars.data(), int(bars.size()));
}

void WindowPresenter::presentThroughRenderer(const FrameBuffer& frame, const View& view,
                                             const std::vector<PixelRect>& changed) {
    const bool fresh = !texture_ || textureW_ != frame.width() || textureH_ != frame.height();
    if (!fresh && changed.empty()) return;  // the window still shows this frame
    if (fresh) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, frame.width(),
                                     frame.height());
        // On failure texture_ stays null, so the next call counts as fresh and tries again.
        if (!texture_) {
            log("Render", "cannot make the frame texture: %s", SDL_GetError());
            return;
        }
        textureW_ = frame.width();
        textureH_ = frame.height();
        SDL_UpdateTexture(texture_, nullptr, frame.pixels(), frame.width() * 4);
    } else {
        for (const PixelRect& r : changed) {
            SDL_Rect area{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
            // The pitch is that of a whole frame row, since the rectangle is cut out of the frame:
            // at width 1024, a rectangle at (10, 2) starts at pixel 2 * 1024 + 10 = 2058. Nothing
            // is clipped here, so rectangles have to lie within the frame.
            SDL_UpdateTexture(texture_, &area, frame.pixels() + size_t(r.y0) * size_t(frame.width()) + size_t(r.x0),
                              frame.width() * 4);
        }
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // SDL does not promise to keep the back buffer after a present, so even a small change redraws
    // the bars and the whole texture.
    SDL_RenderClear(renderer_);
    Rect v = view.viewport();
    // The buffer may be a fraction of a pixel wider than the visible area; scale it by the view's scale.
    SDL_Rect dst{int(std::lround(v.minX())), int(std::lround(v.minY())),
                 int(std::lround(float(frame.width()) * view.scale())), int(std::lround(v.size.height))};
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
}

}  // namespace engine
