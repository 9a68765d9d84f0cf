// The host application's notifications into the app: going to the background, coming back, and the
// outcome of a captured picture's copy to the device's picture storage. They act on the engine's frame
// loop, audio and message box, so they must run on the main thread: a host that delivers them on
// another thread posts them through the main-thread queue.
//
// A copy is answered by onCopyFileToSDSuccess (the host's text: where the picture went) or by
// onCopyFileToSDFailed (the host's text: why it is not there). A host that only knows the first still
// works: its successes are reported as before, and a copy it leaves unanswered counts as not saved
// once the capture stops waiting.
#pragma once

#include <string>

class CreativeWrapperListener {
public:
    static void onAppPaused();
    static void onAppResumed();
    static void onCopyFileToSDSuccess(const std::string& text);
    static void onCopyFileToSDFailed(const std::string& reason);
};
