// semba-webview: the desktop host's browser for in-app web pages, a helper process around WebKitGTK.
//
// The app starts it with the X11 window it should appear in (--parent XID) and talks to it in lines
// of text: commands on standard input, reports on standard output (host/webkit_web_view.h has the
// app's side). The page's window is an undecorated child of the app's window, moved and sized to the
// web view's rectangle. Every navigation of the page is put to the app first ("navigate ID URL"),
// and waits until the app answers "decide ID 1" (go) or "decide ID 0" (stay).
//
//   commands: load URL | reload | back | frame X Y W H | zoom Z | show | hide | decide ID 0|1 | quit
//   reports:  ready | navigate ID URL | finished URL | failed URL | history 0|1 | key back
// A load that ends without a page (refused, blocked or failed) never ends as "finished"; a finished one
// reports its "history" before "finished". Website data
// is kept in memory only. The Escape key pressed while the page has the keyboard is handed to the app as its back key.
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

struct Helper {
    GtkWidget* window = nullptr;
    WebKitWebView* view = nullptr;
    Window parent = 0;
    bool embedded = false;
    bool failedThisLoad = false;
    bool loadOpen = false;  // a load has started and has neither finished nor failed
    bool visible = false;
    int x = 0, y = 0, width = 1, height = 1;
    unsigned nextDecision = 1;
    std::map<unsigned, WebKitPolicyDecision*> pending;
    std::map<unsigned, std::string> newWindows;  // links meant for a new window, loaded here if allowed
};

Helper helper;
FILE* reports = stdout;

void report(const std::string& line) {
    std::string clean;
    for (char c : line) clean += (c == '\n' || c == '\r') ? ' ' : c;
    std::fprintf(reports, "%s\n", clean.c_str());
    std::fflush(reports);
}

// The report pipe is this process's alone: the browser's own processes must not hold it open.
void keepReportsPrivate() {
    int fd = ::fcntl(1, F_DUPFD_CLOEXEC, 3);
    int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (fd < 0 || quiet < 0) return;
    ::dup2(quiet, 1);
    ::close(quiet);
    if (FILE* f = ::fdopen(fd, "w")) reports = f;
}

const char* uri() {
    const char* u = webkit_web_view_get_uri(helper.view);
    return u ? u : "";
}

void reportHistory() { report(std::string("history ") + (webkit_web_view_can_go_back(helper.view) ? "1" : "0")); }

void place() {
    if (helper.embedded) {
        Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
        Window own = GDK_WINDOW_XID(gtk_widget_get_window(helper.window));
        XMoveResizeWindow(display, own, helper.x, helper.y, helper.width, helper.height);
        XFlush(display);
    } else {
        gtk_window_move(GTK_WINDOW(helper.window), helper.x, helper.y);
    }
    gtk_window_resize(GTK_WINDOW(helper.window), helper.width, helper.height);
}

void embed() {
    if (!helper.parent) return;
    gtk_widget_realize(helper.window);
    GdkWindow* own = gtk_widget_get_window(helper.window);
    if (!own || !GDK_IS_X11_WINDOW(own)) return;
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    XReparentWindow(display, GDK_WINDOW_XID(own), helper.parent, helper.x, helper.y);
    XFlush(display);
    helper.embedded = true;
}

void setVisible(bool on) {
    helper.visible = on;
    if (on) {
        gtk_widget_show_all(helper.window);
        if (helper.embedded) {
            Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
            XMapRaised(display, GDK_WINDOW_XID(gtk_widget_get_window(helper.window)));
            XFlush(display);
        }
        place();
    } else {
        gtk_widget_hide(helper.window);
    }
}

void decide(unsigned id, bool go) {
    if (auto w = helper.newWindows.find(id); w != helper.newWindows.end()) {
        if (go) webkit_web_view_load_uri(helper.view, w->second.c_str());
        helper.newWindows.erase(w);
        return;
    }
    auto it = helper.pending.find(id);
    if (it == helper.pending.end()) return;
    if (go)
        webkit_policy_decision_use(it->second);
    else
        webkit_policy_decision_ignore(it->second);
    g_object_unref(it->second);
    helper.pending.erase(it);
}

void command(const std::string& line) {
    auto space = line.find(' ');
    std::string verb = line.substr(0, space), rest = space == std::string::npos ? "" : line.substr(space + 1);
    if (verb == "load") {
        helper.failedThisLoad = false;
        webkit_web_view_load_uri(helper.view, rest.c_str());
    } else if (verb == "reload") {
        webkit_web_view_reload(helper.view);
    } else if (verb == "back") {
        if (webkit_web_view_can_go_back(helper.view)) webkit_web_view_go_back(helper.view);
    } else if (verb == "frame") {
        int x, y, w, h;
        if (std::sscanf(rest.c_str(), "%d %d %d %d", &x, &y, &w, &h) == 4 && w > 0 && h > 0) {
            helper.x = x, helper.y = y, helper.width = w, helper.height = h;
            place();
        }
    } else if (verb == "zoom") {
        double z = std::atof(rest.c_str());
        if (z > 0.1 && z < 10) webkit_web_view_set_zoom_level(helper.view, z);
    } else if (verb == "show") {
        setVisible(true);
    } else if (verb == "hide") {
        setVisible(false);
    } else if (verb == "decide") {
        unsigned id = 0;
        int go = 0;
        if (std::sscanf(rest.c_str(), "%u %d", &id, &go) == 2) decide(id, go != 0);
    } else if (verb == "quit") {
        gtk_main_quit();
    }
}

