// The director: owns the running scene and drives one frame at a time.
//
// A frame (tick) runs, in order: the main-thread queue, the actions, the scheduler's updates and
// timers, the frame hooks (audio and other services that advance with the engine clock), a pending
// scene switch, then drawing through the draw function when one is set. Headless, the driver ticks
// exactly 1/60 s per frame; in a window the host passes the real elapsed time through frameStep(), which
// caps it, so one long frame (a stall) does not throw every animation far ahead. An audio device plays
// on through such a frame: whatever must keep pace with the music follows the music's position itself.
// Stopping the animation (going to the background) makes tick only run the main-thread queue until the
// animation is started again.
// The design size is what screens lay themselves out in; the visible size and origin are the part of
// it that the device shows (set by the view). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/math.h"
#include "engine/base/ref.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Scene;
class Scheduler;

class Director {
public:
    static Director& get();
    // Throws away the running scene, actions, timers and listeners: a fresh director (tests).
    static void reset();

    Scheduler& scheduler() { return *scheduler_; }
    ActionManager& actionManager() { return *actions_; }
    EventDispatcher& eventDispatcher() { return *dispatcher_; }

    void runWithScene(RefPtr<Scene> scene);
    // The switch happens at the end of the current (or next) frame's logic.
    void replaceScene(RefPtr<Scene> scene);
    Scene* runningScene() const { return running_.get(); }
    Scene* nextScene() const { return next_.get(); }

    // The most action time one frame advances in a window.
    static constexpr double kMaxFrameStep = 0.1;
    // The action time of a frame that took `elapsed` seconds of real time (0 for nonsense).
    static double frameStep(double elapsed);

    void tick(double dt);
    double animationInterval() const { return interval_; }
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // While paused, frames still draw but action time stands still.
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }
    // Asks the host to leave its main loop after this frame.
    void end() { ended_ = true; }
    bool hasEnded() const { return ended_; }

    Size winSize() const { return designSize_; }
    void setDesignSize(Size s) { designSize_ = s; }
    Size visibleSize() const { return visibleSize_; }
    Vec2 visibleOrigin() const { return visibleOrigin_; }
    void setVisibleArea(Vec2 origin, Size size) {
        visibleOrigin_ = origin;
        visibleSize_ = size;
    }

    // Reduced motion, the device's wish for calm screens: every action run from then on is calmed
    // (engine/action/action.h), particle emitters give fewer, slower sparkles that fade as they go
    // (engine/scene/particle_emitter.h) and a scene fade takes at least kReducedMotionFade. Off until
    // the app sets it; a fresh director has it off.
    static constexpr double kReducedMotionFade = 0.6;
    void setReducedMotion(bool on) { reducedMotion_ = on; }
    bool reducedMotion() const { return reducedMotion_; }

    double totalTime() const { return totalTime_; }
    uint64_t frameCount() const { return frames_; }

    using FrameHook = std::function<void(double dt)>;
    int addFrameHook(FrameHook hook);
    void removeFrameHook(int id);
    using DrawFunction = std::function<void(Scene& scene)>;
    void setDrawFunction(DrawFunction draw) { draw_ = std::move(draw); }

private:
    Director();
    ~Director();
    void switchScene();

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actions_;
    std::unique_ptr<EventDispatcher> dispatcher_;
    RefPtr<Scene> running_, next_;
    double interval_ = 1.0 / 60.0;
    bool animating_ = true, paused_ = false, ended_ = false, reducedMotion_ = false;
    Size designSize_{1024, 768};
    Size visibleSize_{1024, 768};
    Vec2 visibleOrigin_;
    double totalTime_ = 0;
    uint64_t frames_ = 0;
    std::vector<std::pair<int, FrameHook>> hooks_;
    int nextHook_ = 1;
    DrawFunction draw_;
    static Director* instance_;
};

}  // namespace engine
