/*
 * Ties a web page backend to a scene node, and supplies a backend that fetches pages through
 * WebClient. Calls on the node go straight to the backend, and its events return through a
 * listener that passes them to the owner's handlers. While the node is running, each update sends
 * the backend its frame and any change of visibility. The fetching backend keeps its own history
 * for reload and going back.
 */
#include "engine/ui/web_view.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/platform/web_client.h"

namespace engine {

namespace {
std::vector<std::string>& loadedAddresses() {
    // One list for all backends in the process; it grows until clearLoaded() empties it.
    static std::vector<std::string> addresses;
    return addresses;
}

WebClient::Options pageFetchOptions() {
    WebClient::Options o;
    o.connectTimeout = std::chrono::milliseconds(5000);
    o.totalTimeout = std::chrono::milliseconds(15000);
    o.maxBodyBytes = 4u << 20;
    // A redirect cannot be put to shouldStartLoading here, so it is not followed: it fails the load.
    o.followRedirects = false;
    return o;
}
}  // namespace

NullWebViewBackend::NullWebViewBackend() : client_(std::make_unique<WebClient>(pageFetchOptions())) {}
NullWebViewBackend::~NullWebViewBackend() = default;

void NullWebViewBackend::loadURL(const std::string& url) {
    // A refused address is not fetched, recorded or reported as failed.
    if (!askShouldStart(url)) return;
    fetch(url, true);
}

void NullWebViewBackend::navigateTo(const std::string& url) { loadURL(url); }

void NullWebViewBackend::reload() {
    // Fetches the last page that loaded, without asking shouldStartLoading and without a second
    // history entry.
    if (!history_.empty()) fetch(history_.back(), false);
}

void NullWebViewBackend::goBack() {
    if (!canGoBack()) return;
    // Drops the current page, so A, B, C becomes A, B and B is fetched. B is already in the
    // history, hence the false.
    history_.pop_back();
    fetch(history_.back(), false);
}

size_t NullWebViewBackend::pending() const { return client_->inFlight(); }

void NullWebViewBackend::fetch(const std::string& url, bool addToHistory) {
    // Recorded before the outcome is known, so failed loads, reloads and steps back are listed
    // too.
    loadedAddresses().push_back(url);
    client_->get(url, [this, url, addToHistory](const HttpResponse& r) {
        // With redirects not followed, a 302 arrives here as an answer and counts as a failure.
        if (r.succeeded && r.status < 300) {
            if (addToHistory) history_.push_back(url);
            reportFinished(url);
        } else {
            log("WebView", "%s could not be loaded: %s", url.c_str(),
                r.error.empty() ? ("HTTP status " + std::to_string(r.status)).c_str() : r.error.c_str());
            reportFailed(url);
        }
    });
}

std::vector<std::string> NullWebViewBackend::loaded() { return loadedAddresses(); }
void NullWebViewBackend::clearLoaded() { loadedAddresses().clear(); }

WebView::WebView(std::unique_ptr<WebViewBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<NullWebViewBackend>()) {
    WebViewBackend::Listener listener;
    // The handlers are looked up at each call, so the owner can set or replace them after
    // construction. With none set, loading is allowed.
    listener.shouldStartLoading = [this](const std::string& url) {
        return !shouldStartLoading || shouldStartLoading(*this, url);
    };
    listener.didFinishLoading = [this](const std::string& url) {
        if (didFinishLoading) didFinishLoading(*this, url);
    };
    listener.didFailLoading = [this](const std::string& url) {
        if (didFailLoading) didFailLoading(*this, url);
    };
    backend_->setListener(std::move(listener));
}

WebView::~WebView() = default;

RefPtr<WebView> WebView::create(std::unique_ptr<WebViewBackend> backend) { return make<WebView>(std::move(backend)); }

void WebView::loadURL(const std::string& url) { backend_->loadURL(url); }
void WebView::reload() { backend_->reload(); }
bool WebView::canGoBack() const { return backend_->canGoBack(); }
void WebView::goBack() { backend_->goBack(); }
void WebView::setScalesPageToFit(bool on) { backend_->setScalesPageToFit(on); }

void WebView::onEnter() {
    Node::onEnter();
    scheduleUpdate();
    syncBackend();
}

void WebView::onExit() {
    unscheduleUpdate();
    // Needed here because update() stops with the node, and nothing later would hide the page.
    if (shown_) backend_->setVisible(false);
    shown_ = false;
    Node::onExit();
}

void WebView::update(float) { syncBackend(); }

bool WebView::shownOnScreen() const {
    // The page is a native view that takes touches of its own, so it is shown only when the node could
    // take one: running, visible with its ancestors and not squashed flat.
    return isRunning() && isShownOnScreen() && worldToNodeTransform().has_value();
}

void WebView::syncBackend() {
    Size s = contentSize();
    // A mirrored node can swap the corners: (300, 200) and (100, 50) still give a frame at (100,
    // 50) of size 200 by 150.
    Vec2 a = convertToWorldSpace({0, 0}), b = convertToWorldSpace({s.width, s.height});
    Rect frame(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
    backend_->setFrame(frame);
    frame_ = frame;
    bool shown = shownOnScreen();
    // Sent only on a change, except the first time, when the backend has not been told anything
    // yet. The frame goes first, so a page appears in its current place.
    if (!synced_ || shown != shown_) backend_->setVisible(shown);
    shown_ = shown;
    synced_ = true;
}

}  // namespace engine
