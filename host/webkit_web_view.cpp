/*
 * Drives the browser helper through two pipes. Calls from the app become text lines written by
 * send(), while a detached thread in readReports() splits the helper's output into lines and posts
 * each to the main thread, where onReport() acts on it. The thread shares only the Reader with
 * this object; the alive_ flag, read and written on the main thread, tells posted work whether the
 * object still exists.
 */
#include "host/webkit_web_view.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "engine/base/log.h"
#include "engine/input/event_dispatcher.h"
#include "engine/platform/director.h"
#include "engine/platform/main_thread_queue.h"
#include "engine/render/render_system.h"

extern char** environ;

namespace {
constexpr const char* kTag = "WebView";

bool printable(const std::string& text) {
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}
}  // namespace

WebKitWebView::WebKitWebView(const std::string& helperPath, unsigned long parentWindow) {
    // A helper that has ended must not take the app with it when a command is written to it.
    static const bool quietPipes = (::signal(SIGPIPE, SIG_IGN), true);
    (void)quietPipes;
    // Each pair is reading end first: commands go in at in[1] and leave at in[0], reports go in at
    // out[1] and leave at out[0]. The helper gets in[0] and out[1] as descriptors 0 and 1.
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0) return;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    const std::string parent = std::to_string(parentWindow);
    char* argv[] = {const_cast<char*>(helperPath.c_str()), const_cast<char*>("--parent"),
                    const_cast<char*>(parent.c_str()), nullptr};
    pid_t pid = -1;
    int rc = posix_spawn(&pid, helperPath.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    if (rc != 0) {
        engine::log(kTag, "cannot start %s", helperPath.c_str());
        ::close(in[1]);
        ::close(out[0]);
        return;
    }
    pid_ = pid;
    running_ = true;
    toHelper_ = in[1];
    // From here the reader thread owns this descriptor and closes it when its loop ends.
    reader_->fd = out[0];
    ::fcntl(toHelper_, F_SETFL, O_NONBLOCK);
    std::thread(readReports, reader_, this, alive_).detach();
}

