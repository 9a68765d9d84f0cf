// What every screen and dialog shares: the input-freeze flag, the closing target, the stage, the button
// menu, and the input listeners that call the screen's handlers.
//
// The stage (ui/stage.h): a screen layer stands at the side margin, so its children are placed in the
// 1024 x 768 stage coordinates of their tables, and what hugs the frame's edges is placed from
// leftEdge() and rightEdge(). Touches arrive in world coordinates; stagePoint() converts one.
//
// A screen is a layer in a scene of its own (tag 1, so the dialog manager finds it). Its own class
// keeps its steps in view: it calls initScreen() from its init, builds its nodes, calls enterStage()
// from onEnter to run playOpening 0.1 s later, and calls beginClosing() from playClosing before its
// own music decision and afterClosing. Touch-began answers false while frozen, so a frozen screen
// claims nothing. Main thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/input/event_dispatcher.h"
#include "engine/render/texture.h"
#include "engine/scene/scene.h"
#include "engine/ui/button_menu.h"

class LumoScreen : public engine::Layer {
public:
    static constexpr int kScreenTag = 1;
    static constexpr float kEnterStageDelay = 0.1f;

    // The factory pair: a new scene holding the screen layer under the screen tag; null when the
    // screen could not be made.
    template <class Screen>
    static engine::RefPtr<engine::Scene> createScene() {
        engine::RefPtr<Screen> screen = Screen::create();
        if (!screen) return nullptr;
        auto scene = engine::Scene::create();
        scene->addChild(screen, 0, kScreenTag);
        return scene;
    }
    // The screen factory: allocates the layer and runs its init; null when init fails.
    template <class Screen>
    static engine::RefPtr<Screen> createScreen() {
        auto screen = engine::make<Screen>();
        return screen->init() ? screen : nullptr;
    }

    bool isFrozen() const { return _freeze; }
    // The frame's edges and the whole visible frame, in stage coordinates.
    float leftEdge() const;
    float rightEdge() const;
    engine::Rect frameRect() const;
    // A point in world coordinates (a touch) in this screen's stage coordinates.
    engine::Vec2 stagePoint(engine::Vec2 world) const { return convertToNodeSpace(world); }
    engine::Vec2 stagePoint(const engine::Touch& touch) const { return convertToNodeSpace(touch.location); }
    void setFrozen(bool on) { _freeze = on; }
    int closingTarget() const { return _closingTarget; }
    engine::ButtonMenu* menu() const { return _menu.get(); }

    // Start and end the count of play time (countPlayAs).
    ~LumoScreen() override;
    void onEnter() override;
    void onExit() override;
    // The day's play time is up (ui/play_timer.h): the screen ends what the child is doing and calls
    // `done` once it has (at once, or later from its own actions); `done` then brings the goodbye. A
    // screen that leaves before calling it need not: the next screen is asked. Most screens simply go.
    virtual void endPlayGently(std::function<void()> done) { done(); }

    virtual bool onTouchBegan(const engine::Touch& touch) { return !_freeze; }
    virtual void onTouchMoved(const engine::Touch& touch) {}
    virtual void onTouchEnded(const engine::Touch& touch) {}
    virtual void onKeyPressed(engine::KeyCode key) {}
    virtual void onKeyReleased(engine::KeyCode key) {}

protected:
    // Logs the screen to analytics, registers the swallowing touch listener and the keyboard listener
    // (scene-graph priority for this layer), clears the flag and the target, stands the layer on the
    // stage and adds an empty button menu at (0, 0), z-order 1.
    bool initScreen(const std::string& analyticsName);
    // Makes a button from a picture (LumoRes::createButton), names it, places it and adds it to the
    // button menu; null when the picture is missing (the factory logs it).
    engine::Button* addButton(const std::string& picture, const std::string& name, engine::Vec2 at,
                              engine::MenuItem::Callback callback);
    // Runs `opening` after the entering-the-stage delay.
    void enterStage(std::function<void()> opening);
    // Loads pictures the screen will show only later (in its opening or its play) and keeps them for
    // the screen's life. Called from init, their decoding runs while the fade still covers the screen,
    // so their first frame never waits for it. Missing pictures are logged by the cache and skipped.
    void holdPictures(const std::vector<std::string>& paths);
    // Counts the screen's time on stage as play of `activity` (the song, a game) in the local play record
    // (services/lumo_analytics.h): written every kPlayRecordSeconds, so a killed app loses at most that
    // much, and when the screen leaves the stage. Action time is counted, which stands still while the
    // app is in the background.
    static constexpr double kPlayRecordSeconds = 60;
    void countPlayAs(std::string activity) { _activity = std::move(activity); }
    // The shared start of leaving: freeze, stop this layer's actions, stop all effects, clean up the
    // layer's timers.
    void beginClosing();

    bool _freeze = false;
    int _closingTarget = 0;
    engine::RefPtr<engine::ButtonMenu> _menu;
    std::vector<engine::RefPtr<engine::Texture>> _heldPictures;

private:
    void recordPlayTime();

    std::string _activity;
    double _unrecorded = 0;  // seconds on stage not yet in the play record
    int _playClock = -1;     // the director's frame hook that counts them, -1 none
};
