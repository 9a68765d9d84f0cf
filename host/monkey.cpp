#include "host/monkey.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <thread>
#if defined(__GLIBC__)
#include <malloc.h>  // mallinfo2
#endif

#include "app/app_delegate.h"
#include "core/global_var.h"
#include "engine/audio/audio_player.h"
#include "engine/input/event_dispatcher.h"
#include "engine/platform/director.h"
#include "engine/platform/file_service.h"
#include "engine/platform/http_transfer.h"
#include "engine/platform/key_value_store.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/testing/driver.h"
#include "engine/ui/button_menu.h"
#include "host/desktop_host_bridge.h"
#include "host/host_settings.h"
#include "ui/lumo_gui.h"
#include "ui/screen_table.h"

#if defined(__SANITIZE_ADDRESS__)
#define SEMBA_MONKEY_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SEMBA_MONKEY_ASAN 1
#endif
#endif
#ifdef SEMBA_MONKEY_ASAN
#include <sanitizer/common_interface_defs.h>
#endif

namespace fs = std::filesystem;
using engine::Director;
using engine::KeyCode;
using engine::Node;
using engine::Vec2;

namespace {

// What a crash report names: the seed and the event that was running.
char gCrashNote[160] = "monkey: no event yet\n";

void noteCrash() {
    ssize_t ignored = ::write(2, gCrashNote, std::strlen(gCrashNote));
    (void)ignored;
}

extern "C" void onFatalSignal(int sig) {
    noteCrash();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// What the app holds on the heap now (every arena, and the blocks mapped on their own).
long heldKb() {
#if defined(__GLIBC__)
    const struct mallinfo2 info = ::mallinfo2();
    return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
#else
    return residentKb();
#endif
}

// Every regular file below `root` with its size (to see what a run wrote).
std::map<std::string, uintmax_t> filesBelow(const fs::path& root) {
    std::map<std::string, uintmax_t> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code sizeError;
        if (it->is_regular_file(sizeError)) out[it->path().string()] = it->file_size(sizeError);
    }
    return out;
}

// How long this thread has been ready to run but waiting for a core, in ms (0 where the kernel does not
// say).
double runQueueWaitMs() {
    std::ifstream stat("/proc/thread-self/schedstat");
    unsigned long long running = 0, waiting = 0;
    if (!(stat >> running >> waiting)) return 0;
    return double(waiting) / 1e6;
}

bool shownOnStage(const Node* node) {
    for (const Node* n = node; n; n = n->parent())
        if (!n->isVisible() || n->opacity() == 0) return false;
    return true;
}

class Monkey {
public:
    Monkey(const MonkeyOptions& options, MonkeyResult& result)
        : options_(options), result_(result), random_(options.seed) {}

    void run();

private:
    enum class Kind {
        TapTarget,
        TapAnywhere,
        LongPress,
        Drag,
        DragTarget,
        TwoFingers,
        Back,
        OtherKey,
        Burst,
        Pause,
        Focus,
        Quit,
        Jump,
        Dialog
    };

    void launch(bool first);
    void perform(Kind kind, bool burst);
    void step(int frames = 1);
    Vec2 anywhere();
    Vec2 target();
    std::string screenLabel() const;
    void checkSettledMenu();
    void checkMemoryFlat(bool enforce);
    void fail(const std::string& what);
    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }

    const MonkeyOptions& options_;
    MonkeyResult& result_;
    std::mt19937 random_;
    std::unique_ptr<engine::Driver> driver_;
    std::string lastScreen_;
    bool menuBaselineTaken_ = false;
    size_t baseListeners_ = 0, baseNodes_ = 0;
    std::vector<std::pair<int, long>> menuHeld_;  // (event, kB on the heap) each time the menu settles
    const char* kindName_ = "";
};

void Monkey::launch(bool first) {
    // A fresh driver is a fresh director and sound player; the store and the data directory stay, so a
    // later launch is a second start.
    driver_.reset();
    engine::RenderSystem::uninstall();
    driver_ = std::make_unique<engine::Driver>(options_.seed);
    engine::RenderSystem::install(AppDelegate::kDefaultFrame);
    AppDelegate::libraryInit();
    AppDelegate::setFirstScreen("splash");
    if (!AppDelegate::instance()->applicationDidFinishLaunching()) fail("the app did not launch");
    if (!first) return;
    // The first start unpacks the sounds on a worker, which takes real time: it runs untouched until
    // the menu shows, so that the frames after it (and so the whole run) repeat exactly.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (screenLabel() != "menu" && std::chrono::steady_clock::now() < deadline && result_.ok()) {
        driver_->step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (screenLabel() != "menu") fail("the first start did not reach the menu");
}

