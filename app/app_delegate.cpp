#include "app/app_delegate.h"

#include "app/creative_wrapper_listener.h"
#include "audio/lumo_audio.h"
#include "config/settings.h"
#include "core/encrypt_manager.h"
#include "core/global_var.h"
#include "core/lumo_user_data.h"
#include "engine/base/log.h"
#include "engine/platform/director.h"
#include "engine/render/render_system.h"
#include "engine/scene/scene.h"
#include "screens/scene_splash.h"

using engine::Director;
using engine::RenderSystem;
using engine::Size;

namespace {
std::unique_ptr<AppDelegate> gApp;
AppDelegate::SceneFactory gFirstScene;

constexpr float kDesignHeight = 768;
constexpr double kFrameInterval = 1.0 / 60.0;
constexpr int kMaxSoundStreams = 15;
}  // namespace

void AppDelegate::libraryInit() {
    engine::log("main", "library initialised");
    gApp = std::make_unique<AppDelegate>();
}

AppDelegate* AppDelegate::instance() { return gApp.get(); }

void AppDelegate::setFirstScene(SceneFactory factory) { gFirstScene = std::move(factory); }

bool AppDelegate::applicationDidFinishLaunching() {
    // Nothing is read from the asset store before decryption is on.
    namespace settings = semba::settings;
    EncryptManager::getInstance().setEncryptEnabled(true, settings::kAssetKey, settings::kAssetIv,
                                                    static_cast<int>(settings::kAssetFlags));
    Director& director = Director::get();
    RenderSystem* render = RenderSystem::get();
    if (!render) render = &RenderSystem::install(kDefaultFrame);
    director.setAnimationInterval(kFrameInterval);
    // 1664 x 768 with the fixed height, show-all beyond 13:6 (the one rule, also applied when a
    // window changes size); the frame buffer follows the visible area.
    render->setFrameSize(render->view().frameSize());
    Size visible = director.visibleSize();
    GlobalVar::winSize = visible;
    GlobalVar::relativeSize = {(visible.width - 1024) * 0.5f, (visible.height - kDesignHeight) * 0.5f};
    engine::log("main", "visible %.2f x %.2f, side margin %.2f", visible.width, visible.height,
                GlobalVar::relativeSize.x);
    LumoAudio::setMaxStream(kMaxSoundStreams);
    LumoUserData::init();
    engine::log("main", "package %s", GlobalVar::jniGetPackageName().c_str());
    director.runWithScene(gFirstScene ? gFirstScene() : SceneSplash::createScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    CreativeWrapperListener::onAppPaused();
    Director::get().stopAnimation();
    LumoAudio::pauseAllEffects();
    LumoAudio::pauseBackgroundMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    CreativeWrapperListener::onAppResumed();
    Director::get().startAnimation();
    if (LumoAudio::isEffectEnabled()) LumoAudio::resumeAllEffects();
    if (LumoAudio::isMusicEnabled()) LumoAudio::resumeBackgroundMusic();
}
