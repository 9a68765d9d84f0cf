// First the presenter alone: a whole changed frame and half of one shown in windows from 720p to 4K.
// Then frame times as a child meets them, in a real window: the whole app from a fresh data directory on the
// shipped (encrypted, packed) asset tree, through the first start (splash with the archive's unpacking,
// opening, main menu), then through the screens' own buttons: the menu's song button and back, the
// menu's games button to the chooser, each of the chooser's games and the game's back button, the day
// care's tooth-brushing button, the results over a game and their home button, the chooser's close
// button, and a later start from the same directory; at 1664x768 and at 1280x720. Frames are paced
// at 60 per second of wall time, pictures are decoded on workers, sound is mixed by an output thread
// (SDL's dummy driver) and every frame is presented in an SDL window (under Xvfb: the bench starts
// one on a free display when DISPLAY is not set). The time measured is the frame's own work (input,
// logic, sound, drawing, present). Per part of the journey: median, 99th percentile, largest (and the
// scene it ran), frames over the 16.7 ms budget, and the reference: the same frames drawn by SDL2's
// software renderer (bench/sdl_reference.h), its 99th percentile and ours against it.
// Then a window-size table: the song and a coloring drag in windows from 720p to 4K (and 1664x768).
//   bench_frames [--quick] [--window-sizes] [--presenter] [--size WxH]
//   (a short stay on each screen; the presenter's and the window-size table; the presenter's only;
//   windows of that size only)
#include <SDL.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/app_delegate.h"
#include "bench/sdl_reference.h"
#include "core/play_state.h"
#include "engine/audio/audio_player.h"
#include "engine/input/event_dispatcher.h"
#include "engine/platform/director.h"
#include "engine/platform/file_service.h"
#include "engine/platform/key_value_store.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/render/window_presenter.h"
#include "engine/scene/scene.h"
#include "engine/testing/driver.h"
#include "ui/game_table.h"
#include "ui/lumo_gui.h"

namespace fs = std::filesystem;
using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double kBudgetMs = 1000.0 / 60.0;

struct Part {
    std::string name;
    std::vector<double> ms, referenceMs;
    std::vector<std::string> scenes;  // the scene running after each frame
};

std::string runningName() {
    Scene* s = Director::get().runningScene();
    return !s ? "" : s->isTransition() ? "fade" : s->name();
}

// An SDL window with the presenter the app uses.
class Window {
public:
    Window(Size size, WindowPresenter::Way way) {
        window_ = SDL_CreateWindow("bench", 0, 0, int(size.width), int(size.height), SDL_WINDOW_SHOWN);
        if (window_) presenter_ = WindowPresenter::create(window_, way);
    }
    ~Window() {
        presenter_.reset();
        if (window_) SDL_DestroyWindow(window_);
    }
    WindowPresenter* presenter() const { return presenter_.get(); }

private:
    SDL_Window* window_ = nullptr;
    std::unique_ptr<WindowPresenter> presenter_;
};

class Journey {
public:
    Journey(Size frame, const fs::path& data, const fs::path& assets,
            WindowPresenter::Way way = WindowPresenter::Way::WindowSurface)
        : frame_(frame), data_(data), assets_(assets), way_(way) {}

