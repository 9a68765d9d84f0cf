#include "engine/platform/director.h"

#include "engine/render/texture.h"
#include "engine/scene/transition.h"

#include <algorithm>
#include <cmath>

#include "engine/action/action_manager.h"
#include "engine/input/event_dispatcher.h"
#include "engine/platform/main_thread_queue.h"
#include "engine/platform/scheduler.h"
#include "engine/scene/scene.h"

namespace engine {

Director* Director::instance_ = nullptr;

Director& Director::get() {
    // Never destroyed: nodes released at exit still reach it.
    if (!instance_) instance_ = new Director();
    return *instance_;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actions_(std::make_unique<ActionManager>()),
      dispatcher_(std::make_unique<EventDispatcher>()) {}

Director::~Director() = default;

void Director::reset() {
    Director& d = get();
    RefPtr<Scene> running = std::move(d.running_), next = std::move(d.next_);
    // A fade's two scenes are not its children: they leave the stage through the fade.
    if (running && running->isTransition()) static_cast<TransitionScene&>(*running).abandon();
    if (running && running->isRunning()) {
        running->onExitTransitionDidStart();
        running->onExit();
    }
    if (running) running->cleanup();
    if (next) next->cleanup();
    running = nullptr;
    next = nullptr;
    d.actions_->removeAll();
    d.scheduler_->unscheduleAll();
    d.scheduler_->setTimeScale(1);
    d.dispatcher_->removeAllListeners();
    d.dispatcher_->setEnabled(true);
    d.dispatcher_->releaseAllHolds();
    d.hooks_.clear();
    d.draw_ = nullptr;
    d.interval_ = 1.0 / 60.0;
    d.animating_ = true;
    d.paused_ = false;
    d.ended_ = false;
    d.reducedMotion_ = false;
    d.designSize_ = d.visibleSize_ = {1024, 768};
    d.visibleOrigin_ = {};
    d.totalTime_ = 0;
    d.frames_ = 0;
}

void Director::runWithScene(RefPtr<Scene> scene) {
    if (running_) return replaceScene(std::move(scene));
    next_ = std::move(scene);
    switchScene();
}

namespace {

// Whether `scene` is `other` or a transition leading to it.
bool leadsTo(const Scene& scene, const Scene* other) {
    auto* transition = dynamic_cast<const TransitionScene*>(&scene);
    return &scene == other || (transition && transition->inScene() == other);
}

// A scene asked for and replaced before it ever ran (two changes in one frame) is let go: the actions
// it started while it was built would otherwise keep it, and its listeners, alive for good. One that is
// already on the stage (the incoming scene a finished fade hands over) is left to the fade.
void letGoOfPending(Scene& dropped, const Scene& coming) {
    if (dropped.isRunning()) return;
    Scene* in = dropped.isTransition() ? static_cast<TransitionScene&>(dropped).inScene() : nullptr;
    if (!leadsTo(coming, &dropped)) dropped.cleanup();
    if (in && !in->isRunning() && !leadsTo(coming, in)) in->cleanup();
}

}  // namespace

void Director::replaceScene(RefPtr<Scene> scene) {
    if (!scene) return;
    if (!running_) return runWithScene(std::move(scene));
    if (next_ && next_ != scene) letGoOfPending(*next_, *scene);
    next_ = std::move(scene);
}

void Director::switchScene() {
    RefPtr<Scene> previous = running_;
    auto* transition = dynamic_cast<TransitionScene*>(previous.get());
    // A transition that finished hands its incoming scene over, already on the stage. One replaced
    // before that (a second scene change during a fade) takes both its scenes off the stage first.
    const bool handOver = transition && transition->isFinished() && next_.get() == transition->inScene();
    if (transition && !handOver) transition->abandon();
    if (previous && (!next_->isTransition() || (transition && !handOver))) {
        previous->onExitTransitionDidStart();
        previous->onExit();
        previous->cleanup();
    }
    running_ = std::move(next_);
    if (!handOver) {
        running_->onEnter();
        running_->onEnterTransitionDidFinish();
    }
    // The scene that left (and its pictures) is gone once a plain scene runs.
    if (!running_->isTransition()) {
        previous = nullptr;
        TextureCache::get().removeUnused();
    }
}

double Director::frameStep(double elapsed) {
    return std::isfinite(elapsed) ? std::clamp(elapsed, 0.0, kMaxFrameStep) : 0.0;
}

void Director::tick(double dt) {
    // Work posted from other threads (the host's resume among it) still arrives while stopped.
    MainThreadQueue::get().drain();
    if (!animating_) return;
    double step = paused_ ? 0.0 : dt;
    actions_->update(step);
    scheduler_->update(step);
    auto hooks = hooks_;
    for (auto& [id, hook] : hooks) hook(step);
    if (next_) switchScene();
    if (draw_ && running_) draw_(*running_);
    totalTime_ += step;
    ++frames_;
}

int Director::addFrameHook(FrameHook hook) {
    int id = nextHook_++;
    hooks_.emplace_back(id, std::move(hook));
    return id;
}

void Director::removeFrameHook(int id) {
    std::erase_if(hooks_, [id](auto& h) { return h.first == id; });
}

}  // namespace engine
