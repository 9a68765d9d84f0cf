#include "engine/render/window_presenter.h"

#include <SDL.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/render/compositor.h"
#include "engine/render/renderer.h"
#include "engine/render/view.h"

namespace engine {
namespace {
bool directFormat(const SDL_Surface* s) {
    return s && (s->format->format == SDL_PIXELFORMAT_RGB888 || s->format->format == SDL_PIXELFORMAT_ARGB8888);
}
}  // namespace

std::unique_ptr<WindowPresenter> WindowPresenter::create(SDL_Window* window, Way way) {
    // The native surface (shared memory on X11), not one SDL emulates through a GPU renderer, which
    // would upload and draw the whole window for every rectangle shown.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (way == Way::WindowSurface && directFormat(SDL_GetWindowSurface(window)))
        return std::unique_ptr<WindowPresenter>(new WindowPresenter(window, nullptr));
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
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
}

void WindowPresenter::present(const FrameBuffer& frame, const View& view) {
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
    if (fresh) {
        pixman_image_t* dst =
            pixman_image_create_bits(PIXMAN_x8r8g8b8, surface->w, surface->h, windowPixels, surface->pitch);
        pixman_color_t black{0, 0, 0, 0xffff};
        pixman_box32_t all{0, 0, surface->w, surface->h};
        pixman_image_fill_boxes(PIXMAN_OP_SRC, dst, &black, 1, &all);
        pixman_image_unref(dst);
    }
    // The window pixels to scale, in bands of rows shared by the compositing threads: each band is
    // its own pixman job (pixman images are not shared between threads).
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
    // nearest one is as good to look at as a blend, at a third of the cost (a 4K window); smaller
    // scales and every reduction are filtered.
    const pixman_filter_t filter = scale == 1 || scale >= 2 ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR;
    auto scalePiece = [&](int i) {
        const PixelRect& r = pieces[size_t(i)].area;
        pixman_image_t* src = pixman_image_create_bits(PIXMAN_x8r8g8b8, frame.width(), frame.height(),
                                                       const_cast<uint32_t*>(frame.pixels()), frame.width() * 4);
        pixman_image_set_transform(src, &t);
        pixman_image_set_filter(src, filter, nullptr, 0);
        // Padded, the edge pixels reach the frame's border.
        pixman_image_set_repeat(src, pieces[size_t(i)].inside ? PIXMAN_REPEAT_NONE : PIXMAN_REPEAT_PAD);
        pixman_image_t* dst =
            pixman_image_create_bits(PIXMAN_x8r8g8b8, surface->w, surface->h, windowPixels, surface->pitch);
        pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, r.x0, r.y0, 0, 0, r.x0, r.y0, r.x1 - r.x0,
                                 r.y1 - r.y0);
        pixman_image_unref(dst);
        pixman_image_unref(src);
    };
    // A small part of the window is done on this thread alone: waking the others would cost more.
    if (pixels * 4 < (long long)surface->w * surface->h)
        for (int i = 0; i < int(pieces.size()); ++i) scalePiece(i);
    else
        runOnCompositorThreads(int(pieces.size()), scalePiece);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size()));
}

void WindowPresenter::presentThroughRenderer(const FrameBuffer& frame, const View& view,
                                             const std::vector<PixelRect>& changed) {
    const bool fresh = !texture_ || textureW_ != frame.width() || textureH_ != frame.height();
    if (!fresh && changed.empty()) return;  // the window still shows this frame
    if (fresh) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, frame.width(),
                                     frame.height());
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
            SDL_UpdateTexture(texture_, &area, frame.pixels() + size_t(r.y0) * size_t(frame.width()) + size_t(r.x0),
                              frame.width() * 4);
        }
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    Rect v = view.viewport();
    // The buffer may be a fraction of a pixel wider than the visible area; scale it by the view's scale.
    SDL_Rect dst{int(std::lround(v.minX())), int(std::lround(v.minY())),
                 int(std::lround(float(frame.width()) * view.scale())), int(std::lround(v.size.height))};
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
}

}  // namespace engine
