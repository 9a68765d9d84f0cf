/*
 * Maps the design area onto the window frame by working out scale, viewport and visible area.
 * Setting the frame or the design stores the input and recomputes through update(), which waits
 * until both sizes are positive, so they may arrive in either order.
 */
#include "engine/render/view.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/director.h"
#include "engine/render/renderer.h"

namespace engine {

void View::setFrameSize(Size frameSize) {
    frame_ = frameSize;
    update();
}

// Refits the current visible area to a new frame, leaving the design size alone and the Director
// uninformed.
void View::fitFrame(Size frameSize) {
    if (frameSize.width <= 0 || frameSize.height <= 0 || visible_.width <= 0 || visible_.height <= 0) return;
    frame_ = frameSize;
    scale_ = std::min(frame_.width / visible_.width, frame_.height / visible_.height);
    float w = visible_.width * scale_, h = visible_.height * scale_;
    viewport_ = Rect((frame_.width - w) * 0.5f, (frame_.height - h) * 0.5f, w, h);
}

void View::setDesignResolution(Size design, ResolutionPolicy policy) {
    requested_ = design;
    policy_ = policy;
    update();
}

void View::update() {
    if (frame_.width <= 0 || frame_.height <= 0 || requested_.width <= 0 || requested_.height <= 0) return;
    if (policy_ == ResolutionPolicy::FixedHeight) {
        // A requested height of 600 in a 1600 by 900 frame gives scale 1.5 and a design width of
        // about 1067.
        scale_ = frame_.height / requested_.height;
        design_ = {frame_.width / scale_, requested_.height};
        viewport_ = Rect(0, 0, frame_.width, frame_.height);
    } else {
        design_ = requested_;
        scale_ = std::min(frame_.width / design_.width, frame_.height / design_.height);
        float w = design_.width * scale_, h = design_.height * scale_;
        viewport_ = Rect((frame_.width - w) * 0.5f, (frame_.height - h) * 0.5f, w, h);
    }
    visible_ = design_;
    origin_ = {};
    Director::get().setDesignSize(design_);
    Director::get().setVisibleArea(origin_, visible_);
}

// The small tolerance keeps float error from adding a pixel: 800.0004 gives 800, not 801.
int View::bufferWidth() const { return std::max(1, int(std::ceil(visible_.width - 1e-3f))); }
int View::bufferHeight() const { return std::max(1, int(std::ceil(visible_.height - 1e-3f))); }

AffineTransform View::rootTransform() const {
    return Renderer::flipRoot(float(bufferHeight()), 1, {-origin_.x, -origin_.y});
}

Vec2 View::windowToDesign(Vec2 p) const {
    float s = scale_ > 0 ? scale_ : 1;
    // Window y runs down and design y up, hence the subtraction from the viewport's far edge.
    return {(p.x - viewport_.minX()) / s + origin_.x, (viewport_.maxY() - p.y) / s + origin_.y};
}

void applyDesignRule(View& view, const DesignRule& rule) {
    view.setDesignResolution(rule.design, rule.policy);
    // Tests the width the first call produced; ShowAll then holds it to the rule's width.
    if (rule.showAllWhenWider && view.visibleSize().width > rule.design.width + 1e-3f)
        view.setDesignResolution(rule.design, ResolutionPolicy::ShowAll);
}

}  // namespace engine
