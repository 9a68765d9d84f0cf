/*
 * Carries the host's pause, resume and picture-copy notifications to the frame loop, the audio
 * manager and the host bridge; both copy outcomes end in HostBridge::copyAnswered, but a success
 * also opens a message box while a failure is just logged.
 */
#include "app/creative_wrapper_listener.h"

#include "audio/lumo_audio.h"
#include "engine/base/log.h"
#include "engine/platform/director.h"
#include "engine/platform/message_box.h"
#include "services/host_bridge.h"

void CreativeWrapperListener::onAppPaused() {
    engine::Director::get().stopAnimation();
    LumoAudio::pauseAllEffects();
    // The check passes if either the background track or a dialog theme has an id.
    if (LumoAudio::isBackgroundMusicPlaying()) LumoAudio::pauseBackgroundMusic();
}

void CreativeWrapperListener::onAppResumed() {
    engine::Director::get().startAnimation();
    LumoAudio::resumeAllEffects();
    LumoAudio::resumeBackgroundMusic();
}

void CreativeWrapperListener::onCopyFileToSDSuccess(const std::string& text) {
    // The host's text is shown as data, never used as a format.
    engine::MessageBox::show("Screenshot Captured", text);
    HostBridge::get().copyAnswered(true, text);
}

void CreativeWrapperListener::onCopyFileToSDFailed(const std::string& reason) {
    engine::log("host", "the picture was not copied: %s", reason.c_str());
    HostBridge::get().copyAnswered(false, reason);
}