    // A start of the app on this data directory at `firstScreen`, until it runs `until`.
    void start(const std::string& label, const std::string& firstScreen = "splash", const std::string& until = "menu") {
        FileService::get().setSearchPaths({assets_.string()});
        driver_ = std::make_unique<Driver>();
        // Sound is mixed by the output's own thread at its own pace, as in a window.
        AudioPlayer::reset(AudioPlayer::Output::Device);
        FileService::get().setWritablePath(data_.string() + "/");
        KeyValueStore::reset((data_ / "settings.sqlite").string());
        window_ = std::make_unique<Window>(frame_, way_);
        auto& render = RenderSystem::install(frame_);
        render.setPresenter(window_->presenter());
        reference_ = std::make_unique<bench::SdlReference>(render.frame().width(), render.frame().height());
        TextureCache::get().setDecodeOnWorkers(true);
        AppDelegate::libraryInit();
        AppDelegate::setFirstScreen(firstScreen);
        next_ = Clock::now();
        measure(label, [&] { AppDelegate::instance()->applicationDidFinishLaunching(); });
        // As the window's loop does: the first frame waits for the first screen's pictures (a second at most).
        for (int i = 0; i < 1000 && TextureCache::get().decoding() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        next_ = Clock::now();
        for (int i = 0; i < 60 * 30 && runningName() != until; ++i) {
            // The opening waits for a tap somewhere: a child taps the middle after a second.
            if (runningName() == "opening" && i % 60 == 59) {
                Vec2 middle{Director::get().visibleSize().width * 0.5f, Director::get().visibleSize().height * 0.5f};
                measure(label, [&] { driver_->touchDown(middle); });
                measure(label, [&] { driver_->touchUp(middle); });
            }
            step(label);
        }
        if (runningName() != until) std::printf("  (%s did not reach %s)\n", label.c_str(), until.c_str());
    }
    void stop() {
        RenderSystem::uninstall();
        reference_.reset();
        window_.reset();
        TextureCache::get().setDecodeOnWorkers(false);
        TextureCache::get().removeAll();
        driver_.reset();
    }

    // Presses the node at `path` through the dispatcher (down, a frame, up, a frame) and runs the frames
    // until `to` runs (any other screen when "") and `seconds` more; all of them count as
    // "<from> -> <to>".
    bool press(const std::string& path, std::string to, double seconds = 1) {
        const std::string from = runningName();
        Node* node = find(path);
        if (!node || !node->isVisible()) {
            std::printf("  (no button %s on %s)\n", path.c_str(), runningName().c_str());
            return false;
        }
        const Vec2 at = Driver::centreOf(*node);
        std::string label = from + " -> " + (to.empty() ? "?" : to);
        measure(label, [&] {
            driver_->touchDown(at);
            driver_->step();
        });
        measure(label, [&] {
            driver_->touchUp(at);
            driver_->step();
        });
        if (to.empty()) {
            for (int i = 0; i < 600 && (runningName() == from || runningName() == "fade"); ++i) step(label);
            to = runningName();
            parts_.back().name = label = from + " -> " + to;
        }
        return arrive(label, to, seconds);
    }
    // The running screen's button that leads back (the coloring book's picture picker leads back to the
    // pictures).
    std::string backButton() const {
        for (const char* name : {"back", "close", "picker", "home"})
            if (Node* node = find(name); node && node->isVisible()) return name;
        return "back";
    }
    // The node named `path` on the open dialog, else on the running screen.
    Node* find(const std::string& path) const {
        Node* dialog = LumoGUI::openDialog();
        return dialog ? driver_->findByName(path, dialog) : driver_->find(path);
    }
    // Frames until `to` runs (10 s at most), then `seconds` more, as `label`.
    bool arrive(const std::string& label, const std::string& to, double seconds) {
        for (int i = 0; i < 600 && runningName() != to; ++i) step(label);
        if (runningName() != to) {
            std::printf("  (%s: %s runs instead)\n", label.c_str(), runningName().c_str());
            return false;
        }
        // The first second on the new screen counts as the way there; the rest as the stay on it.
        stay(label, std::min(seconds, 1.0));
        stay("on " + to, seconds - 1);
        return true;
    }
    void stay(const std::string& label, double seconds) {
        for (int i = 0, n = int(seconds * 60); i < n; ++i) step(label);
    }
    // The results dialog over the running game, as a game shows it when it is finished.
    void showResults(GameId game) {
        measure("game -> results", [&] {
            PlayState::current().result = {game, 3};
            LumoGUI::showDialog(LumoGUI::runningScreen(), "results");
            driver_->step();
        });
        stay("game -> results", 1.5);
    }
    // A finger drawing circles over the middle of the screen for `seconds`.
    void drag(const std::string& label, double seconds) {
        const Size v = Director::get().visibleSize();
        const Vec2 o = Director::get().visibleOrigin();
        auto at = [&](int i) {
            float t = float(i) * 0.05f;
            return Vec2{o.x + v.width * (0.5f + 0.2f * std::cos(t)), o.y + v.height * (0.5f + 0.2f * std::sin(t))};
        };
        measure(label, [&] { driver_->touchDown(at(0)); });
        for (int i = 1, n = int(seconds * 60); i < n; ++i)
            measure(label, [&] {
                driver_->touchMove(at(i));
                driver_->step();
            });
        measure(label, [&] { driver_->touchUp(at(0)); });
    }

    std::vector<Part>& parts() { return parts_; }

private:
    void step(const std::string& label) {
        measure(label, [&] { driver_->step(); });
    }
    template <class Work>
    void measure(const std::string& label, Work&& work) {
        std::this_thread::sleep_until(next_);
        next_ += std::chrono::microseconds(16667);
        if (Clock::now() > next_) next_ = Clock::now();  // a long frame does not make later ones hurry
        auto t0 = Clock::now();
        work();
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (parts_.empty() || parts_.back().name != label) parts_.push_back({label, {}, {}, {}});
        parts_.back().ms.push_back(ms);
        parts_.back().referenceMs.push_back(RenderSystem::get() ? reference_->draw(RenderSystem::get()->frameMemory())
                                                                : 0);
        parts_.back().scenes.push_back(runningName());
    }

    Size frame_;
    fs::path data_, assets_;
    WindowPresenter::Way way_;
    std::unique_ptr<Driver> driver_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<bench::SdlReference> reference_;
    Clock::time_point next_;
    std::vector<Part> parts_;
};

double percentile(std::vector<double> v, int p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, v.size() * size_t(p) / 100)];
}

