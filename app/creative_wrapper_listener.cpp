/*
 * Halts the frame loop, effects and music when the host pauses, and starts them again on resume.
 * Music is paused only while LumoAudio holds a music id. Screenshot text goes to a message box.
 */
#include "app/creative_wrapper_listener.h"

#include "audio/lumo_audio.h"
#include "engine/platform/director.h"
#include "engine/platform/message_box.h"

void CreativeWrapperListener::onAppPaused() {
    engine::Director::get().stopAnimation();
    LumoAudio::pauseAllEffects();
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
}
