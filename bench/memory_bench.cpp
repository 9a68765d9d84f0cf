// Frame time of the memory cards and the results dialog, headless, 1664 x 768, drawn on the compositing
// threads (one per usable core, two to four): (a) the 3.6 s preview of the last level, where all 12 cards turn face up
// and back, and (b) the first 1.5 s of the results dialog over the game (panel drop, glow, star pieces, buttons). The
// game is played to that point through real taps on the cards. The reference runs in the same process: the same frames
// drawn again by SDL2's software renderer (its drawing alone, bench/sdl_reference.h). Median and 99th percentile per
// frame are printed, with the ratios against it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "bench/bench_files.h"
#include "bench/sdl_reference.h"
#include "engine/platform/director.h"
#include "engine/platform/file_service.h"
#include "engine/platform/key_value_store.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/testing/driver.h"
#include "games/memory/scene_game_memory.h"
#include "tests/unit/temp_dir.h"
#include "ui/lumo_gui.h"
#include "ui/screen_table.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

constexpr Size kFrame{1664, 768};
constexpr int kPreviewFrames = 216;  // 3.6 s
constexpr int kResultsFrames = 90;   // 1.5 s

struct Percentiles {
    double median = 0, p99 = 0, worst = 0;
    int over = 0;
};
std::map<std::string, Percentiles> gResults;

Percentiles summarise(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    Percentiles p{ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 99 / 100)], ms.back(), 0};
    p.over = static_cast<int>(std::count_if(ms.begin(), ms.end(), [](double v) { return v > 1000.0 / 60; }));
    return p;
}

// Times `frames` frames as `name`, and the same frames drawn by the reference as `name` SDL.
void timeFrames(Driver& driver, int frames, bench::SdlReference& reference, const std::string& name) {
    std::vector<double> ms, referenceMs;
    for (int i = 0; i < frames; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        driver.step();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        referenceMs.push_back(reference.draw(RenderSystem::get()->frameMemory()));
    }
    gResults[name] = summarise(ms);
    gResults[name + " SDL"] = summarise(referenceMs);
}

SceneGameMemory* runningGame() { return dynamic_cast<SceneGameMemory*>(LumoGUI::runningScreen()); }

// Plays the level on screen: taps each pair of cards once input is back.
void playLevel(Driver& driver, SceneGameMemory& game) {
    driver.runUntil([&] { return game.touchEnabled(); }, 10);
    const int count = game.cardCount();
    std::vector<bool> done(static_cast<size_t>(count), false);
    for (int i = 0; i < count; ++i) {
        if (done[static_cast<size_t>(i)]) continue;
        for (int j = i + 1; j < count; ++j) {
            if (game.cardPicture(j) != game.cardPicture(i)) continue;
            driver.runUntil([&] { return game.touchEnabled(); }, 5);
            driver.tap(Driver::centreOf(*game.card(i)));
            driver.tap(Driver::centreOf(*game.card(j)));
            done[static_cast<size_t>(i)] = done[static_cast<size_t>(j)] = true;
            break;
        }
    }
}

void BM_MemoryAndResultsFrames(benchmark::State& state) {
    bench::useBuiltAssets();
    for (auto _ : state) {
        Driver driver(7);
        RenderSystem::install(kFrame);
        Renderer::setThreadCount(2);
        AppDelegate::libraryInit();
        AppDelegate::setFirstScreen("memory");
        AppDelegate::instance()->applicationDidFinishLaunching();
        bench::SdlReference reference(RenderSystem::get()->frame().width(), RenderSystem::get()->frame().height());
        driver.step();
        {
            SceneGameMemory* game = runningGame();
            if (!game) {
                state.SkipWithError("no memory screen");
                break;
            }
            for (int level = 1; level <= 4; ++level) {
                driver.runUntil([&] { return game->level() == level && game->cardCount() > 0; }, 10);
                playLevel(driver, *game);
            }
            driver.runUntil([&] { return game->level() == 5 && game->cardCount() == 12; }, 10);
            timeFrames(driver, kPreviewFrames, reference, "12 cards turning");
            playLevel(driver, *game);
            driver.runUntil([] { return LumoGUI::isShowing("results"); }, 10);
            timeFrames(driver, kResultsFrames, reference, "results opening");
        }
        RenderSystem::uninstall();
    }
    for (const std::string name : {"12 cards turning", "results opening"}) {
        auto found = gResults.find(name);
        if (found == gResults.end()) continue;
        state.counters[name + " median_ms"] = found->second.median;
        state.counters[name + " p99_ms"] = found->second.p99;
    }
}

BENCHMARK(BM_MemoryAndResultsFrames)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const std::string name : {"12 cards turning", "results opening"}) {
        auto ours = gResults.find(name), ref = gResults.find(name + " SDL");
        if (ours == gResults.end() || ref == gResults.end()) continue;
        const Percentiles& a = ours->second;
        const Percentiles& b = ref->second;
        std::printf(
            "%-17s median %.2f ms (SDL %.2f, ratio %.2f), p99 %.2f ms (SDL %.2f, ratio %.2f), worst %.2f ms, "
            "%d frames over 16.7 ms\n",
            name.c_str(), a.median, b.median, a.median / b.median, a.p99, b.p99, a.p99 / b.p99, a.worst, a.over);
    }
    std::printf("frame budget at 60 fps: 16.67 ms\n");
    return 0;
}
