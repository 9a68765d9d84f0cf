// Sprite frames: a named rectangle of a texture (one frame of a strip or sheet, or a whole picture),
// and the frame cache that holds frames by name so animations and sprites can share them.
//
// Rectangles are in picture pixels with the origin at the picture's top-left corner. A frame holds
// its texture. Main thread only.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/render/texture.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    SpriteFrame(RefPtr<Texture> texture, Rect rect);
    // The whole picture.
    static RefPtr<SpriteFrame> create(RefPtr<Texture> texture);
    static RefPtr<SpriteFrame> create(RefPtr<Texture> texture, Rect rect);

    Texture* texture() const { return texture_.get(); }
    const Rect& rect() const { return rect_; }
    Size size() const { return rect_.size; }

private:
    RefPtr<Texture> texture_;
    Rect rect_;
};

class SpriteFrameCache {
public:
    static SpriteFrameCache& get();

    void add(const std::string& name, RefPtr<SpriteFrame> frame);
    // Cuts a strip into `count` frames of frameSize, left to right then top to bottom, named
    // "<prefix><index>" from 1 (e.g. "walk1", "walk2"); answers the frames in order.
    std::vector<RefPtr<SpriteFrame>> addStrip(const std::string& prefix, RefPtr<Texture> texture, Size frameSize,
                                              int count);
    // nullptr when no frame has that name.
    SpriteFrame* find(const std::string& name) const;
    void remove(const std::string& name);
    void removeAll();

private:
    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
};

}  // namespace engine
