// Transitions: scenes that show the change from the running scene to the next one.
//
// TransitionScene does the lifecycle hand-over the director leaves to transitions: when it enters,
// the outgoing scene is told its exit has started and the incoming scene enters; when it is done,
// the outgoing scene exits and is cleaned up and the incoming scene replaces the transition, which
// then tells it that its entrance has finished. The two scenes are drawn by the transition, not
// kept as children. Input is held while it runs (EventDispatcher::hold) and released when it leaves the stage.
// TransitionFade covers the outgoing scene with a colour over the first half of its time, then
// uncovers the incoming scene over the second half; between the two it stays covered while pictures
// loaded for the incoming scene are still being decoded on workers. Main thread only.
#pragma once

#include "engine/base/color.h"
#include "engine/scene/scene.h"

namespace engine {

class ColorLayer;

class TransitionScene : public Scene {
public:
    // The outgoing scene is the director's running scene at creation (none when that is itself a
    // transition: a fade started during a fade starts from the cover colour).
    TransitionScene(double duration, RefPtr<Scene> in);
    bool isTransition() const override { return true; }
    void onEnter() override;
    void onExit() override;
    void cleanup() override;

    Scene* inScene() const { return in_.get(); }
    // Whether the incoming scene is due to take over (the director hands it over).
    bool isFinished() const { return finished_; }
    // Called by the director when another scene replaces the transition instead: both scenes leave
    // the stage and are cleaned up, and nothing is handed over.
    void abandon();
    Scene* outScene() const { return out_.get(); }
    double duration() const { return duration_; }

protected:
    // Ends the transition: the incoming scene takes over at the end of this frame.
    void finish();

    RefPtr<Scene> in_, out_;
    double duration_;

private:
    bool holdingInput_ = false;
    bool finished_ = false;
    bool abandoned_ = false;
};

class TransitionFade : public TransitionScene {
public:
    TransitionFade(double duration, RefPtr<Scene> in, Color3B color);
    static RefPtr<TransitionFade> create(double duration, RefPtr<Scene> in, Color3B color = Color3B::black()) {
        return in ? make<TransitionFade>(duration, std::move(in), color) : nullptr;
    }
    void onEnter() override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;
    // Whether the incoming scene is the one shown under the colour (second half).
    bool showsIncoming() const { return showIn_; }
    const char* kindName() const override { return "TransitionFade"; }

private:
    void uncoverWhenReady();
    ColorLayer* cover_ = nullptr;
    bool showIn_ = false;
};

}  // namespace engine
