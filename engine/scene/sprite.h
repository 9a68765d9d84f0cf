// Sprite: a node that shows a picture, or one frame of a sheet, at its content size.
//
// The content size is the frame's size (in design units, one per picture pixel); the anchor starts
// at the centre. The picture is drawn tinted by the displayed colour (white = as it is), with the
// displayed opacity, blended normally or additively, optionally mirrored in x and/or y. A sprite made
// from a path loads it through the texture cache; when the picture is missing, create answers
// nullptr and the cache logs the name. Main thread only.
#pragma once

#include <string>

#include "engine/render/renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/sprite_frame.h"

namespace engine {

class Sprite : public Node {
public:
    Sprite();
    // An empty sprite (draws nothing until it gets a frame).
    static RefPtr<Sprite> create() { return make<Sprite>(); }
    static RefPtr<Sprite> create(const std::string& path);
    static RefPtr<Sprite> create(RefPtr<Texture> texture);
    // rect in picture pixels, top-left origin.
    static RefPtr<Sprite> create(RefPtr<Texture> texture, Rect rect);
    static RefPtr<Sprite> createWithFrame(RefPtr<SpriteFrame> frame);
    // From the frame cache; nullptr (logged) when the name is unknown.
    static RefPtr<Sprite> createWithFrameName(const std::string& name);

    // Shows another frame; the content size follows the frame.
    void setSpriteFrame(RefPtr<SpriteFrame> frame);
    SpriteFrame* spriteFrame() const { return frame_.get(); }
    Texture* texture() const { return frame_ ? frame_->texture() : nullptr; }
    // The picture's path (or frame name) it was made from, for dumps and tests.
    const std::string& pictureName() const { return pictureName_; }
    void setPictureName(std::string name) { pictureName_ = std::move(name); }

    void setFlippedX(bool on) { flipX_ = on; }
    bool isFlippedX() const { return flipX_; }
    void setFlippedY(bool on) { flipY_ = on; }
    bool isFlippedY() const { return flipY_; }
    void setBlendMode(BlendMode mode) { blend_ = mode; }
    BlendMode blendMode() const { return blend_; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;
    const char* kindName() const override { return "Sprite"; }

private:
    RefPtr<SpriteFrame> frame_;
    std::string pictureName_;
    bool flipX_ = false, flipY_ = false;
    BlendMode blend_ = BlendMode::Normal;
};

}  // namespace engine
