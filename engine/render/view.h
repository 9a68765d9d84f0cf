// The view: how the design area maps onto a device frame (a window or a headless buffer).
//
// The design height is always 768. With the fixed-height policy the design width follows the frame's
// shape (768 * frame width / frame height); with show-all the whole design area is scaled uniformly
// to fit and centred, with empty bars. setDesignResolution pushes the resulting design size and the
// visible origin and size into the Director. The frame buffer the renderer draws into is the visible
// design area at one pixel per design unit (width rounded up); a window presenter scales it to the
// window. windowToDesign converts window pixels (y down, origin top-left) to design coordinates for
// touches. No device is needed. Main thread only.
#pragma once

#include "engine/base/math.h"

namespace engine {

enum class ResolutionPolicy { FixedHeight, ShowAll };

class View {
public:
    // frameSize: the window (or device screen) in pixels.
    explicit View(Size frameSize) : frame_(frameSize) {}

    void setFrameSize(Size frameSize);
    // Follows a changed frame (a resized window) without touching the design area: the design and
    // visible sizes stay as they are and the visible area is scaled uniformly to fit the new frame,
    // centred, with black bars. Nothing is published to the Director, since nothing it knows changed.
    void fitFrame(Size frameSize);
    Size frameSize() const { return frame_; }
    // Computes the mapping and publishes it to the Director.
    void setDesignResolution(Size design, ResolutionPolicy policy);
    ResolutionPolicy policy() const { return policy_; }
    Size designSize() const { return design_; }
    Size visibleSize() const { return visible_; }
    Vec2 visibleOrigin() const { return origin_; }

    // Window pixels per design unit, and the window-pixel rectangle the design area fills.
    float scale() const { return scale_; }
    Rect viewport() const { return viewport_; }

    // Pixels of the frame buffer the renderer draws: the visible area, one pixel per design unit.
    int bufferWidth() const;
    int bufferHeight() const;
    // World (design) coordinates -> frame-buffer pixels.
    AffineTransform rootTransform() const;

    Vec2 windowToDesign(Vec2 windowPixel) const;

private:
    void update();

    Size frame_;
    Size requested_{1024, 768};
    Size design_{1024, 768};
    ResolutionPolicy policy_ = ResolutionPolicy::FixedHeight;
    Size visible_{1024, 768};
    Vec2 origin_;
    float scale_ = 1;
    Rect viewport_;
};

// How a frame picks its design area: `design` with `policy`; with showAllWhenWider, show-all takes over
// when the visible width would pass the design width, so nothing wider is ever visible. The product
// hands its rule to the render system; the engine's own default is 1024 x 768, fixed height.
struct DesignRule {
    Size design{1024, 768};
    ResolutionPolicy policy = ResolutionPolicy::FixedHeight;
    bool showAllWhenWider = false;
};
void applyDesignRule(View& view, const DesignRule& rule);

}  // namespace engine
