#include "engine/scene/transition.h"

#include "engine/action/actions.h"
#include "engine/input/event_dispatcher.h"
#include "engine/platform/director.h"
#include "engine/scene/color_layer.h"

namespace engine {

TransitionScene::TransitionScene(double duration, RefPtr<Scene> in)
    : in_(std::move(in)), out_(Director::get().runningScene()), duration_(duration < 0 ? 0 : duration) {}

void TransitionScene::onEnter() {
    Scene::onEnter();
    EventDispatcher& events = Director::get().eventDispatcher();
    touchesWereOn_ = events.isEnabled();
    events.setEnabled(false);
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
    Director::get().eventDispatcher().setEnabled(touchesWereOn_);
    in_->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    out_ = nullptr;  // the outgoing scene is done; the incoming one now runs on its own
}

TransitionFade::TransitionFade(double duration, RefPtr<Scene> in, Color3B color)
    : TransitionScene(duration, std::move(in)) {
    auto cover = ColorLayer::create({color.r, color.g, color.b, 0}, contentSize());
    cover_ = cover.get();
    addChild(cover);
}

void TransitionFade::onEnter() {
    TransitionScene::onEnter();
    double half = duration_ / 2;
    cover_->runAction(sequence({fadeIn(half), call([this] { showIn_ = true; }), fadeOut(half),
                                call([this] { finish(); })}));
}

void TransitionFade::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!isVisible()) return;
    if (Scene* shown = showIn_ ? in_.get() : out_.get()) shown->visit(renderer, parentTransform);
    Node::visit(renderer, parentTransform);
}

}  // namespace engine
