/*
 * Pairs textures with rectangles and keeps the resulting frames in one shared map by name. Frames
 * are reference counted, so removing a name drops only the cache's hold on it.
 */
#include "engine/scene/sprite_frame.h"

namespace engine {

SpriteFrame::SpriteFrame(RefPtr<Texture> texture, Rect rect) : texture_(std::move(texture)), rect_(rect) {}

RefPtr<SpriteFrame> SpriteFrame::create(RefPtr<Texture> texture) {
    if (!texture) return nullptr;
    // The size is read before the texture is moved into the frame, since the pointer is empty
    // afterwards.
    Rect whole(0, 0, float(texture->width()), float(texture->height()));
    return make<SpriteFrame>(std::move(texture), whole);
}

RefPtr<SpriteFrame> SpriteFrame::create(RefPtr<Texture> texture, Rect rect) {
    if (!texture) return nullptr;
    return make<SpriteFrame>(std::move(texture), rect);
}

SpriteFrameCache& SpriteFrameCache::get() {
    static SpriteFrameCache cache;
    return cache;
}

void SpriteFrameCache::add(const std::string& name, RefPtr<SpriteFrame> frame) {
    // A null frame is ignored and leaves an existing entry in place; a real one replaces it.
    if (frame) frames_[name] = std::move(frame);
}

std::vector<RefPtr<SpriteFrame>> SpriteFrameCache::addStrip(const std::string& prefix, RefPtr<Texture> texture,
                                                            Size frameSize, int count) {
    std::vector<RefPtr<SpriteFrame>> out;
    if (!texture || frameSize.width <= 0 || frameSize.height <= 0) return out;
    // Rounds down to whole frames: 100 pixels at 32 each give 3 columns. The minimum of 1 keeps
    // the division below from hitting zero.
    int columns = std::max(1, int(float(texture->width()) / frameSize.width));
    for (int i = 0; i < count; ++i) {
        Rect r(float(i % columns) * frameSize.width, float(i / columns) * frameSize.height, frameSize.width,
               frameSize.height);
        // Stops at the first row that would pass the bottom edge, so the result can hold fewer
        // than count frames.
        if (r.maxY() > float(texture->height())) break;
        auto frame = SpriteFrame::create(texture, r);
        add(prefix + std::to_string(i + 1), frame);
        out.push_back(frame);
    }
    return out;
}

SpriteFrame* SpriteFrameCache::find(const std::string& name) const {
    auto it = frames_.find(name);
    // The caller gets a plain pointer and must take its own reference to outlive a removal.
    return it == frames_.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::remove(const std::string& name) { frames_.erase(name); }
void SpriteFrameCache::removeAll() { frames_.clear(); }

}  // namespace engine
