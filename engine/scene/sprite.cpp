/*
 * Makes sprites from paths, textures or cached frames and draws the current frame stretched to the
 * content size. The factories that take a picture end in createWithFrame, where setSpriteFrame
 * sets the size, and then record a picture name. A missing texture or unknown name gives nullptr,
 * whereas createWithFrame with a null frame gives an empty sprite.
 */
#include "engine/scene/sprite.h"

#include "engine/base/log.h"

namespace engine {

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

RefPtr<Sprite> Sprite::create(const std::string& path) {
    auto texture = TextureCache::get().load(path);
    if (!texture) return nullptr;
    auto s = createWithFrame(SpriteFrame::create(texture));
    s->setPictureName(path);
    return s;
}

RefPtr<Sprite> Sprite::create(RefPtr<Texture> texture) {
    if (!texture) return nullptr;
    auto s = createWithFrame(SpriteFrame::create(texture));
    s->setPictureName(texture->path());
    return s;
}

RefPtr<Sprite> Sprite::create(RefPtr<Texture> texture, Rect rect) {
    if (!texture) return nullptr;
    auto s = createWithFrame(SpriteFrame::create(texture, rect));
    s->setPictureName(texture->path());
    return s;
}

RefPtr<Sprite> Sprite::createWithFrame(RefPtr<SpriteFrame> frame) {
    auto s = make<Sprite>();
    s->setSpriteFrame(std::move(frame));
    return s;
}

RefPtr<Sprite> Sprite::createWithFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::get().find(name);
    if (!frame) {
        log("Sprite", "missing frame %s", name.c_str());
        return nullptr;
    }
    auto s = createWithFrame(frame);
    s->setPictureName(name);
    return s;
}

// Replaces the frame but not the picture name, which keeps telling what the sprite was made from.
// A null frame leaves the content size alone and makes draw return early.
void Sprite::setSpriteFrame(RefPtr<SpriteFrame> frame) {
    frame_ = std::move(frame);
    if (frame_) setContentSize(frame_->size());
}

void Sprite::draw(Renderer& renderer, const AffineTransform& transform) {
    if (!frame_) return;
    Size fs = frame_->size(), cs = contentSize();
    PictureDraw p;
    p.texture = frame_->texture();
    p.source = frame_->rect();
    // Scales from frame size to content size: a 32 wide frame in a 64 wide sprite is drawn at
    // double width.
    p.transform = Renderer::stretched(transform, fs, cs);
    p.tint = displayedColor();
    p.opacity = displayedOpacity();
    p.blend = blend_;
    p.flipX = flipX_;
    p.flipY = flipY_;
    renderer.drawPicture(p);
}

}  // namespace engine
