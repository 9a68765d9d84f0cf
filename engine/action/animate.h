// Frame animations: an Animation is a list of sprite frames shown for a fixed time each, a number of
// times over; the Animate action plays one on a Sprite.
//
// The action lasts frames x delay x loops seconds. At progress t it shows frame floor(t x frames x
// loops) mod frames (the last frame at the end). When restoreOriginalFrame is set, the sprite gets
// the frame it had before once the action stops or ends. On a target that is not a sprite it does
// nothing. Main thread only.
#pragma once

#include <vector>

#include "engine/action/action.h"
#include "engine/scene/sprite_frame.h"

namespace engine {

class Animation : public Ref {
public:
    Animation(std::vector<RefPtr<SpriteFrame>> frames, double delayPerFrame, unsigned loops = 1)
        : frames_(std::move(frames)), delay_(delayPerFrame), loops_(loops == 0 ? 1 : loops) {}
    static RefPtr<Animation> create(std::vector<RefPtr<SpriteFrame>> frames, double delayPerFrame, unsigned loops = 1) {
        return make<Animation>(std::move(frames), delayPerFrame, loops);
    }
    // Frames by name from the sprite frame cache; unknown names are skipped with a log line.
    static RefPtr<Animation> createFromFrameNames(const std::vector<std::string>& names, double delayPerFrame,
                                                  unsigned loops = 1);

    const std::vector<RefPtr<SpriteFrame>>& frames() const { return frames_; }
    double delayPerFrame() const { return delay_; }
    unsigned loops() const { return loops_; }
    double duration() const { return double(frames_.size()) * delay_ * loops_; }
    void setRestoreOriginalFrame(bool on) { restore_ = on; }
    bool restoresOriginalFrame() const { return restore_; }

private:
    std::vector<RefPtr<SpriteFrame>> frames_;
    double delay_;
    unsigned loops_;
    bool restore_ = false;
};

RefPtr<Action> animate(RefPtr<Animation> animation);

}  // namespace engine
