// The application object: the one instance the engine drives.
//
// libraryInit() runs when the engine's host loads the app (it replaces any earlier instance).
// applicationDidFinishLaunching() runs the launch sequence: decrypting asset reading, frame interval, design
// resolution and the published visible size and side margin, the sound limit, the stored settings,
// the cross-promotion client, then the first screen and the play timer. The background and foreground callbacks pause
// and resume the frame loop and the sound. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "audio/lumo_audio.h"
#include "core/play_state.h"
#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/render/view.h"
#include "ui/lumo_gui.h"
#include "ui/play_timer.h"
#include "ui/stage.h"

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
    // The app's design-resolution rule, beside the stage it is made for (ui/stage.h).
    static constexpr engine::DesignRule kDesignRule = stage::kDesignRule;

    // The frame size used when the engine has no view yet (a headless run).
    static constexpr engine::Size kDefaultFrame{1664, 768};

    bool applicationDidFinishLaunching();
    // Before the process ends: today's play time is stored, the promotion client's timer thread and
    // transfers stop (within a second).
    static void applicationWillTerminate();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();

private:
    // What the screens share, the dialogs over them, the audio manager and the daily play timer, owned
    // by the app and current while it lives.
    PlayState play_;
    PlayState::Use usePlay_{play_};
    DialogStack dialogs_;
    DialogStack::Use useDialogs_{dialogs_};
    LumoAudio audio_;
    LumoAudio::Use useAudio_{audio_};
    PlayTimer timer_;
    PlayTimer::Use useTimer_{timer_};
};