void Monkey::step(int frames) {
    for (int i = 0; i < frames && result_.ok(); ++i) {
        auto t0 = std::chrono::steady_clock::now();
        const double waited0 = runQueueWaitMs();
        driver_->step();
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        // Time the thread spent ready but waiting for a core is the machine's load, not the app's stall.
        const double waited = runQueueWaitMs() - waited0;
        if (ms - waited > 1000)
            fail("a frame took " + std::to_string(int(ms)) + " ms of real time (" + std::to_string(int(waited)) +
                 " ms of it waiting for a core)");
    }
    checkSettledMenu();
}

Vec2 Monkey::anywhere() {
    const Director& d = Director::get();
    const Vec2 o = d.visibleOrigin();
    const engine::Size s = d.visibleSize();
    return {o.x + float(uniform(0, int(s.width))), o.y + float(uniform(0, int(s.height)))};
}

// The centre of a button or a named picture on the running screen, or anywhere when there is none.
Vec2 Monkey::target() {
    std::vector<const Node*> buttons, named;
    std::vector<const Node*> stack;
    if (engine::Scene* scene = driver_->scene()) stack.push_back(scene);
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        if (!n->isVisible()) continue;
        if (auto* item = dynamic_cast<const engine::MenuItem*>(n)) {
            if (item->isEnabled() && shownOnStage(item)) buttons.push_back(item);
        } else if (!n->name().empty() && shownOnStage(n)) {
            named.push_back(n);
        }
        for (const auto& child : n->children()) stack.push_back(child.get());
    }
    const bool pickButton = !buttons.empty() && (named.empty() || uniform(0, 2) > 0);
    const auto& from = pickButton ? buttons : named;
    if (from.empty()) return anywhere();
    Vec2 c = engine::Driver::centreOf(*from[size_t(uniform(0, int(from.size()) - 1))]);
    return {c.x + float(uniform(-12, 12)), c.y + float(uniform(-12, 12))};
}

std::string Monkey::screenLabel() const {
    if (LumoGUI::anyDialogUp()) return "dialog " + LumoGUI::shownDialog();
    engine::Scene* scene = Director::get().runningScene();
    if (!scene) return "(none)";
    return scene->name().empty() ? "(transition)" : scene->name();
}

