// The desktop's web view: a page shown by WebKitGTK in a helper process (semba-webview) whose window
// lies in the app's window, over the web view's rectangle.
//
// The helper is started when the web view is made and ended when it goes: it is asked to quit and, on a
// thread of its own so that the frame loop does not wait, killed if it has not gone within a second.
// Commands go to its standard input and its reports come back on its standard output, read by a thread
// that posts them to the main thread; every callback of the web view therefore runs on the main thread,
// and none arrives after destruction. Addresses are
// passed only when they hold no control characters. Escape pressed while the page has the keyboard
// comes back as the app's back key. If the helper cannot be started or ends by itself,
// the page counts as failed. Main thread.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <memory>
#include <string>

#include "engine/ui/web_view.h"

class WebKitWebView : public engine::WebViewBackend {
public:
    // helperPath: the semba-webview program; parentWindow: the X11 window the page appears in.
    WebKitWebView(const std::string& helperPath, unsigned long parentWindow);
    ~WebKitWebView() override;

    // Whether the helper process is running.
    bool started() const { return running_; }
    pid_t pid() const { return pid_; }

    void loadURL(const std::string& url) override;
    void reload() override;
    bool canGoBack() const override { return canGoBack_; }
    void goBack() override;
    void setFrame(engine::Rect designRect) override;
    void setVisible(bool visible) override;
    void setScalesPageToFit(bool on) override;

private:
    void send(const std::string& line);
    void onReport(const std::string& line);
    // What the report reader shares with this object; it outlives the object until the reader ends.
    struct Reader {
        int fd = -1;
        std::atomic<bool> stop{false};
    };
    static void readReports(std::shared_ptr<Reader> reader, WebKitWebView* view, std::shared_ptr<bool> alive);

    pid_t pid_ = -1;
    bool running_ = false;
    int toHelper_ = -1;
    std::shared_ptr<Reader> reader_ = std::make_shared<Reader>();
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // main thread only
    bool canGoBack_ = false;
    bool scalesToFit_ = false;
    std::string lastUrl_;
    std::string lastFrame_;
};
