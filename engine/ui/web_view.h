// The web view: a web page shown over a rectangle of the screen, by a browser the platform provides.
//
// WebView is a node: its content rectangle, converted to world (design) coordinates, is where the page
// appears, and the page is shown while the node and all its ancestors are visible and on stage. The
// page itself is drawn by a WebViewBackend, which the host supplies (a browser window laid over the
// app's window on the desktop, the phone's own web view there); the engine only tells the backend
// where to show what, and passes the backend's reports on to the callbacks:
//   - shouldStartLoading(url): asked before every navigation, the first load included; false refuses it;
//   - didFinishLoading(url) and didFailLoading(url) when a page has loaded or could not be loaded.
// Every call and every report happens on the main thread; a backend that works elsewhere posts its
// reports through the main-thread queue. Destroying the web view destroys its backend, after which no
// report arrives.
//
// NullWebViewBackend is the backend of runs without a screen: it draws nothing, keeps every address it
// was asked to load (NullWebViewBackend::loaded()), and "loads" a page by fetching it with the web
// client: a complete answer with a status below 300 is a finished load, anything else (a redirect
// included, which it does not follow as it cannot ask shouldStartLoading about it) a failed one. Its
// history follows the finished loads, so going back works as in a browser. navigateTo() plays a link
// the user followed on the page.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/scene/node.h"

namespace engine {

class WebClient;

class WebViewBackend {
public:
    // What the backend reports; set by the web view before anything is loaded.
    struct Listener {
        std::function<bool(const std::string& url)> shouldStartLoading;
        std::function<void(const std::string& url)> didFinishLoading;
        std::function<void(const std::string& url)> didFailLoading;
    };

    virtual ~WebViewBackend() = default;

    void setListener(Listener listener) { listener_ = std::move(listener); }

    virtual void loadURL(const std::string& url) = 0;
    virtual void reload() = 0;
    virtual bool canGoBack() const = 0;
    virtual void goBack() = 0;
    // Where the page is shown, in design coordinates (origin at the bottom left of the design area);
    // handed over every frame while the web view is on stage, so a backend can follow a window that
    // changed size.
    virtual void setFrame(Rect designRect) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual void setScalesPageToFit(bool on) = 0;

protected:
    // Report helpers for subclasses (main thread).
    bool askShouldStart(const std::string& url) const {
        return !listener_.shouldStartLoading || listener_.shouldStartLoading(url);
    }
    void reportFinished(const std::string& url) const {
        if (listener_.didFinishLoading) listener_.didFinishLoading(url);
    }
    void reportFailed(const std::string& url) const {
        if (listener_.didFailLoading) listener_.didFailLoading(url);
    }

private:
    Listener listener_;
};

class NullWebViewBackend : public WebViewBackend {
public:
    NullWebViewBackend();
    ~NullWebViewBackend() override;

    void loadURL(const std::string& url) override;
    void reload() override;
    bool canGoBack() const override { return history_.size() > 1; }
    void goBack() override;
    void setFrame(Rect designRect) override { frame_ = designRect; }
    void setVisible(bool visible) override { visible_ = visible; }
    void setScalesPageToFit(bool on) override { scalesPageToFit_ = on; }

    // A link on the shown page followed by the user: asks shouldStartLoading, then loads it if allowed.
    void navigateTo(const std::string& url);

    Rect frame() const { return frame_; }
    bool visible() const { return visible_; }
    bool scalesPageToFit() const { return scalesPageToFit_; }
    const std::vector<std::string>& history() const { return history_; }
    // Loads still waiting for their answer.
    size_t pending() const;

    // Addresses loaded by any null web view since the last clear, oldest first (main thread).
    static std::vector<std::string> loaded();
    static void clearLoaded();

private:
    void fetch(const std::string& url, bool addToHistory);

    std::unique_ptr<WebClient> client_;
    std::vector<std::string> history_;
    Rect frame_;
    bool visible_ = false;
    bool scalesPageToFit_ = false;
};

class WebView : public Node {
public:
    explicit WebView(std::unique_ptr<WebViewBackend> backend);
    ~WebView() override;
    // A web view on the given backend (a null backend when none is given).
    static RefPtr<WebView> create(std::unique_ptr<WebViewBackend> backend = nullptr);

    std::function<bool(WebView& view, const std::string& url)> shouldStartLoading;
    std::function<void(WebView& view, const std::string& url)> didFinishLoading;
    std::function<void(WebView& view, const std::string& url)> didFailLoading;

    void loadURL(const std::string& url);
    void reload();
    bool canGoBack() const;
    void goBack();
    void setScalesPageToFit(bool on);

    WebViewBackend* backend() const { return backend_.get(); }
    // The rectangle last handed to the backend, in design coordinates.
    Rect frameInWorld() const { return frame_; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    const char* kindName() const override { return "WebView"; }

private:
    // Hands the backend the node's current rectangle and visibility when they changed.
    void syncBackend();
    bool shownOnScreen() const;

    std::unique_ptr<WebViewBackend> backend_;
    Rect frame_;
    bool shown_ = false;
    bool synced_ = false;
};

}  // namespace engine
