// The native side the device's Java code talks to: the library's load hook, the four notifications
// the host's wrapper class declares, and the engine's own entry points (launch, frames) that the Java
// side of the engine drives. The launch uses the device's backends: the sound device (silence with a
// log line when none opens), and the host's link opener and notices through the engine's Java class. Notifications may
// arrive on any Java thread; they are posted to the engine's main thread and run at the start of its next frame.
#include <jni.h>

#include <string>

#include "app/app_delegate.h"
#include "app/creative_wrapper_listener.h"
#include "engine/audio/audio_player.h"
#include "engine/base/log.h"
#include "engine/platform/director.h"
#include "engine/platform/file_service.h"
#include "engine/platform/link_opener.h"
#include "engine/platform/main_thread_queue.h"
#include "engine/platform/message_box.h"
#include "engine/render/render_system.h"
#include "engine/scene/scene.h"
#include "host/jni/jni_host_bridge.h"

namespace {
JavaVM* gVm = nullptr;

std::string toNative(JNIEnv* env, jstring text) {
    std::string out;
    if (!text) return out;
    if (const char* chars = env->GetStringUTFChars(text, nullptr)) {
        out = chars;
        env->ReleaseStringUTFChars(text, chars);
    }
    return out;
}
}  // namespace

extern "C" {

JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    gVm = vm;
    HostBridge::install(std::make_unique<JniHostBridge>(vm));
    AppDelegate::libraryInit();
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL Java_com_rezizerodi_wrapper_CreativeWrapper_onAppPaused(JNIEnv*, jclass) {
    engine::MainThreadQueue::get().post([] { CreativeWrapperListener::onAppPaused(); });
}

JNIEXPORT void JNICALL Java_com_rezizerodi_wrapper_CreativeWrapper_onAppResumed(JNIEnv*, jclass) {
    engine::MainThreadQueue::get().post([] { CreativeWrapperListener::onAppResumed(); });
}

JNIEXPORT void JNICALL Java_com_rezizerodi_wrapper_CreativeWrapper_onCopyFileToSDSuccess(JNIEnv* env, jclass,
                                                                                         jstring text) {
    engine::MainThreadQueue::get().post(
        [message = toNative(env, text)] { CreativeWrapperListener::onCopyFileToSDSuccess(message); });
}

// Sent by a host that reports failed copies too; an older host only ever sends the success above.
JNIEXPORT void JNICALL Java_com_rezizerodi_wrapper_CreativeWrapper_onCopyFileToSDFailed(JNIEnv* env, jclass,
                                                                                        jstring reason) {
    engine::MainThreadQueue::get().post(
        [message = toNative(env, reason)] { CreativeWrapperListener::onCopyFileToSDFailed(message); });
}

// The engine's entry points: the surface is ready (frame size in pixels, where the app's files are and
// where it may write), and one frame is due.
JNIEXPORT jboolean JNICALL Java_com_semba_engine_Engine_launch(JNIEnv* env, jclass, jint width, jint height,
                                                               jstring assetDir, jstring dataDir) {
    const std::string assets = toNative(env, assetDir), data = toNative(env, dataDir);
    auto& files = engine::FileService::get();
    if (assets.empty() || data.empty() || !files.createDirectories(data)) {
        engine::log("jni", "launch needs an asset directory and a writable directory");
        return JNI_FALSE;
    }
    files.setSearchPaths({assets.back() == '/' ? assets : assets + "/"});
    files.setWritablePath(data);
    engine::AudioPlayer::reset(engine::AudioPlayer::Output::Auto);
    engine::LinkOpener::setHeadless(false);
    engine::MessageBox::setHeadless(false);
    JniHostBridge host(gVm);
    engine::LinkOpener::setHandler([host](const std::string& url) mutable { return host.openUrl(url); });
    engine::MessageBox::setHandler(
        [host](const engine::MessageBox::Message& m) mutable { host.showMessage(m.title, m.text); });
    engine::Director::get().addFrameHook([](double dt) { engine::AudioPlayer::get().update(dt); });
    engine::RenderSystem::install({static_cast<float>(width), static_cast<float>(height)});
    if (!AppDelegate::instance()) AppDelegate::libraryInit();
    return AppDelegate::instance()->applicationDidFinishLaunching() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_semba_engine_Engine_frame(JNIEnv*, jclass, jdouble dt) {
    engine::Director::get().tick(dt);
}

JNIEXPORT jlong JNICALL Java_com_semba_engine_Engine_frameCount(JNIEnv*, jclass) {
    return static_cast<jlong>(engine::Director::get().frameCount());
}

JNIEXPORT jstring JNICALL Java_com_semba_engine_Engine_sceneName(JNIEnv* env, jclass) {
    engine::Scene* scene = engine::Director::get().runningScene();
    return env->NewStringUTF(scene ? scene->name().c_str() : "");
}

}  // extern "C"
