// Frame times of the drawing games at 1664 x 768 on two compositing threads, headless, with their real
// pictures: in the coloring book a fast crayon drag (1 000 dots per second: 16.7 units of finger travel
// per frame, one dot per unit) and a tap-to-fill every sixth frame in paint mode (a new shape each
// time); in the sticker book a sticker dragged round a board holding 50 stickers over a painted sheet;
// each against the same frames drawn again by SDL2's software renderer (its drawing alone,
// bench/sdl_reference.h). Median and 99th percentile per frame are printed with the ratios. Then the capture: the frame
// that draws the screen into a picture and writes the PNG, and the time from the camera press until the file is on
// disk.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "bench/bench_files.h"
#include "bench/sdl_reference.h"
#include "core/play_state.h"
#include "engine/platform/file_service.h"
#include "engine/platform/key_value_store.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/testing/driver.h"
#include "engine/ui/button_menu.h"
#include "engine/ui/table_view.h"
#include "games/coloring/scene_game_coloring_book.h"
#include "tests/unit/temp_dir.h"
#include "ui/lumo_gui.h"
#include "ui/screen_table.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

constexpr Size kFrame{1664, 768};
constexpr float kMargin = (1664 - 1024) / 2.0f;
constexpr int kFrames = 600;

struct Percentiles {
    double median = 0, p99 = 0;
};
std::map<std::string, Percentiles> gResults;
double gCaptureFrameMs = 0, gPressToFileMs = 0;
int gStickersPlaced = 0;

enum class Run { Crayon, Fill, Sticker };
const char* const kRunName[] = {"crayon drag", "tap to fill", "sticker drag"};
const std::string kSdl = " (SDL software renderer)";

void start(const char* screen) {
    Renderer::setThreadCount(2);
    RenderSystem::install(kFrame);
    AppDelegate::libraryInit();
    PlayState::current().coloringPicture = 1;
    AppDelegate::setFirstScreen(screen);
    AppDelegate::instance()->applicationDidFinishLaunching();
}

Percentiles percentiles(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 99 / 100)]};
}

void tapItem(Driver& driver, const char* name) {
    if (Node* node = driver.find(name)) driver.tap(Driver::centreOf(*node));
}

// Paints a spiral over the sticker board, places 50 stickers and puts the finger on the last one.
void fillBoard(Driver& driver) {
    driver.touchDown({400 + kMargin, 400});
    for (int i = 1; i < 240; ++i) {
        const float a = float(i) * 0.1f, r = 40 + float(i) * 1.2f;
        driver.touchMove({512 + kMargin + r * std::cos(a), 420 + 0.6f * r * std::sin(a)});
        driver.step();
    }
    driver.touchUp({512 + kMargin, 420});
    tapItem(driver, "modeSwitch");
    auto* strip = dynamic_cast<TableView*>(driver.find("stickerStrip"));
    for (int i = 0; strip && i < 50; ++i)
        if (TableViewCell* cell = strip->cellAt(size_t(i % 3))) {
            driver.tap(cell->convertToWorldSpace({75, 120}));
            driver.step(10);
        }
    driver.runFor(0.5);
    Node* last = nullptr;
    gStickersPlaced = 0;
    for (Node* child : LumoGUI::runningScreen()->children())
        if (child->name() == "sticker") last = child, ++gStickersPlaced;
    if (last) last->setPosition({512 + 160, 420});  // on the stage; the finger below is in the world
    driver.touchDown({512 + kMargin + 160, 420});
}

void frames(benchmark::State& state, Run run) {
    bench::useBuiltAssets();
    std::vector<double> ms, referenceMs;
    for (auto _ : state) {
        Driver driver;
        start(run == Run::Sticker ? "stickers" : "coloring");
        bench::SdlReference reference(RenderSystem::get()->frame().width(), RenderSystem::get()->frame().height());
        driver.runFor(1.7);
        auto* book = dynamic_cast<SceneGameColoringBook*>(LumoGUI::runningScreen());
        if (run == Run::Fill) {
            tapItem(driver, "toolSwitch");
            driver.runFor(0.3);
        }
        if (run == Run::Sticker) fillBoard(driver);
        if (run == Run::Crayon) driver.touchDown({300 + kMargin, 400});
        ms.clear();
        for (int i = 0; i < kFrames; ++i) {
            const float t = float(i) / 60;
            auto t0 = std::chrono::steady_clock::now();
            if (run == Run::Crayon || run == Run::Sticker) {
                // A circle of radius 160 at 1000 units of travel per second.
                const float a = t * 1000 / 160;
                driver.touchMove({512 + kMargin + 160 * std::cos(a), 420 + 160 * std::sin(a)});
            } else if (run == Run::Fill && book && i % 6 == 0) {
                const int shape = (i / 6) % book->shapes();
                const Vec2 at = Driver::centreOf(*book->shapeSprite(shape));
                driver.touchDown(at);
                driver.touchUp(at);
            }
            driver.step();
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            referenceMs.push_back(reference.draw(RenderSystem::get()->frameMemory()));
        }
        RenderSystem::uninstall();
    }
    Percentiles p = percentiles(ms);
    gResults[kRunName[static_cast<int>(run)]] = p;
    gResults[kRunName[static_cast<int>(run)] + kSdl] = percentiles(referenceMs);
    state.counters["median_ms"] = p.median;
    state.counters["p99_ms"] = p.p99;
    if (run == Run::Sticker) state.counters["stickers"] = gStickersPlaced;
}

void BM_CrayonDrag(benchmark::State& state) { frames(state, Run::Crayon); }
void BM_TapToFill(benchmark::State& state) { frames(state, Run::Fill); }
void BM_StickerDrag(benchmark::State& state) { frames(state, Run::Sticker); }

void BM_Capture(benchmark::State& state) {
    const fs::path data = bench::useBuiltAssets();
    for (auto _ : state) {
        fs::remove(data / "_tmpCaptured.png");
        Driver driver;
        start("coloring");
        driver.runFor(1.7);
        tapItem(driver, "camera");
        auto pressed = std::chrono::steady_clock::now();
        double worst = 0;
        while (!fs::exists(data / "_tmpCaptured.png") && driver.time() < 10) {
            auto t0 = std::chrono::steady_clock::now();
            driver.step();
            worst = std::max(worst,
                             std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        gPressToFileMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - pressed).count();
        gCaptureFrameMs = worst;
        RenderSystem::uninstall();
    }
    state.counters["capture_frame_ms"] = gCaptureFrameMs;
}

BENCHMARK(BM_CrayonDrag)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_TapToFill)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_StickerDrag)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Capture)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (int run : {0, 1, 2}) {
        const auto ours = gResults.find(kRunName[run]), empty = gResults.find(kRunName[run] + kSdl);
        if (ours == gResults.end() || empty == gResults.end()) continue;
        std::printf(
            "%-12s median %.2f ms (SDL %.2f, ratio %.2f), p99 %.2f ms (SDL %.2f, ratio %.2f); goal p99 < 8 ms\n",
            kRunName[run], ours->second.median, empty->second.median, ours->second.median / empty->second.median,
            ours->second.p99, empty->second.p99, ours->second.p99 / empty->second.p99);
    }
    std::printf(
        "capture: the capturing frame %.1f ms; press to file written %.1f ms of work (plus 0.5 s of the "
        "controls sliding away)\n",
        gCaptureFrameMs, gPressToFileMs);
    return 0;
}
