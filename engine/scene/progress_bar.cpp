/*
 * Draws only the part of a sprite's picture that the percentage uncovers. The setters store
 * clamped or raw values, visibleRect turns them into a rectangle in units at each call, and draw
 * maps that rectangle to picture pixels. The sprite lends its frame, colour, opacity and blend
 * mode.
 */
#include "engine/scene/progress_bar.h"

#include <algorithm>

#include "engine/render/renderer.h"
#include "engine/scene/sprite.h"

namespace engine {
namespace {

// The shown interval [start, start + length] of one axis, as fractions of the picture.
std::pair<float, float> shownSpan(float alpha, float rate, float midpoint) {
    // Rate 1 lets the length follow alpha; rate 0 keeps it at 1. With alpha 0.25, rate 1 and
    // midpoint 0.5, length is 0.25 and start 0.375, so the hidden 0.75 splits evenly on both
    // sides.
    float length = 1 - std::clamp(rate, 0.0f, 1.0f) * (1 - alpha);
    float start = std::clamp(midpoint, 0.0f, 1.0f) * (1 - length);
    return {start, length};
}

}  // namespace

ProgressBar::ProgressBar() { setAnchorPoint({0.5f, 0.5f}); }
ProgressBar::~ProgressBar() = default;

RefPtr<ProgressBar> ProgressBar::create(RefPtr<Sprite> sprite) {
    auto bar = make<ProgressBar>();
    bar->setSprite(std::move(sprite));
    return bar;
}

void ProgressBar::setSprite(RefPtr<Sprite> sprite) {
    sprite_ = std::move(sprite);
    // The size is copied here only, so resizing the sprite later leaves the bar as it is.
    setContentSize(sprite_ ? sprite_->contentSize() : Size{});
}

void ProgressBar::setPercentage(float percent) { percent_ = std::clamp(percent, 0.0f, 100.0f); }
void ProgressBar::setMidpoint(Vec2 midpoint) { midpoint_ = midpoint; }
void ProgressBar::setBarChangeRate(Vec2 rate) { rate_ = rate; }

Rect ProgressBar::visibleRect() const {
    float alpha = percent_ / 100.0f;
    auto [x, w] = shownSpan(alpha, rate_.x, midpoint_.x);
    auto [y, h] = shownSpan(alpha, rate_.y, midpoint_.y);
    Size s = contentSize();
    return {x * s.width, y * s.height, w * s.width, h * s.height};
}

void ProgressBar::draw(Renderer& renderer, const AffineTransform& transform) {
    SpriteFrame* frame = sprite_ ? sprite_->spriteFrame() : nullptr;
    Size cs = contentSize();
    if (!frame || !frame->texture() || cs.width <= 0 || cs.height <= 0) return;
    Rect shown = visibleRect();
    if (shown.size.width <= 0 || shown.size.height <= 0) return;
    const Rect& f = frame->rect();
    // A frame without a width or height counts as the full texture on that axis.
    float fw = f.size.width > 0 ? f.size.width : float(frame->texture()->width());
    float fh = f.size.height > 0 ? f.size.height : float(frame->texture()->height());
    float sx = fw / cs.width, sy = fh / cs.height;  // picture pixels per unit
    PictureDraw p;
    p.texture = frame->texture();
    // Units run upwards but picture rows run down, so the top edge is measured from cs.height:
    // showing 0 to 25 of 100 units starts at row 75 * sy.
    p.source = Rect(f.origin.x + shown.minX() * sx, f.origin.y + (cs.height - shown.maxY()) * sy, shown.size.width * sx,
                    shown.size.height * sy);
    // The source is measured in pixels; 1 / sx and 1 / sy bring it back to units before it moves
    // to the shown corner.
    p.transform = transform * AffineTransform{1 / sx, 0, 0, 1 / sy, shown.minX(), shown.minY()};
    Color3B a = displayedColor(), b = sprite_->color();
    p.tint = {uint8_t(a.r * b.r / 255), uint8_t(a.g * b.g / 255), uint8_t(a.b * b.b / 255)};
    p.opacity = uint8_t(displayedOpacity() * sprite_->opacity() / 255);
    p.blend = sprite_->blendMode();
    renderer.drawPicture(p);
}

}  // namespace engine
