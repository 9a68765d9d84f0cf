// The render system: the frame buffer, the view and (in a window) the presenter, tied to the
// Director so that every frame the running scene is drawn into the frame buffer and shown.
//
// RenderSystem::install() creates the one instance and sets the Director's draw function; headless,
// the frame buffer is simply kept for reading (screenshots, recordings). Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/render/renderer.h"
#include "engine/render/view.h"

namespace engine {

class Scene;
class WindowPresenter;

class RenderSystem {
public:
    // Sets up (or replaces) the render system for a frame of frameSize pixels with the app's
    // design resolution, and installs the Director's draw function.
    static RenderSystem& install(Size frameSize);
    // nullptr until installed.
    static RenderSystem* get();
    static void uninstall();
    // The product's design-resolution rule, kept for the whole process and applied to the frame size at
    // install; setting it re-applies it to the installed system. A later window resize keeps its result.
    static void setDesignRule(const DesignRule& rule);
    static const DesignRule& designRule();

    View& view() { return view_; }
    FrameBuffer& frame() { return frame_; }
    // Follows a changed window size: the design area, the visible area and the frame buffer stay as they
    // were at start-up (a scene laid out then stays valid); the presenter letterboxes it, centred.
    void setFrameSize(Size frameSize);
    // Shows every drawn frame in a window (the presenter must outlive the system or be reset). In a
    // window, turned and scaled pictures that drift by less than a quarter of a pixel are not redrawn
    // (see FrameMemory::setStillTolerance); headless frames stay exact.
    void setPresenter(WindowPresenter* presenter);

    // Draws the scene into the frame buffer now (the draw function calls this): only what changed
    // since the last frame is composited, and presented.
    void drawScene(Scene& scene);
    // The next frame is drawn and presented in full (after the window lost its contents).
    void redrawAll();
    // Frame-buffer pixels the last drawScene composited (none when nothing changed).
    const std::vector<PixelRect>& lastDamage() const { return memory_.damage(); }
    // What the last drawScene drew and where (its damage and commands).
    const FrameMemory& frameMemory() const { return memory_; }
    // The current frame as a PNG file (written to a temporary name, then renamed).
    [[nodiscard]] bool saveFrame(const std::string& pngPath) const;

    explicit RenderSystem(Size frameSize);

private:
    // Applies the design rule to the view's frame and sizes the frame buffer to the visible area.
    void applyRule();

    View view_;
    FrameBuffer frame_;
    WindowPresenter* presenter_ = nullptr;
    FrameMemory memory_;
};

}  // namespace engine
