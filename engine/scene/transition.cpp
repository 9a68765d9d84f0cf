#include "engine/scene/transition.h"

#include <algorithm>
#include <chrono>

#include "engine/action/actions.h"
#include "engine/input/event_dispatcher.h"
#include "engine/platform/director.h"
#include "engine/render/texture.h"
#include "engine/scene/color_layer.h"

namespace engine {

TransitionScene::TransitionScene(double duration, RefPtr<Scene> in)
    : in_(std::move(in)), duration_(duration < 0 ? 0 : duration) {
    Scene* running = Director::get().runningScene();
    // A running transition is not taken as the outgoing scene; out_ then stays null.
    if (running && !running->isTransition()) out_ = running;
}

void TransitionScene::abandon() {
    if (abandoned_) return;
    // Set before the teardown so that a later onExit does not tell the incoming scene that its
    // transition finished.
    abandoned_ = true;
    // After finish the outgoing scene has already been exited and cleaned up, which must not
    // happen twice.
    if (out_ && !finished_) {
        out_->onExit();
        out_->cleanup();
    }
    out_ = nullptr;
    if (in_->isRunning()) in_->onExit();
    in_->cleanup();
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    // The flag pairs each hold with one release, even if onEnter or onExit is repeated.
    if (!holdingInput_) {
        Director::get().eventDispatcher().hold();
        holdingInput_ = true;
    }
    if (out_) out_->onExitTransitionDidStart();
    in_->onEnter();
}

void TransitionScene::finish() {
    if (finished_) return;
    finished_ = true;
    if (out_) {
        out_->onExit();
        out_->cleanup();
    }
    Director::get().replaceScene(in_);
}

void TransitionScene::onExit() {
    Scene::onExit();
    if (holdingInput_) {
        Director::get().eventDispatcher().release();
        holdingInput_ = false;
    }
    if (!abandoned_) in_->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    out_ = nullptr;  // the outgoing scene is done; the incoming one now runs on its own
}

TransitionFade::TransitionFade(double duration, RefPtr<Scene> in, Color3B color)
    : TransitionScene(Director::get().reducedMotion() ? std::max(duration, Director::kReducedMotionFade) : duration,
                      std::move(in)) {
    auto cover = ColorLayer::create({color.r, color.g, color.b, 0}, contentSize());
    cover_ = cover.get();
    addChild(cover);
}

void TransitionFade::onEnter() {
    TransitionScene::onEnter();
    double half = duration_ / 2;
    // A duration of 1 gives 0.5 s up and 0.5 s down; waiting for pictures comes on top. The swap
    // happens while the cover is opaque.
    cover_->runAction(
        sequence({fadeIn(half), call([this] { uncoverWhenReady(); }), fadeOut(half), call([this] { finish(); })}));
}

void TransitionFade::uncoverWhenReady() {
    // Pictures still being decoded on workers are awaited under the cover, frame by frame, so that
    // the first frame of the incoming scene never waits for them (headless, none ever are). The wait
    // is bounded: decodes of the screen left behind, or a screen that keeps loading, never hold the
    // cover up.
    if (TextureCache::get().decoding() == 0) {
        showIn_ = true;
        return;
    }
    cover_->pause();
    const auto since = std::chrono::steady_clock::now();
    schedule(
        [this, since](float) {
            if (TextureCache::get().decoding() > 0 &&
                std::chrono::steady_clock::now() - since < TextureCache::kMostWait)
                return;
            unschedule("uncover");
            showIn_ = true;
            cover_->resume();
        },
        "uncover");
}

void TransitionFade::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!isVisible()) return;
    // The chosen scene is drawn first so the cover, a child, lies over it. Without an outgoing
    // scene only the cover shows until the swap.
    if (Scene* shown = showIn_ ? in_.get() : out_.get()) shown->visit(renderer, parentTransform);
    Node::visit(renderer, parentTransform);
}

}  // namespace engine
