/*
 * Shows the maker's store in a web view with a header picture and jelly-like close and reload
 * buttons. The web view asks shouldStartLoading about an address and reports to didFinishLoading;
 * between them they keep _pageLoaded and _loading, which tell a link tapped on a shown page from a
 * redirect during a load. _firstPageLoading tells the back key whether the first page has ever
 * arrived.
 */
#include "promo/scene_toko_lumo.h"

#include "core/global_var.h"
#include "core/lumo_res.h"
#include "core/play_state.h"
#include "engine/action/actions.h"
#include "engine/action/ease.h"
#include "engine/platform/director.h"
#include "engine/platform/web_client.h"
#include "engine/scene/sprite.h"
#include "engine/ui/web_view.h"
#include "services/app_settings.h"
#include "services/host_bridge.h"
#include "ui/screen_table.h"

using namespace engine;

namespace {
// Pops to full size, waits, wobbles three times, pops again, waits the other time, wobbles the other
// way round; forever.
RefPtr<Action> jellyLoop(double firstWait, double secondWait) {
    // The callers set the scale to 0, so the first pop is also how a button appears. One round
    // takes two pops of 0.5 s, six steps of 0.1 s and both waits: with 2.1 and 3.1 that is 6.8 s.
    auto pop = [] { return easeElasticOut(scaleTo(0.5, 1), 0.3); };
    return repeatForever(sequence({pop(), delay(firstWait), scaleTo(0.1, 1.1f, 0.9f), scaleTo(0.1, 0.9f, 1.1f),
                                   scaleTo(0.1, 1.1f, 0.9f), pop(), delay(secondWait), scaleTo(0.1, 0.9f, 1.1f),
                                   scaleTo(0.1, 1.1f, 0.9f), scaleTo(0.1, 0.9f, 1.1f)}));
}
}  // namespace

std::string SceneTokoLumo::address() {
    return AppSettings::get().storeServerUrl + "/" + WebClient::percentEncode(HostBridge::get().getPackageName()) +
           "/android" + (PlayState::current().language != LANG_IN ? "?lang=en" : "?lang=id");
}

// Only a failed initScreen fails the page; a header or button whose picture cannot be made is left
// out.
bool SceneTokoLumo::init() {
    if (!initScreen("scn_junior_store")) return false;
    _leaving = false;
    _pageLoaded = false;
    _firstPageLoading = true;
    buildPage({512, 321.5f}, {frameRect().size.width, kWebViewHeight});

    const char* header = PlayState::current().language != LANG_IN ? "internal/LumoStore/EN_HeaderStore.png"
                                                                  : "internal/LumoStore/ID_HeaderStore.png";
    if (auto sprite = LumoRes::createSprite(header, true)) {
        sprite->setPosition(512, 698);
        sprite->setName("header");
        addChild(sprite);
    }

    _menu->setLocalZOrder(kMenuZ);
    if (auto close = LumoRes::createButton(
            "internal/ButtonClose.png", [this](MenuItem& b) { ButtonCloseCallback(b); }, 0, true)) {
        close->setPosition(leftEdge() + 44, 726);
        close->setName("close");
        close->setScale(0);
        Button* c = close.get();
        // The loop never ends, so it is started as an action of its own after the delay. The raw
        // pointer avoids a button kept alive by its own action.
        close->runAction(sequence({delay(0.15), call([c] { c->runAction(jellyLoop(2.1, 3.1)); })}));
        _buttonClose = c;
        _menu->addChild(close);
    }
    if (auto reload = LumoRes::createButton(
            "internal/ButtonReload.png", [this](MenuItem& b) { ButtonReloadCallback(b); }, 0, true)) {
        reload->setPosition(rightEdge() - 44, 726);
        reload->setName("reload");
        reload->setScale(0);
        reload->runAction(jellyLoop(3.1, 2.1));
        _buttonReload = reload.get();
        _menu->addChild(reload);
    }
    return true;
}

bool SceneTokoLumo::returnsToMenu() const { return PlayState::current().storeFromMenu; }

// A tapped maker link sets _loading while _pageLoaded stays true. If that load is then redirected
// off the maker's pages, the first test fails and the redirect is refused instead of opened
// outside.
bool SceneTokoLumo::shouldStartLoading(const std::string& url) {
    const bool makerPage = AppSettings::get().isMakerPage(url);
    if (_pageLoaded && !_loading && !makerPage) {
        // A link on the shown page that leads away from the maker: it opens outside.
        GlobalVar::jniShowUrl(url);
        return false;
    }
    if (!makerPage) {
        // The first page, or a page being loaded, is sent elsewhere (a redirect): it is not shown.
        connectionFailed();
        return false;
    }
    showLoading(true);
    return true;
}

void SceneTokoLumo::didFinishLoading(const std::string&) {
    _firstPageLoading = false;
    showLoading(false);
    _pageLoaded = true;
}

void SceneTokoLumo::ButtonCloseCallback(MenuItem& button) {
    button.setEnabled(false);
    if (_webView) _webView->setVisible(false);
    leave();
}

// Once the check is passed, rebuild lets the new page skip it; before that, a plain screen change
// makes the new page ask.
void SceneTokoLumo::ButtonReloadCallback(MenuItem& button) {
    button.setEnabled(false);
    _pageLoaded = false;
    if (_checkPassed)
        rebuild("store");
    else
        ScreenTable::go("store", 0);
}

// Ignored while a dialog is up. A first page that is still loading or has failed is left at once;
// later the key steps back through the web history and leaves when there is none.
void SceneTokoLumo::onKeyReleased(KeyCode key) {
    if (key != KeyCode::Back || !backKeyAllowed()) return;
    if (_firstPageLoading)
        leave();
    else if (_webView && _webView->canGoBack())
        _webView->goBack();
    else
        leave();
}

namespace {
// The initialiser is run for its side effect: it registers the screen under the name that
// ButtonReloadCallback uses.
const bool registered = ScreenTable::add("store", [] { return SceneTokoLumo::createScene(); });
}  // namespace