size_t overBudget(const std::vector<double>& ms) {
    return size_t(std::count_if(ms.begin(), ms.end(), [](double v) { return v > kBudgetMs; }));
}

void printHeader(const std::string& title) {
    std::printf("\n%-34s frames median    p99    max >16.7 worst (frame scene) ref p99  ratio\n", title.c_str());
}

void print(const Part& part) {
    if (part.ms.empty()) return;
    const size_t worst = size_t(std::max_element(part.ms.begin(), part.ms.end()) - part.ms.begin());
    const double p99 = percentile(part.ms, 99), refP99 = percentile(part.referenceMs, 99);
    char ratio[16] = "-";
    if (refP99 > 0) std::snprintf(ratio, sizeof ratio, "%.2f", p99 / refP99);
    const std::string where =
        std::to_string(worst + 1) + " " + (worst < part.scenes.size() ? part.scenes[worst] : std::string());
    std::printf("  %-32s %6zu %6.2f %6.2f %6.2f %5zu %-18s %7.2f %6s\n", part.name.c_str(), part.ms.size(),
                percentile(part.ms, 50), p99, part.ms[worst], overBudget(part.ms), where.c_str(), refP99, ratio);
}

// The child's paths at one window size; answers the frames over budget.
size_t childsPaths(Size frame, const fs::path& assets, bool quick) {
    std::string tmpl = (fs::temp_directory_path() / "semba-frames-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return 1;
    fs::path data = tmpl;
    Journey journey(frame, data, assets);
    journey.start("first start");
    journey.stay("menu", 2);  // its entrance, until the buttons take a press
    if (journey.press("song", "song", quick ? 4 : 12)) journey.press("ButtonHome", "menu", 2);
    journey.press("game", "chooser", 1.5);
    for (int slot = 1; slot <= GameTable::kChooserSlots; ++slot) {
        const GameEntry* game = GameTable::atSlot(slot);
        if (!game || !journey.press("game" + std::to_string(slot), game->screen, quick ? 1.5 : 3)) continue;
        const std::string screen = game->screen;
        if (screen == "coloring_pick") journey.press("picture1", "coloring", quick ? 1.5 : 3);
        if (screen == "daycare" && journey.press("buttonTeeth", "toothbrush", quick ? 1.5 : 3))
            journey.press("back", "", 1.5);
        if (screen == "memory") {
            journey.showResults(game->id);
            journey.press("home", "menu", 1.5);
        }
        // Back (or close) until the chooser runs again.
        for (int i = 0; i < 4 && runningName() != "chooser"; ++i) {
            if (runningName() == "menu")
                journey.press("game", "chooser", 1.5);
            else if (!journey.press(journey.backButton(), "", 1.5))
                break;
        }
    }
    journey.press("close", "menu", 1);
    journey.stop();
    journey.start("later start");
    journey.stop();
    std::error_code ec;
    fs::remove_all(data, ec);

    printHeader("frames at " + std::to_string(int(frame.width)) + "x" + std::to_string(int(frame.height)) + " (ms)");
    Part all{"all", {}, {}, {}};
    for (auto& part : journey.parts()) {
        print(part);
        all.ms.insert(all.ms.end(), part.ms.begin(), part.ms.end());
        all.referenceMs.insert(all.referenceMs.end(), part.referenceMs.begin(), part.referenceMs.end());
        all.scenes.insert(all.scenes.end(), part.scenes.begin(), part.scenes.end());
    }
    print(all);
    return overBudget(all.ms);
}

// The song and a coloring drag, each started directly, in a window of `window` pixels, shown by the
// presenter's `way`.
void windowSizes(const std::vector<Size>& windows, const fs::path& plainAssets, bool quick, WindowPresenter::Way way) {
    printHeader(way == WindowPresenter::Way::Renderer ? "window size, SDL renderer (ms)" : "window size (ms)");
    for (Size window : windows) {
        std::string tmpl = (fs::temp_directory_path() / "semba-frames-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) return;
        fs::path data = tmpl;
        const std::string size = std::to_string(int(window.width)) + "x" + std::to_string(int(window.height));
        Journey journey(window, data, plainAssets, way);
        journey.start(size + " start", "song", "song");
        journey.stay(size + " song", quick ? 5 : 15);
        journey.stop();
        journey.start(size + " start", "coloring", "coloring");
        journey.stay(size + " start", 1.5);
        journey.drag(size + " coloring drag", quick ? 3 : 6);
        journey.stop();
        std::error_code ec;
        fs::remove_all(data, ec);
        for (auto& part : journey.parts())
            if (part.name.find(" start") == std::string::npos) print(part);
    }
}

// The presenter alone: a whole changed frame and half of one (its middle rows), shown again and again
// in a window of each size.
void presenterAlone(const std::vector<Size>& windows) {
    std::printf("\n%-34s whole   p10 median    p99   half   p10 median    p99\n", "presenter alone (ms)");
    for (Size size : windows) {
        Window window(size, WindowPresenter::Way::WindowSurface);
        if (!window.presenter()) return;
        RenderSystem::setDesignRule(AppDelegate::kDesignRule);
        auto& render = RenderSystem::install(size);
        FrameBuffer& frame = render.frame();
        for (int i = 0, n = frame.width() * frame.height(); i < n; ++i)
            frame.pixels()[i] = 0xff000000u | uint32_t(i * 2654435761u);
        window.presenter()->present(frame, render.view());
        auto times = [&](PixelRect changed) {
            std::vector<double> ms;
            for (int i = 0; i < 120; ++i) {
                auto t0 = Clock::now();
                window.presenter()->present(frame, render.view(), {changed});
                ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            }
            return ms;
        };
        const auto whole = times({0, 0, frame.width(), frame.height()});
        const auto half = times({0, frame.height() / 4, frame.width(), frame.height() * 3 / 4});
        std::printf("  %-32s %11.2f %6.2f %6.2f %11.2f %6.2f %6.2f\n",
                    (std::to_string(int(size.width)) + "x" + std::to_string(int(size.height))).c_str(),
                    percentile(whole, 10), percentile(whole, 50), percentile(whole, 99), percentile(half, 10),
                    percentile(half, 50), percentile(half, 99));
        RenderSystem::uninstall();
    }
}

// Starts Xvfb on a display it picks itself when there is no display (so that benches started together
// never share one); answers its process (0: none started).
pid_t startDisplay() {
    if (std::getenv("DISPLAY")) return 0;
    int fds[2];
    if (pipe(fds) != 0) return 0;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "3840x2160x24", "-nolisten", "tcp", nullptr);
        _exit(127);
    }
    close(fds[1]);
    // The server writes its display number once it takes connections.
    char number[16] = {};
    const ssize_t n = pid > 0 ? read(fds[0], number, sizeof number - 1) : -1;
    close(fds[0]);
    if (n <= 0) return pid > 0 ? pid : 0;
    ::setenv("DISPLAY", (":" + std::to_string(std::atoi(number))).c_str(), 1);
    return pid;
}

}  // namespace

