// The host application's notifications into the app: going to the background, coming back, and a
// captured picture copied to the device's picture storage. They act on the engine's frame loop, audio
// and message box, so they must run on the main thread: a host that delivers them on another thread
// posts them through the main-thread queue.
#pragma once

#include <string>

class CreativeWrapperListener {
public:
    static void onAppPaused();
    static void onAppResumed();
    static void onCopyFileToSDSuccess(const std::string& text);
};
