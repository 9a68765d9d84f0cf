/*
 * Moves a ProgressBar's percentage in a straight line between two values. Both factories build the
 * same action; the one without a fixed start reads the bar's percentage each time it starts. The
 * bar is held only between start and stop, and a null bar turns updates into no-ops.
 */
#include "engine/action/progress_actions.h"

#include <optional>

#include "engine/base/log.h"
#include "engine/scene/progress_bar.h"

namespace engine {
namespace {

class ProgressFromTo : public ActionInterval {
public:
    ProgressFromTo(double duration, std::optional<float> from, float to)
        : ActionInterval(duration), fixedFrom_(from), to_(to) {}

    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        bar_ = dynamic_cast<ProgressBar*>(target);
        if (!bar_) {
            log("Action", "progress action on a %s, not a progress bar", target ? target->kindName() : "null node");
            return;
        }
        // Nothing is written to the bar here; the first update does that.
        from_ = fixedFrom_ ? *fixedFrom_ : bar_->percentage();
    }
    void update(double t) override {
        if (t > 1 - kTimeEpsilon && t < 1 + kTimeEpsilon) t = 1;  // land exactly on the target
        // From 20 to 80, t = 0.5 sets 50. An eased t beyond 1 passes the target: 1.1 gives 86.
        if (bar_) bar_->setPercentage(static_cast<float>(from_ + (to_ - from_) * t));
    }
    void stop() override {
        bar_ = nullptr;
        ActionInterval::stop();
    }
    const char* kindName() const override { return fixedFrom_ ? "ProgressFromTo" : "ProgressTo"; }

private:
    std::optional<float> fixedFrom_;
    float to_;
    float from_ = 0;
    ProgressBar* bar_ = nullptr;
};

}  // namespace

RefPtr<Action> progressTo(double duration, float percent) {
    return make<ProgressFromTo>(duration, std::nullopt, percent);
}

RefPtr<Action> progressFromTo(double duration, float from, float to) {
    return make<ProgressFromTo>(duration, from, to);
}

}  // namespace engine