gboolean onInput(GIOChannel* channel, GIOCondition condition, gpointer) {
    if (condition & (G_IO_HUP | G_IO_ERR)) {
        gtk_main_quit();
        return FALSE;
    }
    gchar* line = nullptr;
    gsize length = 0;
    GIOStatus status = g_io_channel_read_line(channel, &line, &length, nullptr, nullptr);
    if (status == G_IO_STATUS_EOF || status == G_IO_STATUS_ERROR) {
        gtk_main_quit();
        return FALSE;
    }
    if (line) {
        std::string text(line, length);
        g_free(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        command(text);
    }
    return TRUE;
}

gboolean onKeyPress(GtkWidget*, GdkEventKey* event, gpointer) {
    if (event->keyval != GDK_KEY_Escape) return FALSE;
    report("key back");
    return TRUE;
}

gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* target = webkit_uri_request_get_uri(request);
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        // A link meant for a new window: the page stays one window; the app decides about the address.
        webkit_policy_decision_ignore(decision);
        unsigned id = helper.nextDecision++;
        helper.newWindows[id] = target ? target : "";
        report("navigate " + std::to_string(id) + " " + (target ? target : ""));
        return TRUE;
    }
    unsigned id = helper.nextDecision++;
    g_object_ref(decision);
    helper.pending[id] = decision;
    helper.failedThisLoad = false;
    report("navigate " + std::to_string(id) + " " + (target ? target : ""));
    return TRUE;
}

void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer) {
    if (event == WEBKIT_LOAD_STARTED) helper.loadOpen = true;
    if (event == WEBKIT_LOAD_COMMITTED) reportHistory();
    if (event == WEBKIT_LOAD_FINISHED) {
        // The history first: whoever is told that the page finished finds it already up to date.
        reportHistory();
        if (!helper.failedThisLoad) report(std::string("finished ") + uri());
        helper.loadOpen = false;
    }
}

gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* failingUri, GError* error, gpointer) {
    // A load given up for another one is no failure of the page (if none takes over, the page stops
    // loading and onLoadingStopped reports it).
    if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)) return TRUE;
    helper.failedThisLoad = true;  // what remains of the load is no finished page
    helper.loadOpen = false;
    // A load the app refused (a redirect it said no to) is reported by the app itself.
    if (g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE))
        return TRUE;
    report(std::string("failed ") + (failingUri ? failingUri : ""));
    return TRUE;
}

// A load that stops without finishing or failing (WebKit drops a redirect to a local file silently)
// is a failed one. Looked at once the loop is idle, after the load's own signals.
gboolean checkStoppedLoad(gpointer) {
    if (helper.loadOpen && !webkit_web_view_is_loading(helper.view)) {
        helper.loadOpen = false;
        helper.failedThisLoad = true;
        report(std::string("failed ") + uri());
    }
    return G_SOURCE_REMOVE;
}

void onLoadingStopped(GObject*, GParamSpec*, gpointer) {
    if (!webkit_web_view_is_loading(helper.view)) g_idle_add(checkStoppedLoad, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    keepReportsPrivate();
    gdk_set_allowed_backends("x11");
    if (!gtk_init_check(&argc, &argv)) {
        report("failed no display");
        return 1;
    }
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--parent") == 0) helper.parent = std::strtoul(argv[i + 1], nullptr, 0);

    helper.window = gtk_window_new(GTK_WINDOW_POPUP);
    gtk_window_set_decorated(GTK_WINDOW(helper.window), FALSE);
    gtk_window_set_default_size(GTK_WINDOW(helper.window), 1, 1);
    // Website data (cookies, local storage, IndexedDB, caches, HSTS) lives in memory only and goes with
    // the process: nothing a page stores outlives the run.
    WebKitWebContext* context = webkit_web_context_new_ephemeral();
    helper.view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(context));
    g_object_unref(context);
    WebKitSettings* settings = webkit_web_view_get_settings(helper.view);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    gtk_container_add(GTK_CONTAINER(helper.window), GTK_WIDGET(helper.view));
    g_signal_connect(helper.view, "decide-policy", G_CALLBACK(onDecidePolicy), nullptr);
    g_signal_connect(helper.window, "key-press-event", G_CALLBACK(onKeyPress), nullptr);
    g_signal_connect(helper.view, "load-changed", G_CALLBACK(onLoadChanged), nullptr);
    g_signal_connect(helper.view, "load-failed", G_CALLBACK(onLoadFailed), nullptr);
    g_signal_connect(helper.view, "notify::is-loading", G_CALLBACK(onLoadingStopped), nullptr);
    embed();

    GIOChannel* in = g_io_channel_unix_new(0);
    g_io_add_watch(in, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), onInput, nullptr);
    report("ready");
    gtk_main();
    for (auto& [id, decision] : helper.pending) g_object_unref(decision);
    return 0;
}
