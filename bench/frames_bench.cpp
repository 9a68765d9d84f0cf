// Frame times as a user meets them: the whole app, from a fresh data directory, through the first
// start (splash with unpacking, opening, main menu), the song, every other screen the screen table
// holds (reached from the menu and back, through the menu's fade) and a later start from the same
// directory, at 1664x768 and at 1280x720. As in a window, frames are paced at 60 per second of wall
// time, pictures are decoded on workers and sound is mixed by an output thread (SDL's dummy driver);
// the time measured is the frame's own work (logic, sound, drawing). Per part of the journey and over
// all of it: median, 99th percentile, largest (and which frame of the part it was), and the number of
// frames over the 16.7 ms budget.
//   bench_frames [--quick]   (--quick: a short stay on each screen)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/app_delegate.h"
#include "engine/audio/audio_player.h"
#include "engine/platform/director.h"
#include "engine/platform/file_service.h"
#include "engine/platform/key_value_store.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/scene/scene.h"
#include "engine/testing/driver.h"
#include "ui/screen_table.h"

namespace fs = std::filesystem;
using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double kBudgetMs = 1000.0 / 60.0;
constexpr double kMenuFade = 0.15;  // what the menu's buttons use

struct Part {
    std::string name;
    std::vector<double> ms;
    std::vector<std::string> scenes;  // the scene running after each frame
};

class Journey {
public:
    explicit Journey(Size frame, const fs::path& data) : frame_(frame), data_(data) {}

    // A start of the app on this data directory, until the main menu runs (or `seconds` pass).
    void start(const std::string& label) {
        driver_ = std::make_unique<Driver>();
        // Sound is mixed by the output's own thread at its own pace, as in a window (the headless
        // mixer instead waits for the decoder inside the frame, so that recordings repeat exactly).
        AudioPlayer::reset(AudioPlayer::Output::Device);
        FileService::get().setWritablePath(data_.string() + "/");
        KeyValueStore::reset((data_ / "settings.sqlite").string());
        RenderSystem::install(frame_);
        TextureCache::get().setDecodeOnWorkers(true);
        AppDelegate::libraryInit();
        AppDelegate::setFirstScreen("splash");
        next_ = Clock::now();
        measure(label, [&] { AppDelegate::instance()->applicationDidFinishLaunching(); });
        for (int i = 0; i < 60 * 30 && running() != "menu"; ++i) {
            // The opening waits for a tap somewhere: a child taps the middle after a second.
            if (running() == "opening" && i % 60 == 59)
                driver_->tap({Director::get().visibleSize().width * 0.5f, Director::get().visibleSize().height * 0.5f});
            step(label);
        }
        if (running() != "menu") std::printf("  (%s did not reach the menu by itself)\n", label.c_str());
    }
    void stop() {
        RenderSystem::uninstall();
        TextureCache::get().setDecodeOnWorkers(false);
        TextureCache::get().removeAll();
        driver_.reset();
    }

    // Goes to `screen` through the menu's fade and stays `seconds`.
    void visit(const std::string& screen, double seconds, const std::string& from) {
        const std::string label = from + " -> " + screen;
        measure(label, [&] { ScreenTable::go(screen, kMenuFade); });
        for (int i = 0; i < 30; ++i) step(label);  // the fade and the first frames of the screen
        for (int i = 0, n = int(seconds * 60); i < n; ++i) step(screen);
    }

    std::vector<Part>& parts() { return parts_; }

private:
    std::string running() const {
        Scene* s = Director::get().runningScene();
        return s ? s->name() : "";
    }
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
        if (parts_.empty() || parts_.back().name != label) parts_.push_back({label, {}, {}});
        parts_.back().ms.push_back(ms);
        Scene* s = Director::get().runningScene();
        parts_.back().scenes.push_back(!s ? "" : s->isTransition() ? "fade" : s->name());
    }

    Size frame_;
    fs::path data_;
    std::unique_ptr<Driver> driver_;
    Clock::time_point next_;
    std::vector<Part> parts_;
};

void print(const std::string& name, std::vector<double> ms, const std::vector<std::string>& scenes = {}) {
    if (ms.empty()) return;
    const size_t worst = size_t(std::max_element(ms.begin(), ms.end()) - ms.begin());
    const std::string worstScene = worst < scenes.size() ? scenes[worst] : "";
    std::sort(ms.begin(), ms.end());
    size_t over = size_t(std::count_if(ms.begin(), ms.end(), [](double v) { return v > kBudgetMs; }));
    std::printf("  %-28s %6zu %8.2f %8.2f %8.2f %6zu %6zu %s\n", name.c_str(), ms.size(), ms[ms.size() / 2],
                ms[std::min(ms.size() - 1, ms.size() * 99 / 100)], ms.back(), over, worst + 1, worstScene.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);  // a real output thread, heard by nobody
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    FileService::get().setSearchPaths({fs::weakly_canonical(exe.parent_path() / ".." / "assets").string()});
    size_t totalOver = 0;
    for (Size frame : {Size{1664, 768}, Size{1280, 720}}) {
        std::string tmpl = (fs::temp_directory_path() / "semba-frames-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) return 1;
        fs::path data = tmpl;
        Journey journey(frame, data);
        journey.start("first start");
        journey.visit("song", quick ? 4 : 12, "menu");
        journey.visit("menu", 2, "song");
        for (const std::string& screen : ScreenTable::names()) {
            if (screen == "splash" || screen == "opening" || screen == "menu" || screen == "song") continue;
            journey.visit(screen, quick ? 1 : 3, "menu");
            journey.visit("menu", 1, screen);
        }
        journey.stop();
        journey.start("later start");
        journey.stop();
        fs::remove_all(data, ec);

        std::printf("\nframes at %.0fx%.0f (ms)          frames   median      p99      max  >16.7  worst (scene)\n",
                    frame.width, frame.height);
        std::vector<double> all;
        for (auto& part : journey.parts()) {
            print(part.name, part.ms, part.scenes);
            all.insert(all.end(), part.ms.begin(), part.ms.end());
        }
        print("all", all);
        totalOver += size_t(std::count_if(all.begin(), all.end(), [](double v) { return v > kBudgetMs; }));
    }
    std::printf("\nframes over 16.7 ms in both journeys: %zu (goal 0)\n", totalOver);
    return 0;
}
