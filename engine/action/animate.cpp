/*
 * Turns sprite frame names into an Animation and plays an Animation on a Sprite. The action takes
 * its length from the animation; each update maps progress to a frame index and touches the sprite
 * only when that index changes. Starting remembers the sprite and its frame, and stopping forgets
 * the sprite, so updates outside that span do nothing.
 */
#include "engine/action/animate.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/scene/sprite.h"

namespace engine {

RefPtr<Animation> Animation::createFromFrameNames(const std::vector<std::string>& names, double delayPerFrame,
                                                  unsigned loops) {
    std::vector<RefPtr<SpriteFrame>> frames;
    // A skipped name also shortens the animation: five names at 0.1 s with one missing play for
    // 0.4 s.
    for (const auto& n : names) {
        if (SpriteFrame* f = SpriteFrameCache::get().find(n))
            frames.emplace_back(f);
        else
            log("Animation", "missing frame %s", n.c_str());
    }
    return create(std::move(frames), delayPerFrame, loops);
}

namespace {

class Animate : public ActionInterval {
public:
    explicit Animate(RefPtr<Animation> a) : ActionInterval(a->duration()), animation_(std::move(a)) {}

    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        sprite_ = dynamic_cast<Sprite*>(target);
        original_ = sprite_ ? RefPtr<SpriteFrame>(sprite_->spriteFrame()) : nullptr;
        shown_ = -1;
    }
    void update(double t) override {
        const auto& frames = animation_->frames();
        if (!sprite_ || frames.empty()) return;
        const double total = double(frames.size()) * animation_->loops();
        // With 4 frames and 2 loops, t = 0.7 gives 5.6, so index 5 and frame 1; t = 1 gives 8 and
        // stays on frame 3 instead of wrapping to 0.
        long index = long(std::floor(t * total + kTimeEpsilon));
        index = index >= long(total) ? long(frames.size()) - 1 : index % long(frames.size());
        // An ease such as easeBackIn can pass a negative t.
        if (index < 0) index = 0;
        if (index != shown_) {
            sprite_->setSpriteFrame(frames[size_t(index)]);
            shown_ = index;
        }
        if (t >= 1 && animation_->restoresOriginalFrame() && original_) sprite_->setSpriteFrame(original_);
    }
    void stop() override {
        if (sprite_ && animation_->restoresOriginalFrame() && original_) sprite_->setSpriteFrame(original_);
        sprite_ = nullptr;
        ActionInterval::stop();
    }
    const char* kindName() const override { return "Animate"; }

private:
    RefPtr<Animation> animation_;
    Sprite* sprite_ = nullptr;
    RefPtr<SpriteFrame> original_;
    long shown_ = -1;
};

}  // namespace

RefPtr<Action> animate(RefPtr<Animation> animation) {
    if (!animation) return nullptr;
    return make<Animate>(std::move(animation));
}

}  // namespace engine
