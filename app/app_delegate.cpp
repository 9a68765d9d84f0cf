#include "app/app_delegate.h"

#include "app/creative_wrapper_listener.h"
#include "audio/lumo_audio.h"
#include "config/settings.h"
#include "core/encrypt_manager.h"
#include "core/global_var.h"
#include "core/lumo_res.h"
#include "core/lumo_user_data.h"
#include "engine/base/log.h"
#include "engine/platform/app_identity.h"
#include "engine/platform/director.h"
#include "engine/render/render_system.h"
#include "engine/scene/scene.h"
#include "promo/dialog_exit_ads.h"
#include "promo/lumo_cross_ads.h"
#include "screens/scene_menu.h"
#include "services/feedback_service.h"
#include "services/host_bridge.h"
#include "services/lumo_analytics.h"
#include "ui/lumo_gui.h"
#include "ui/screen_table.h"

using engine::Director;
using engine::RenderSystem;
using engine::Size;

namespace {
std::unique_ptr<AppDelegate> gApp;
std::string gFirstScreen = "splash";

constexpr double kFrameInterval = 1.0 / 60.0;
constexpr int kMaxSoundStreams = 15;
}  // namespace

void AppDelegate::libraryInit() {
    engine::log("main", "library initialised");
    engine::setAppIdentity({std::string(semba::settings::kAppShortName), std::string(semba::settings::kAppVersion)});
    RenderSystem::setDesignRule(kDesignRule);
    gApp.reset();  // the earlier instance's state goes before the new one becomes current
    gApp = std::make_unique<AppDelegate>();
}

AppDelegate* AppDelegate::instance() { return gApp.get(); }

void AppDelegate::setFirstScreen(const std::string& name) { gFirstScreen = name; }

bool AppDelegate::applicationDidFinishLaunching() {
    // Nothing is read from the asset store before decryption is on.
    namespace settings = semba::settings;
    EncryptManager::getInstance().setEncryptEnabled(true, settings::kAssetKey, settings::kAssetIv,
                                                    static_cast<int>(settings::kAssetFlags));
    // A start in a process that ran the app before (the phone keeps it) has no dialog up.
    LumoGUI::resetState();
    Director& director = Director::get();
    RenderSystem* render = RenderSystem::get();
    if (!render) render = &RenderSystem::install(kDefaultFrame);
    director.setAnimationInterval(kFrameInterval);
    // The app's design-resolution rule, also applied whenever a window changes size; the frame buffer
    // follows the visible area.
    RenderSystem::setDesignRule(kDesignRule);
    Size visible = director.visibleSize();
    engine::log("main", "visible %.2f x %.2f, side margin %.2f", visible.width, visible.height, stage::offset().x);
    LumoAudio::setMaxStream(kMaxSoundStreams);
    LumoUserData::init();
    const std::string package = HostBridge::get().getPackageName();
    engine::log("main", "package %s", package.c_str());
    LumoCrossAds::initWithPackageName(package);
    // The menu asks whether the exit dialog with promotion can be shown; the menu does not know the
    // promotion, so start-up connects the two.
    SceneMenu::exitAdsLoaded = &LumoCrossAdsDialog::isExitAdsLoaded;
    // Feedback that could not be delivered on an earlier run gets its second try.
    FeedbackService::sendPending();
    // The local analytics file keeps only its last days (it would grow for ever).
    LumoAnalytics::keepRecentDays();
    // The splash screen loads the stored language; a start on another screen skips it, so load it here.
    if (gFirstScreen != "splash") GlobalVar::getLanguage();
    engine::RefPtr<engine::Scene> first = ScreenTable::create(gFirstScreen);
    if (!first && gFirstScreen != "splash") first = ScreenTable::create("splash");
    if (!first) {
        engine::log("main", "no first screen could be made");
        return false;
    }
    director.runWithScene(first);
    timer_.start();
    return true;
}

void AppDelegate::applicationWillTerminate() {
    if (gApp) gApp->timer_.save();
    LumoRes::stopUnpacking();  // before the services its worker uses go away
    LumoCrossAds::shutdown();
}

void AppDelegate::applicationDidEnterBackground() {
    CreativeWrapperListener::onAppPaused();
    Director::get().stopAnimation();
    timer_.save();
    LumoAudio::pauseAllEffects();
    LumoAudio::pauseBackgroundMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    CreativeWrapperListener::onAppResumed();
    Director::get().startAnimation();
    if (LumoAudio::isEffectEnabled()) LumoAudio::resumeAllEffects();
    if (LumoAudio::isMusicEnabled()) LumoAudio::resumeBackgroundMusic();
}
