#include "promo/promo_page.h"

#include "audio/lumo_audio.h"
#include "core/global_var.h"
#include "core/lumo_res.h"
#include "engine/platform/director.h"
#include "engine/platform/main_thread_queue.h"
#include "engine/platform/message_box.h"
#include "engine/scene/color_layer.h"
#include "engine/scene/sprite.h"
#include "engine/ui/web_view.h"
#include "services/host_bridge.h"
#include "ui/grown_up_check.h"
#include "ui/lumo_gui.h"
#include "ui/screen_table.h"

using namespace engine;

namespace {
// Set by a page that rebuilds itself; the next page takes it and skips the check.
bool gCheckAlreadyPassed = false;

constexpr Color3B kLoaderTint{255, 102, 0};
}  // namespace

void PromoPage::buildPage(Vec2 at, Size size) {
    const Rect frame = frameRect();
    auto white = ColorLayer::create({255, 255, 255, 255}, frame.size);
    white->setPosition(frame.origin);
    addChild(white, -1);

    const Vec2 centre(frame.midX(), frame.midY());
    if (auto loader = LumoRes::createSprite("internal/Loader.png", true)) {
        loader->setColor(kLoaderTint);
        loader->setScale(0.75f);
        loader->setPosition(centre);
        loader->setName("loader");
        Sprite* l = loader.get();
        loader->schedule([l](float) { l->setRotation(l->rotation() + kLoaderDegrees); }, "turn",
                         static_cast<float>(kLoaderStep));
        _loader = l;
        addChild(loader, kLoaderZ);
    }

    auto view = WebView::create(HostBridge::get().createWebView());
    view->setContentSize(size);
    view->setAnchorPoint({0.5f, 0.5f});
    view->setPosition(at);
    view->setScalesPageToFit(true);
    view->setVisible(false);
    view->setName("webview");
    view->shouldStartLoading = [this](WebView&, const std::string& url) { return shouldStartLoading(url); };
    view->didFinishLoading = [this](WebView&, const std::string& url) { didFinishLoading(url); };
    view->didFailLoading = [this](WebView&, const std::string&) { connectionFailed(); };
    _webView = view.get();
    addChild(view);
}

void PromoPage::onEnter() {
    LumoScreen::onEnter();
    if (_asked) return;
    _asked = true;
    if (gCheckAlreadyPassed || GrownUpCheck::takeRecentPass()) {
        gCheckAlreadyPassed = false;
        startLoading();
    } else {
        askCheck();
    }
}

void PromoPage::askCheck() {
    // The check's dialog sits on this page, so it cannot hold the page (that would keep both alive for
    // good when the page leaves under the check); its action runs only while this page is the screen.
    PromoPage* self = this;
    GrownUpCheck::ask(this, [self] {
        if (LumoGUI::runningScreen() != self) return;
        if (self->isRunning() && !self->_leaving && !self->_checkPassed) self->startLoading();
    });
}

void PromoPage::startLoading() {
    _checkPassed = true;
    if (_webView) _webView->loadURL(pageAddress());
}

bool PromoPage::onTouchBegan(const Touch&) {
    if (!_checkPassed && !_leaving && !LumoGUI::anyDialogUp()) askCheck();
    return true;
}

void PromoPage::showLoading(bool loading) {
    _loading = loading;
    if (_loader) _loader->setVisible(loading);
    if (_webView) _webView->setVisible(!loading);
}

void PromoPage::connectionFailed() {
    showLoading(true);
    MessageBox::show(kFailedTitle, kFailedText);
}

bool PromoPage::backKeyAllowed() const { return !LumoGUI::anyDialogUp(); }

void PromoPage::leave() {
    if (_leaving) return;
    _leaving = true;
    LumoAudio::playEffect("sfx/touch");
    if (_webView) {
        // Leaving may be decided inside one of the web view's own callbacks: it is freed next frame.
        RefPtr<WebView> view(_webView);
        _webView->removeFromParent();
        _webView = nullptr;
        MainThreadQueue::get().post([view] {});
    }
    ScreenTable::go(returnsToMenu() ? "menu" : "settings", 0);
}

void PromoPage::rebuild(const std::string& screen) {
    if (_leaving) return;
    _leaving = true;
    gCheckAlreadyPassed = true;
    if (!ScreenTable::go(screen, 0)) gCheckAlreadyPassed = false;
}