// Each time the app arrives on the main menu with no dialog, it is left alone for three seconds;
// then the listeners and the live nodes must be back where the first such visit left them.
void Monkey::checkSettledMenu() {
    const std::string now = screenLabel();
    const bool arrived = now == "menu" && lastScreen_ != "menu";
    lastScreen_ = now;
    if (!arrived || !result_.ok()) return;
    driver_->runFor(3);
    if (screenLabel() != "menu") return;
    const size_t listeners = Director::get().eventDispatcher().listenerCount();
    const size_t nodes = Node::liveCount();
    // The figure is what the app holds on the heap, like with like at every visit: the bounded caches
    // (decoded sounds nothing plays, pictures no node shows) follow the last few screens, tens of MB
    // either way, so they are emptied first; and the workers finish the decoding under way (the menu's
    // music, its pictures), whose progress depends on their pace. Resident memory would also count
    // what the allocator keeps for later and the pages of mapped files.
    engine::AudioPlayer::get().uncacheAll();
    engine::TextureCache::get().removeUnused();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while ((engine::AudioPlayer::get().decoding() > 0 || engine::TextureCache::get().decoding() > 0) &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    menuHeld_.emplace_back(result_.events, heldKb());
    if (!menuBaselineTaken_) {
        menuBaselineTaken_ = true;
        baseListeners_ = listeners;
        baseNodes_ = nodes;
        return;
    }
    // The menu's own particles come and go; a leak grows with every visit.
    if (listeners > baseListeners_)
        fail("back on the menu with " + std::to_string(listeners) + " listeners, first visit " +
             std::to_string(baseListeners_));
    if (nodes > baseNodes_ + baseNodes_ / 10 + 16)
        fail("back on the menu with " + std::to_string(nodes) + " live nodes, first visit " +
             std::to_string(baseNodes_));
}

// The heap rises and falls with the screen showing (each brings its pictures and sheets), so like is
// compared with like: what the settled menu holds in the last quarter of the run against what it held
// in the second, once the caches have had the first quarter to fill. Medians, so that one visit that
// lands on a busy moment does not decide; a leak raises every later visit.
void Monkey::checkMemoryFlat(bool enforce) {
    const int n = options_.events;
    auto medianBetween = [&](int from, int to) -> long {
        std::vector<long> kb;
        for (const auto& [event, rss] : menuHeld_)
            if (event > from && event <= to) kb.push_back(rss);
        if (kb.size() < 3) return 0;
        std::nth_element(kb.begin(), kb.begin() + long(kb.size() / 2), kb.end());
        return kb[kb.size() / 2];
    };
    result_.menuRssEarlyKb = medianBetween(n / 4, n / 2);
    result_.menuRssLateKb = medianBetween(n - n / 4, n);
    if (enforce && result_.menuRssEarlyKb > 0 &&
        result_.menuRssLateKb > result_.menuRssEarlyKb + result_.menuRssEarlyKb / 10)
        fail("the heap grew: the settled menu held " + std::to_string(result_.menuRssEarlyKb) +
             " kB in the second quarter and " + std::to_string(result_.menuRssLateKb) + " kB in the last");
}

void Monkey::fail(const std::string& what) {
    result_.failures.push_back("seed " + std::to_string(options_.seed) + ", event " + std::to_string(result_.events) +
                               " (" + kindName_ + " on " + screenLabel() + "): " + what);
}

void Monkey::perform(Kind kind, bool burst) {
    // In a burst the events follow each other with no frame between them.
    auto frames = [&](int n) {
        if (!burst) step(n);
    };
    switch (kind) {
        case Kind::TapTarget:
        case Kind::TapAnywhere: {
            Vec2 p = kind == Kind::TapTarget ? target() : anywhere();
            driver_->touchDown(p);
            frames(1);
            driver_->touchUp(p);
            frames(uniform(1, 20));
            break;
        }
        case Kind::LongPress: {
            Vec2 p = target();
            driver_->touchDown(p);
            frames(uniform(30, 240));
            driver_->touchUp(p);
            frames(1);
            break;
        }
        case Kind::Drag:
        case Kind::DragTarget: {
            Vec2 from = kind == Kind::DragTarget ? target() : anywhere(), to = anywhere();
            const int n = uniform(2, 40);
            driver_->touchDown(from);
            for (int i = 1; i <= n; ++i) {
                driver_->touchMove(from + (to - from) * (float(i) / float(n)));
                frames(1);
            }
            driver_->touchUp(to);
            frames(1);
            break;
        }
        case Kind::TwoFingers: {
            Vec2 a = target(), b = anywhere();
            driver_->touchDown(a, 0);
            driver_->touchDown(b, 1);
            frames(uniform(1, 10));
            driver_->touchMove(b + Vec2(float(uniform(-80, 80)), float(uniform(-80, 80))), 1);
            frames(1);
            driver_->touchUp(a, 0);
            driver_->touchUp(b, 1);
            frames(1);
            break;
        }
        case Kind::Back:
            driver_->keyPress(KeyCode::Back);
            frames(uniform(1, 30));
            break;
        case Kind::OtherKey: {
            const KeyCode keys[] = {KeyCode::Enter, KeyCode::Space,     KeyCode::Left, KeyCode::Right, KeyCode::Up,
                                    KeyCode::Down,  KeyCode::Backspace, KeyCode::Tab,  KeyCode::Menu};
            driver_->keyPress(keys[uniform(0, int(std::size(keys)) - 1)]);
            frames(1);
            break;
        }
        case Kind::Pause: frames(uniform(30, 300)); break;
        case Kind::Focus:
            AppDelegate::instance()->applicationDidEnterBackground();
            frames(uniform(1, 60));
            AppDelegate::instance()->applicationWillEnterForeground();
            frames(1);
            break;
        case Kind::Quit:
            GlobalVar::jniExitApp();
            launch(false);
            frames(1);
            break;
        case Kind::Jump: {
            const auto names = ScreenTable::names();
            if (!names.empty()) ScreenTable::go(names[size_t(uniform(0, int(names.size()) - 1))], 0);
            frames(uniform(1, 60));
            break;
        }
        case Kind::Dialog: {
            const std::vector<std::string> ids = LumoGUI::dialogNames();
            engine::Layer* screen = LumoGUI::runningScreen();
            if (!ids.empty() && screen && !LumoGUI::anyDialogUp())
                LumoGUI::showDialog(screen, ids[size_t(uniform(0, int(ids.size()) - 1))]);
            frames(uniform(1, 30));
            break;
        }
        case Kind::Burst: break;
    }
}

void Monkey::run() {
    launch(true);
    // Weights: mostly taps and drags on what the screen shows, the rest now and then.
    struct Weighted {
        Kind kind;
        int weight;
        const char* name;
    };
    const Weighted table[] = {
        {Kind::TapTarget, 300, "tap on a target"},
        {Kind::TapAnywhere, 120, "tap"},
        {Kind::LongPress, 60, "long press"},
        {Kind::Drag, 80, "drag"},
        {Kind::DragTarget, 90, "drag from a target"},
        {Kind::TwoFingers, 50, "two fingers"},
        {Kind::Back, 60, "back"},
        {Kind::OtherKey, 20, "key"},
        {Kind::Burst, 40, "burst"},
        {Kind::Pause, 30, "pause"},
        {Kind::Focus, 12, "focus loss"},
        {Kind::Quit, 3, "quit and start again"},
        {Kind::Jump, 25, "jump to a screen"},
        {Kind::Dialog, 10, "show a dialog"},
    };
    int total = 0;
    for (const auto& w : table) total += w.weight;
    while (result_.events < options_.events && result_.ok()) {
        int pick = uniform(0, total - 1);
        const Weighted* chosen = &table[0];
        for (const auto& w : table) {
            if (pick < w.weight) {
                chosen = &w;
                break;
            }
            pick -= w.weight;
        }
        kindName_ = chosen->name;
        std::snprintf(gCrashNote, sizeof gCrashNote, "monkey: crashed at seed %u, event %d (%s)\n", options_.seed,
                      result_.events, kindName_);
        result_.eventsPerScreen[screenLabel()]++;
        if (options_.trace)
            std::fprintf(stderr, "monkey: event %d: %s on %s (scene %s), %zu live nodes\n", result_.events, kindName_,
                         screenLabel().c_str(), driver_->scene() ? driver_->scene()->name().c_str() : "-",
                         Node::liveCount());
        if (chosen->kind == Kind::Burst) {
            for (int i = 0, n = uniform(2, 8); i < n; ++i) perform(uniform(0, 1) ? Kind::TapTarget : Kind::Back, true);
            step(1);
        } else {
            perform(chosen->kind, false);
        }
        ++result_.events;
        const long rss = residentKb();
        result_.peakRssKb = std::max(result_.peakRssKb, rss);
        // A long run says how far it has got, so that one stopped early still tells something.
        if (result_.events % 5000 == 0 && result_.events < options_.events)
            std::fprintf(stderr, "monkey: seed %u: %d events, %ld kB resident, on %s\n", options_.seed, result_.events,
                         rss, screenLabel().c_str());
    }
#ifdef SEMBA_MONKEY_ASAN
    const bool checkMemory = false;  // the sanitizer's quarantine grows by design
#else
    const bool checkMemory = options_.checkMemory;
#endif
    checkMemoryFlat(checkMemory);
    driver_.reset();
    engine::RenderSystem::uninstall();
}

}  // namespace

