// The window presenter: shows finished frames in an SDL2 window.
//
// The frame buffer is copied into one streaming texture and scaled into the view's viewport (bars
// stay black). It uses whatever SDL renderer the window gets (accelerated if possible, software
// otherwise); SDL draws nothing else. create() answers nullptr with a log line when no renderer can
// be made (no display). Main thread only.
#pragma once

#include <memory>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class FrameBuffer;
class View;

class WindowPresenter {
public:
    static std::unique_ptr<WindowPresenter> create(SDL_Window* window);
    ~WindowPresenter();
    WindowPresenter(const WindowPresenter&) = delete;
    WindowPresenter& operator=(const WindowPresenter&) = delete;

    void present(const FrameBuffer& frame, const View& view);

private:
    explicit WindowPresenter(SDL_Renderer* renderer) : renderer_(renderer) {}
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    int textureW_ = 0, textureH_ = 0;
};

}  // namespace engine