int main(int argc, char** argv) {
    bool quick = false, windowsOnly = false, presenterOnly = false;
    Size only;
    for (int i = 1; i < argc; ++i) {
        quick = quick || std::strcmp(argv[i], "--quick") == 0;
        windowsOnly = windowsOnly || std::strcmp(argv[i], "--window-sizes") == 0;
        presenterOnly = presenterOnly || std::strcmp(argv[i], "--presenter") == 0;
        int w = 0, h = 0;
        if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc && std::sscanf(argv[++i], "%dx%d", &w, &h) == 2)
            only = Size{float(w), float(h)};
    }
    auto chosen = [&](std::vector<Size> sizes) {
        if (only.width > 0)
            sizes.erase(std::remove_if(sizes.begin(), sizes.end(), [&](Size s) { return !(s == only); }), sizes.end());
        return sizes;
    };
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);  // a real output thread, heard by nobody
    const pid_t xvfb = startDisplay();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bench_frames: no display (%s); run it under xvfb-run or with Xvfb installed\n",
                     SDL_GetError());
        return 2;
    }
    std::error_code ec;
    const fs::path build = fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path();
    const fs::path shipped = fs::weakly_canonical(build / "package" / "assets"),
                   plain = fs::weakly_canonical(build / "assets");
    const std::vector<Size> windows = chosen({{1280, 720}, {1664, 768}, {1920, 1080}, {2560, 1440}, {3840, 2160}});
    presenterAlone(windows);
    if (!windowsOnly && !presenterOnly) {
        size_t over = 0;
        for (Size frame : chosen({{1664, 768}, {1280, 720}})) over += childsPaths(frame, shipped, quick);
        std::printf("\nframes over 16.7 ms on the child's paths at both sizes: %zu (goal 0)\n", over);
    }
    if (!presenterOnly) {
        windowSizes(windows, plain, quick, WindowPresenter::Way::WindowSurface);
        windowSizes(windows, plain, quick, WindowPresenter::Way::Renderer);
    }
    SDL_Quit();
    if (xvfb > 0) {
        kill(xvfb, SIGTERM);
        waitpid(xvfb, nullptr, 0);
    }
    return 0;
}
