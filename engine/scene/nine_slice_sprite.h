// NineSliceSprite: a picture cut into a 3 x 3 grid and stretched to any content size, so panels and
// buttons keep their corners crisp: corners stay as they are, edges stretch along their length, the
// centre stretches both ways. When the content size is smaller than the corners, they shrink to fit.
//
// Cap insets are the centre rectangle, in picture pixels with the origin at the top-left corner of the
// picture (or frame); an empty inset means the middle third in each direction. Tint and opacity as for
// sprites. Main thread only.
#pragma once

#include <string>

#include "engine/scene/node.h"
#include "engine/scene/sprite_frame.h"

namespace engine {

class NineSliceSprite : public Node {
public:
    NineSliceSprite(RefPtr<SpriteFrame> frame, Rect capInsets);
    // nullptr when the picture cannot be loaded (logged by the texture cache).
    static RefPtr<NineSliceSprite> create(const std::string& path, Rect capInsets = {});
    static RefPtr<NineSliceSprite> create(RefPtr<SpriteFrame> frame, Rect capInsets = {});

    void setCapInsets(Rect insets);
    Rect capInsets() const { return insets_; }
    SpriteFrame* spriteFrame() const { return frame_.get(); }

    void draw(Renderer& renderer, const AffineTransform& transform) override;
    const char* kindName() const override { return "NineSliceSprite"; }

private:
    RefPtr<SpriteFrame> frame_;
    Rect insets_;
};

}  // namespace engine
