#include "engine/render/window_presenter.h"

#include <SDL.h>

#include <cmath>

#include "engine/base/log.h"
#include "engine/render/renderer.h"
#include "engine/render/view.h"

namespace engine {

std::unique_ptr<WindowPresenter> WindowPresenter::create(SDL_Window* window) {
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        log("Render", "no window renderer: %s", SDL_GetError());
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    return std::unique_ptr<WindowPresenter>(new WindowPresenter(r));
}

WindowPresenter::~WindowPresenter() {
    if (texture_) SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
}

void WindowPresenter::present(const FrameBuffer& frame, const View& view) {
    if (frame.width() <= 0 || frame.height() <= 0) return;
    if (!texture_ || textureW_ != frame.width() || textureH_ != frame.height()) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, frame.width(),
                                     frame.height());
        if (!texture_) {
            log("Render", "cannot make the frame texture: %s", SDL_GetError());
            return;
        }
        textureW_ = frame.width();
        textureH_ = frame.height();
    }
    SDL_UpdateTexture(texture_, nullptr, frame.pixels(), frame.width() * 4);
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
