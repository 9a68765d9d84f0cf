// The headless driver: runs the engine (the app or one screen) without a window, frame by frame.
//
// Each frame advances exactly 1/60 s of action time, so a run repeats frame for frame. Fingers and keys
// go through the real event dispatcher, at design coordinates. Nodes are found by tag, name or path:
// a path is names or "#tag" parts separated by '/', searched depth-first from the running scene
// (the first part may match at any depth, later parts are direct children). Creating a driver resets
// the director, puts a fresh headless audio player on the engine clock, seeds the shared random engine
// and captures the log. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/input/event_dispatcher.h"

namespace engine {

class Node;
class Scene;

class Driver {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    explicit Driver(uint32_t seed = 1);
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    void runScene(RefPtr<Scene> scene);
    Scene* scene() const;

    void step(int frames = 1);
    // One frame that took `seconds` of real time, as in a window: action time advances by the director's
    // frameStep() of it, while the sound plays on through all of it (an audio device keeps playing on
    // its own thread; the null backend is handed the part the frame's step leaves out before the frame).
    void stall(double seconds);
    // Steps the number of whole frames nearest to `seconds`.
    void runFor(double seconds);
    // Steps until the condition holds or `seconds` have passed; answers whether it held.
    template <class Pred>
    bool runUntil(Pred pred, double seconds) {
        for (int i = 0, n = framesFor(seconds); i < n; ++i) {
            if (pred()) return true;
            step();
        }
        return pred();
    }
    uint64_t frame() const;
    double time() const;

    void touchDown(Vec2 p, int id = 0);
    void touchMove(Vec2 p, int id = 0);
    void touchUp(Vec2 p, int id = 0);
    // Down, one frame, up, one frame.
    void tap(Vec2 p);
    // Taps the centre of the node at `path`; false when there is no such node.
    bool tapNode(const std::string& path);
    // Down at `from`, moves over `frames` frames, up at `to`.
    void drag(Vec2 from, Vec2 to, int frames = 10);
    void keyDown(KeyCode key);
    void keyUp(KeyCode key);
    void keyPress(KeyCode key);
    // Sends text as typed characters; '\b' sends the Backspace key.
    void typeText(const std::string& utf8);

    Node* find(const std::string& path) const;
    Node* findByTag(int tag, Node* root = nullptr) const;
    Node* findByName(const std::string& name, Node* root = nullptr) const;
    // The world-space centre of a node's content.
    static Vec2 centreOf(const Node& node);
    // The subtree as JSON: kind, position, anchor, size, scale, rotation, opacity, colour,
    // visibility, z-order, tag, name, running actions, children.
    std::string dump(const Node* node = nullptr) const;

    // Draws the running scene through the render system (installed for the current design size
    // when there is none) and saves the frame as a PNG; false (logged) when it cannot be written.
    [[nodiscard]] bool screenshot(const std::string& pngPath);

    std::vector<LogLine> logLines() const;
    bool logged(const std::string& text) const;

private:
    static int framesFor(double seconds);
};

}  // namespace engine
