// The application object: the one instance the engine drives.
//
// libraryInit() runs when the engine's host loads the app (it replaces any earlier instance).
// applicationDidFinishLaunching() runs the launch sequence: decrypting asset reading, frame interval, design
// resolution and the published visible size and side margin, the sound limit, the stored settings,
// then the first screen. The background and foreground callbacks pause and resume the frame loop and
// the sound. Main thread.
#pragma once

#include <functional>
#include <memory>

#include "engine/base/math.h"
#include "engine/base/ref.h"

namespace engine {
class Scene;
}

class AppDelegate {
public:
    using SceneFactory = std::function<engine::RefPtr<engine::Scene>()>;

    static void libraryInit();
    // nullptr before libraryInit.
    static AppDelegate* instance();
    // The first screen; the splash screen unless a host picks another (--screen).
    static void setFirstScene(SceneFactory factory);

    // The frame size used when the engine has no view yet (a headless run).
    static constexpr engine::Size kDefaultFrame{1664, 768};

    bool applicationDidFinishLaunching();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
};
