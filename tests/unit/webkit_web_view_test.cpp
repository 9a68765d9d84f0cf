// The desktop web view's side of the browser helper's protocol, against a scripted stand-in of the
// helper: navigations wait for the app's decision, reports arrive on the main thread, a helper that
// ends by itself fails the page, and destroying the view (at once) ends even a helper that ignores "quit".
#include "host/webkit_web_view.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>

#include "engine/input/event_dispatcher.h"
#include "engine/platform/director.h"
#include "engine/testing/driver.h"
#include "tests/unit/test_support.h"

namespace {
using testing_support::drainUntil;

const std::string kHelper = std::string(SEMBA_FIXTURE_DIR) + "/fake_webview.sh";

struct Reports {
    std::vector<std::string> asked, finished, failed;
    bool allow = true;
    void listen(engine::WebViewBackend& view) {
        engine::WebViewBackend::Listener l;
        l.shouldStartLoading = [this](const std::string& url) {
            asked.push_back(url);
            return allow;
        };
        l.didFinishLoading = [this](const std::string& url) { finished.push_back(url); };
        l.didFailLoading = [this](const std::string& url) { failed.push_back(url); };
        view.setListener(std::move(l));
    }
};

TEST(WebKitWebView, NavigationsWaitForTheAppsDecisionAndReportOnTheMainThread) {
    WebKitWebView view(kHelper, 0);
    ASSERT_TRUE(view.started());
    Reports r;
    r.listen(view);
    view.loadURL("http://127.0.0.1/brand?lang=id");
    ASSERT_TRUE(drainUntil([&] { return !r.finished.empty(); }));
    EXPECT_EQ(r.asked, std::vector<std::string>{"http://127.0.0.1/brand?lang=id"});
    EXPECT_EQ(r.finished, std::vector<std::string>{"http://127.0.0.1/brand?lang=id"});
    EXPECT_TRUE(view.canGoBack());

    r.allow = false;
    view.loadURL("http://elsewhere.example/");
    ASSERT_TRUE(drainUntil([&] { return r.asked.size() == 2; }));
    drainUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(r.finished.size(), 1u);  // refused: nothing was loaded

    r.allow = true;
    view.loadURL("http://127.0.0.1/fail");
    ASSERT_TRUE(drainUntil([&] { return !r.failed.empty(); }));
    EXPECT_EQ(r.failed, std::vector<std::string>{"http://127.0.0.1/fail"});

    view.loadURL("http://127.0.0.1/x\ny");
    EXPECT_EQ(r.failed.back(), "http://127.0.0.1/x\ny");  // refused before it reaches the helper
    EXPECT_EQ(r.asked.size(), 3u);
}

TEST(WebKitWebView, EscapeInThePageIsTheAppsBackKey) {
    engine::Driver driver;
    std::vector<engine::KeyCode> released;
    auto keys = engine::KeyboardListener::create();
    keys->onReleased = [&](engine::KeyCode k) { released.push_back(k); };
    engine::Director::get().eventDispatcher().addListenerWithFixedPriority(keys, 1);
    WebKitWebView view(kHelper, 0);
    view.loadURL("http://127.0.0.1/escape");
    ASSERT_TRUE(drainUntil([&] { return !released.empty(); }));
    EXPECT_EQ(released, std::vector<engine::KeyCode>{engine::KeyCode::Back});
    engine::Director::get().eventDispatcher().removeListener(keys.get());
}

TEST(WebKitWebView, AHelperThatEndsFailsThePageAndDestructionEndsAStubbornOne) {
    {
        WebKitWebView view(kHelper, 0);
        Reports r;
        r.listen(view);
        view.loadURL("http://127.0.0.1/die");
        ASSERT_TRUE(drainUntil([&] { return !r.failed.empty(); }));
        EXPECT_EQ(r.failed, std::vector<std::string>{"http://127.0.0.1/die"});
        EXPECT_FALSE(view.started());
    }
    ::setenv("FAKE_WEBVIEW_STUBBORN", "1", 1);
    pid_t pid = -1;
    {
        WebKitWebView view(kHelper, 0);
        ::unsetenv("FAKE_WEBVIEW_STUBBORN");
        ASSERT_TRUE(view.started());
        pid = view.pid();
    }
    // Destruction does not wait for it; it is killed and reaped within about a second.
    EXPECT_TRUE(drainUntil([&] { return ::kill(pid, 0) != 0; }, std::chrono::seconds(3)));
}

}  // namespace
