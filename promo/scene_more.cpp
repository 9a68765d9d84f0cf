#include "promo/scene_more.h"

#include "core/global_var.h"
#include "core/play_state.h"
#include "engine/platform/director.h"
#include "engine/ui/web_view.h"
#include "services/app_settings.h"
#include "ui/screen_table.h"

using namespace engine;

std::string SceneMore::address() {
    return AppSettings::get().moreAppsServerUrl +
           (PlayState::current().language == LANG_IN ? "/brand/semba?lang=id" : "/brand/semba?lang=en");
}

bool SceneMore::init() {
    if (!initScreen("v4_scn_more_apps")) return false;
    _leaving = false;
    _pageLoaded = false;
    const Rect frame = frameRect();
    buildPage({frame.midX(), frame.midY()}, frame.size);
    return true;
}

bool SceneMore::returnsToMenu() const { return PlayState::current().moreFromMenu; }

bool SceneMore::shouldStartLoading(const std::string& url) {
    if (url.find(AppSettings::get().pageExitMarker) != std::string::npos) {
        leave();
        return false;
    }
    if (_pageLoaded) {
        // A link on the loaded page: it opens outside, and the brand page is shown afresh.
        GlobalVar::jniShowUrl(url);
        _pageLoaded = false;
        rebuild("more");
        return true;
    }
    if (!AppSettings::get().isMakerPage(url)) {
        // The brand page, or a redirect while it loads, leads away from the maker: it is not shown.
        connectionFailed();
        return false;
    }
    showLoading(true);
    return true;
}

void SceneMore::didFinishLoading(const std::string& url) {
    if (url.find(AppSettings::get().pageExitMarker) != std::string::npos) {
        leave();
        return;
    }
    showLoading(false);
    _pageLoaded = true;
}

void SceneMore::onKeyReleased(KeyCode key) {
    if (key == KeyCode::Back && backKeyAllowed()) leave();
}

namespace {
const bool registered = ScreenTable::add("more", [] { return SceneMore::createScene(); });
}  // namespace
