// The window presenter: shows finished frames in an SDL2 window.
//
// The frame buffer is scaled into the view's viewport (bars stay black). Where the window has a
// surface of its own (X11, Wayland, Windows, macOS and SDL's dummy driver alike), the presenter
// scales just the changed part of the frame into it, in bands on the compositing threads (bilinear
// with pixman, or the nearest pixel when enlarged twice or more, where a repeated row is a copy),
// and hands SDL exactly those rectangles to show: a frame that changed little costs little, one that
// did not change costs nothing. A large change is shown band by band while the rest is still being
// scaled, so the display server's copy overlaps the scaling. Otherwise it copies the frame into
// one streaming texture of whatever SDL renderer the window gets. create() answers nullptr with a
// log line when neither can be made (no display). Main thread only.
#pragma once

#include <memory>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine {

class FrameBuffer;
class View;
struct PixelRect;

class WindowPresenter {
public:
    // How frames reach the window: into its own surface, scaled on the CPU (the default), or uploaded at
    // the frame's size into a texture of an SDL renderer that scales it (on the GPU where there is one).
    enum class Way { WindowSurface, Renderer };
    static std::unique_ptr<WindowPresenter> create(SDL_Window* window, Way way = Way::WindowSurface);
    ~WindowPresenter();
    WindowPresenter(const WindowPresenter&) = delete;
    WindowPresenter& operator=(const WindowPresenter&) = delete;

    void present(const FrameBuffer& frame, const View& view);
    // Shows the frame, of which only `changed` (frame-buffer pixels) differs from the last one shown;
    // nothing at all is done when nothing changed.
    void present(const FrameBuffer& frame, const View& view, const std::vector<PixelRect>& changed);
    // Whether frames go straight into the window's surface (else through an SDL renderer).
    bool usesWindowSurface() const { return !renderer_; }

private:
    WindowPresenter(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {}
    void presentThroughRenderer(const FrameBuffer& frame, const View& view, const std::vector<PixelRect>& changed);
    void presentToSurface(const FrameBuffer& frame, const View& view, const std::vector<PixelRect>& changed);

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    int textureW_ = 0, textureH_ = 0;
    // The surface, frame size and viewport last shown: any change means a whole new picture.
    SDL_Surface* surface_ = nullptr;
    int surfaceW_ = 0, surfaceH_ = 0, frameW_ = 0, frameH_ = 0;
    float viewX_ = 0, viewY_ = 0, viewScale_ = 0;
};

}  // namespace engine
