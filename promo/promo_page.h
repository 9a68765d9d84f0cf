// What the more-apps page and the store page share: a web page of the maker shown inside the app over
// a white screen, with a spinning loader while it loads, the "Connection Failed" message box when it
// cannot be loaded (also when a page being loaded is sent away from the maker's pages, which the page
// refuses), and one way out (the first leave wins) to the main menu or the settings screen.
//
// A page is for grown-ups: it asks the grown-up check before it loads anything. Until the check is
// passed the page shows only its white screen and loader; the back key leaves, and a tap asks again.
// A page that rebuilds itself (a followed link, the store's reload button) does not ask again.
// The pages do not follow the screen lifecycle: no opening animation, and leaving replaces the scene
// at once, without a transition. Main thread.
#pragma once

#include <string>

#include "engine/base/ref.h"
#include "ui/lumo_screen.h"

namespace engine {
class Sprite;
class WebView;
}  // namespace engine

class PromoPage : public LumoScreen {
public:
    static constexpr double kLoaderStep = 0.075;
    static constexpr float kLoaderDegrees = 30;
    static constexpr int kLoaderZ = 10;
    static constexpr const char* kFailedTitle = "Connection Failed";
    static constexpr const char* kFailedText = "Could not connect to server.\nCheck your internet connection";

    void onEnter() override;
    bool onTouchBegan(const engine::Touch& touch) override;

    engine::Sprite* loader() const { return _loader; }
    engine::WebView* webView() const { return _webView; }
    bool pageLoaded() const { return _pageLoaded; }
    bool checkPassed() const { return _checkPassed; }
    bool isLeaving() const { return _leaving; }

    // Leaves once: "sfx/touch", the web view goes, and the scene is replaced by the main menu when
    // the return flag is set, otherwise by the settings screen.
    void leave();

protected:
    // The white screen, the loader at the centre of the visible area, and a hidden web view at `at`
    // of `size`, scaling pages to fit, with the page's callbacks.
    void buildPage(engine::Vec2 at, engine::Size size);
    void showLoading(bool loading);
    void connectionFailed();
    // Replaces the scene by a new page of the same screen, which does not ask the check again.
    void rebuild(const std::string& screen);
    bool backKeyAllowed() const;

    virtual std::string pageAddress() const = 0;
    virtual bool returnsToMenu() const = 0;
    virtual bool shouldStartLoading(const std::string& url) = 0;
    virtual void didFinishLoading(const std::string& url) = 0;

    engine::Sprite* _loader = nullptr;
    engine::WebView* _webView = nullptr;
    bool _pageLoaded = false;
    bool _loading = false;  // the loader is shown: a page is on its way, or failed
    bool _leaving = false;
    bool _checkPassed = false;

private:
    void askCheck();
    void startLoading();
    bool _asked = false;
};
