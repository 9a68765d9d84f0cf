// The application object: the one instance the engine drives.
//
// libraryInit() runs when the engine's host loads the app (it replaces any earlier instance).
// applicationDidFinishLaunching() runs the launch sequence: decrypting asset reading, frame interval, design
// resolution and the published visible size and side margin, the sound limit, the stored settings,
// the cross-promotion client, then the first screen. The background and foreground callbacks pause and resume the frame
// loop and the sound. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/render/view.h"

namespace engine {
class Scene;
}

class AppDelegate {
public:
    static void libraryInit();
    // nullptr before libraryInit.
    static AppDelegate* instance();
    // The first screen, a name from the screen table; "splash" unless a host picks another (--screen).
    static void setFirstScreen(const std::string& name);
    // The app's design-resolution rule: 1664 x 768 with fixed height, show-all when the frame is wider
    // than 13:6, so nothing wider than 1664 is ever visible.
    static constexpr engine::DesignRule kDesignRule{{1664, 768}, engine::ResolutionPolicy::FixedHeight, true};

    // The frame size used when the engine has no view yet (a headless run).
    static constexpr engine::Size kDefaultFrame{1664, 768};

    bool applicationDidFinishLaunching();
    // Before the process ends: the promotion client's timer thread and transfers stop (within a second).
    static void applicationWillTerminate();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
};
