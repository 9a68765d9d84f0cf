// Shared helpers of every screen: the language (kept in the play state and the store) and its codes,
// layout helpers, random numbers, the saved picture's copy through the host bridge, links and leaving
// the app. The host's other services are called on the host bridge itself (services/host_bridge.h).
//
// No state of its own; main thread only.
#pragma once

#include <ctime>
#include <string>

#include "core/play_state.h"
#include "engine/base/math.h"
#include "services/host_bridge.h"

namespace engine {
class Button;
class Label;
class Node;
class Sprite;
}  // namespace engine

class GlobalVar {
public:
    // Language ("USER_LANG", "SET_LANG" in the store).
    static int getLanguage();
    // The code of a language id; -1 = the current (stored) language; unknown ids give "EN".
    static std::string getLanguageCode(int id = -1);
    static bool isEqualLanguageCode(const std::string& code);
    static void setLanguage(int id);
    static void initLanguage();

    // Layout.
    // Changes the anchor without moving what is drawn.
    static void setAnchor(engine::Node* node, engine::Vec2 anchor);
    static void addChildFromParent(engine::Node* child, engine::Node* parent, bool centred);
    static void addChildFromParent(engine::Node* child, engine::Node* parent, int zOrder);
    static void addChildFromParent(engine::Node* child, engine::Node* parent, float dx, float dy);
    // Puts a label (or a sprite) on each of the button's three images: the node itself on the normal
    // image, copies on the pressed and disabled ones, so it follows the button's look. Centred: each
    // keeps its place relative to the button's centre; otherwise it sits at the centre + (dx, dy).
    static void addChildNodeToButton(engine::Label* label, engine::Button* button, bool centred, float dx = 0,
                                     float dy = 0);
    static void addChildNodeToButton(engine::Sprite* sprite, engine::Button* button, bool centred, float dx = 0,
                                     float dy = 0);
    // Marks a link to outside content with the marker picture at the corner or edge the anchor names
    // (moved out by half its size when `outside`).
    static void addLabelAds(engine::Node* node, engine::Vec2 anchor, bool outside);
    // Stops a closing screen's actions and every scheduled callback, including its update.
    static void layerCleanup(engine::Node* layer);
    // Uniform integer from a to b, both included, from the engine's shared random engine.
    static int getRandom(int a, int b);

    // Asks the host to copy "<writable path>_tmpCaptured.png" under screenshotName(name, now); the host's
    // answer (copied or not, and its text) goes to `answer`.
    static void jniCopyScreenshot(const std::string& name, HostBridge::CopyAnswer answer = {});
    // "<name>-YYYYMMDD-hhmmss.png": fixed-width fields, so no two moments share a name and the names of
    // one picture kind sort by time.
    static std::string screenshotName(const std::string& name, const std::tm& local);
    // Not host calls: the link opener opens the address; the maker's social page; leaving the app.
    static void jniShowUrl(const std::string& url);
    static void jniShowFB();
    static void jniExitApp();
};
