/*
 * Draws a frame as up to nine stretched pieces, so that its border keeps its size while the middle
 * grows. Creation takes the content size from the frame, then stores the centre rectangle. draw()
 * turns that rectangle and the current content size into cut lines, afresh on each call, so a
 * later resize needs no extra step.
 */
#include "engine/scene/nine_slice_sprite.h"

#include <algorithm>

#include "engine/render/renderer.h"

namespace engine {

NineSliceSprite::NineSliceSprite(RefPtr<SpriteFrame> frame, Rect capInsets) : frame_(std::move(frame)) {
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(frame_->size());
    setCapInsets(capInsets);
}

RefPtr<NineSliceSprite> NineSliceSprite::create(const std::string& path, Rect capInsets) {
    return create(SpriteFrame::create(TextureCache::get().load(path)), capInsets);
}

RefPtr<NineSliceSprite> NineSliceSprite::create(RefPtr<SpriteFrame> frame, Rect capInsets) {
    // The constructor reads the frame's size at once, so a null frame has to be stopped here.
    if (!frame) return nullptr;
    return make<NineSliceSprite>(std::move(frame), capInsets);
}

void NineSliceSprite::setCapInsets(Rect insets) {
    Size fs = frame_->size();
    if (insets.size.width <= 0 || insets.size.height <= 0)
        insets = Rect(fs.width / 3, fs.height / 3, fs.width / 3, fs.height / 3);
    insets_ = insets;
}

void NineSliceSprite::draw(Renderer& renderer, const AffineTransform& transform) {
    const Rect& fr = frame_->rect();
    Size cs = contentSize();
    // Source columns/rows (picture pixels, top-down) and target columns/rows (node space, bottom-up).
    float sx[4] = {0, insets_.minX(), insets_.maxX(), fr.size.width};
    float sy[4] = {0, insets_.minY(), insets_.maxY(), fr.size.height};
    float left = sx[1], right = sx[3] - sx[2], top = sy[1], bottom = sy[3] - sy[2];
    // With caps of 20 and 20 and a width of 30 the factor is 0.75: both become 15 and meet,
    // leaving no middle column. The floor avoids dividing by zero when there are no caps.
    float shrinkX = std::min(1.0f, cs.width / std::max(1e-3f, left + right));
    float shrinkY = std::min(1.0f, cs.height / std::max(1e-3f, top + bottom));
    float tx[4] = {0, left * shrinkX, cs.width - right * shrinkX, cs.width};
    float ty[4] = {cs.height, cs.height - top * shrinkY, bottom * shrinkY, 0};  // matches sy order
    PictureDraw p;
    p.texture = frame_->texture();
    p.tint = displayedColor();
    p.opacity = displayedOpacity();
    p.padEdges = true;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            float sw = sx[col + 1] - sx[col], sh = sy[row + 1] - sy[row];
            float tw = tx[col + 1] - tx[col], th = ty[row] - ty[row + 1];
            // Skipping empty pieces also keeps sw and sh from being zero in the divisions below.
            if (sw <= 0 || sh <= 0 || tw <= 0 || th <= 0) continue;
            p.source = Rect(fr.minX() + sx[col], fr.minY() + sy[row], sw, sh);
            p.transform = transform * AffineTransform{tw / sw, 0, 0, th / sh, tx[col], ty[row + 1]};
            renderer.drawPicture(p);
        }
}

}  // namespace engine