MonkeyResult runMonkey(const MonkeyOptions& options) {
    MonkeyResult result;
    const auto started = std::chrono::steady_clock::now();
    const fs::path sandbox = options.sandbox, data = sandbox / "data";
    std::error_code ec;
    for (const char* sub : {"home", "tmp", "data"}) fs::create_directories(sandbox / sub, ec);
    const auto assetsBefore = filesBelow(options.assetDir);
    // The run's own home and temporary directory: anything written there is a file outside the data
    // directory.
    ::setenv("HOME", (sandbox / "home").c_str(), 1);
    ::setenv("TMPDIR", (sandbox / "tmp").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (sandbox / "home/.local/share").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (sandbox / "home/.config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (sandbox / "home/.cache").c_str(), 1);
    auto& files = engine::FileService::get();
    files.setSearchPaths({fs::weakly_canonical(options.assetDir).string() + "/"});
    files.setWritablePath(data.string());
    engine::KeyValueStore::reset();
    DesktopHostSettings host = desktopHostSettings("");
    host.offline = true;
    engine::http::setNetworkAvailable(false);  // offline means no network at all, as on the device
    host.picturesDir = (data / "Pictures").string();
    HostBridge::install(std::make_unique<DesktopHostBridge>(host));
#ifdef SEMBA_MONKEY_ASAN
    __sanitizer_set_death_callback(noteCrash);
#endif
    for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) std::signal(sig, onFatalSignal);

    Monkey(options, result).run();

    for (const auto& [path, size] : filesBelow(sandbox))
        if (path.rfind(data.string() + "/", 0) != 0)
            result.failures.push_back("wrote outside the data directory: " + path);
    const auto assetsAfter = filesBelow(options.assetDir);
    for (const auto& [path, size] : assetsAfter)
        if (!assetsBefore.count(path) || assetsBefore.at(path) != size)
            result.failures.push_back("the asset tree changed: " + path);
    for (const auto& [path, size] : assetsBefore)
        if (!assetsAfter.count(path)) result.failures.push_back("the asset tree lost " + path);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
}