WebKitWebView::~WebKitWebView() {
    *alive_ = false;
    // The thread notices within about 100 ms, the timeout of its poll. It may outlast this object,
    // which is why the flag lives in the shared Reader.
    reader_->stop = true;
    if (pid_ <= 0) return;  // never started: no reader runs
    // Must come before the close. The closed pipe is a second hint, as the helper also quits when
    // its input hangs up.
    send("quit");
    ::close(toHelper_);
    // Polls 100 times at 10 ms, about one second, before killing. The pid is captured by value
    // because the object is gone by then, and both ways out reap the process.
    std::thread([pid = pid_] {
        for (int i = 0; i < 100; ++i) {
            if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }).detach();
}

// Runs on its own thread and never touches view itself; it only passes the pointer on to tasks
// that check alive first, on the main thread.
void WebKitWebView::readReports(std::shared_ptr<Reader> reader, WebKitWebView* view, std::shared_ptr<bool> alive) {
    std::string pending;
    char buffer[4096];
    while (!reader->stop) {
        pollfd p{reader->fd, POLLIN, 0};
        int ready = ::poll(&p, 1, 100);
        if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
        if (ready < 0) break;
        ssize_t n = ::read(reader->fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        pending.append(buffer, static_cast<size_t>(n));
        // A read may end in mid-line or hold several lines. With "history 1\nfini" one line is
        // posted and "fini" stays in pending until the rest arrives.
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            std::string line = pending.substr(0, end);
            engine::MainThreadQueue::get().post([view, alive, line] {
                if (*alive) view->onReport(line);
            });
        }
        if (pending.size() > (1u << 20)) pending.clear();  // no line is that long
    }
    ::close(reader->fd);
    // A stop that was asked for is no failure, so nothing is reported for it.
    if (reader->stop) return;
    // The helper has ended by itself: the page is lost.
    engine::MainThreadQueue::get().post([view, alive] {
        if (!*alive) return;
        engine::log(kTag, "the browser helper has ended");
        view->running_ = false;
        view->reportFailed(view->lastUrl_);
    });
}

// The pipe is non-blocking, so when it is full the write fails and the command is dropped with a
// log line; the frame loop does not stall.
void WebKitWebView::send(const std::string& line) {
    if (toHelper_ < 0 || !running_) return;
    std::string text = line + "\n";
    if (::write(toHelper_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        engine::log(kTag, "the browser helper is not listening; \"%s\" dropped", line.substr(0, 40).c_str());
}

void WebKitWebView::onReport(const std::string& line) {
    const auto space = line.find(' ');
    // Splits at the first space only, so the rest may hold spaces. A line without one is all verb,
    // and unknown verbs such as "ready" are ignored.
    const std::string verb = line.substr(0, space), rest = space == std::string::npos ? "" : line.substr(space + 1);
    if (verb == "navigate") {
        const auto gap = rest.find(' ');
        const std::string id = rest.substr(0, gap), url = gap == std::string::npos ? "" : rest.substr(gap + 1);
        // The helper holds the navigation until it gets the answer with the same id, so a decide
        // line is sent for either outcome.
        const bool go = askShouldStart(url);
        if (go) lastUrl_ = url;
        send("decide " + id + (go ? " 1" : " 0"));
    } else if (verb == "finished") {
        reportFinished(rest);
    } else if (verb == "failed") {
        reportFailed(rest);
    } else if (verb == "history") {
        canGoBack_ = rest == "1";
    } else if (verb == "key" && rest == "back") {
        // Escape pressed while the page had the keyboard: the app's back key.
        auto& input = engine::Director::get().eventDispatcher();
        input.keyPressed(engine::KeyCode::Back);
        input.keyReleased(engine::KeyCode::Back);
    }
}

void WebKitWebView::loadURL(const std::string& url) {
    if (!printable(url)) {
        engine::log(kTag, "address with control characters refused");
        reportFailed(url);
        return;
    }
    // Kept even when the helper is not running; it is the address reported as failed if the helper
    // ends later.
    lastUrl_ = url;
    if (!running_) {
        reportFailed(url);
        return;
    }
    send("load " + url);
}

void WebKitWebView::reload() { send("reload"); }
void WebKitWebView::goBack() { send("back"); }

// Converts from design units with y upwards to window pixels with y downwards, hence the top edge
// comes from maxY. With scale 2, origin 0,0 and a viewport with minX 10 and maxY 600, a 30x50
// rectangle at 20,50 gives "frame 50 400 60 100".
void WebKitWebView::setFrame(engine::Rect r) {
    engine::RenderSystem* render = engine::RenderSystem::get();
    if (!render) return;
    const engine::View& view = render->view();
    const float s = view.scale() > 0 ? view.scale() : 1;
    const engine::Vec2 origin = view.visibleOrigin();
    const float left = (r.minX() - origin.x) * s + view.viewport().minX();
    const float top = view.viewport().maxY() - (r.maxY() - origin.y) * s;
    char frame[96];
    std::snprintf(frame, sizeof frame, "frame %d %d %d %d", static_cast<int>(std::lround(left)),
                  static_cast<int>(std::lround(top)), static_cast<int>(std::lround(r.size.width * s)),
                  static_cast<int>(std::lround(r.size.height * s)));
    // Repeated calls with an unchanged rectangle send nothing.
    if (frame == lastFrame_) return;
    lastFrame_ = frame;
    send(frame);
    if (scalesToFit_) send("zoom " + std::to_string(s));
}

void WebKitWebView::setVisible(bool visible) { send(visible ? "show" : "hide"); }

// Forgetting the last frame makes the next setFrame() send again even if nothing moved, and the
// zoom goes out with it.
void WebKitWebView::setScalesPageToFit(bool on) {
    scalesToFit_ = on;
    lastFrame_.clear();
}
