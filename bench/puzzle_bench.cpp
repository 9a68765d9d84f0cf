// Frame time of the magic puzzle, headless, on the widest screen (1664 x 768) with the compositor on two
// threads: after the opening, one finger carries an animal round the screen for 10 s while the three
// columns of silhouettes scroll behind it, every frame's logic and drawing timed. The reference runs in
// the same process: the same frames drawn again by SDL2's software renderer (its drawing alone,
// bench/sdl_reference.h). Median, 99th percentile, worst frame and frames over 16.7 ms are printed,
// with the ratios against the reference. Goal: p99 under 8 ms.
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
#include "engine/platform/director.h"
#include "engine/platform/file_service.h"
#include "engine/platform/key_value_store.h"
#include "engine/render/compositor.h"
#include "engine/render/render_system.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/testing/driver.h"
#include "games/puzzle/scene_game_magic_puzzle_layout.h"
#include "tests/unit/temp_dir.h"
#include "ui/screen_table.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

constexpr Size kFrame{1664, 768};
constexpr float kMargin = (1664 - 1024) / 2.0f;
constexpr int kThreads = 2;
constexpr int kOpeningFrames = 2 * 60;
constexpr int kDragFrames = 10 * 60;

struct Stats {
    double median = 0, p99 = 0, worst = 0;
    int over = 0;
};
std::map<std::string, Stats> gResults;

Stats stats(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 99 / 100)], ms.back(),
            static_cast<int>(std::count_if(ms.begin(), ms.end(), [](double t) { return t > 1000.0 / 60; }))};
}

void BM_PuzzleDragOverScrollingColumns(benchmark::State& state) {
    bench::useBuiltAssets();
    std::vector<double> ms, referenceMs;
    for (auto _ : state) {
        Driver driver;
        RenderSystem::install(kFrame);
        setCompositorThreads(kThreads);
        AppDelegate::libraryInit();
        AppDelegate::setFirstScreen("puzzle");
        AppDelegate::instance()->applicationDidFinishLaunching();
        bench::SdlReference reference(RenderSystem::get()->frame().width(), RenderSystem::get()->frame().height());
        driver.step(kOpeningFrames);
        // The first animal of the row (its stage place, on the frame), carried in wide loops over the
        // columns.
        const Vec2 pick{puzzle_layout::kRowX + kMargin, puzzle_layout::kRowY};
        driver.touchDown(pick);
        Node* carried = driver.findByName("dragged");
        if (!carried || !carried->isVisible()) state.SkipWithError("the finger picked up no animal");
        ms.clear();
        ms.reserve(kDragFrames);
        for (int i = 0; i < kDragFrames; ++i) {
            const float a = static_cast<float>(i) * 0.02f;
            driver.touchMove({512 + kMargin + 380 * std::cos(a), 440 + 220 * std::sin(a * 1.3f)});
            auto t0 = std::chrono::steady_clock::now();
            driver.step();
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            referenceMs.push_back(reference.draw(RenderSystem::get()->frameMemory()));
        }
        driver.touchUp({60 + kMargin, 400});
        driver.step();
        RenderSystem::uninstall();
    }
    Stats s = stats(ms);
    gResults["puzzle"] = s;
    gResults["SDL"] = stats(referenceMs);
    state.counters["median_ms"] = s.median;
    state.counters["p99_ms"] = s.p99;
    state.counters["worst_ms"] = s.worst;
    state.counters["over_16ms"] = s.over;
}

BENCHMARK(BM_PuzzleDragOverScrollingColumns)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    auto ours = gResults.find("puzzle");
    auto ref = gResults.find("SDL");
    if (ours != gResults.end() && ref != gResults.end()) {
        const Stats& p = ours->second;
        const Stats& e = ref->second;
        std::printf(
            "puzzle frame vs SDL software renderer: median %.2f / %.2f ms (ratio %.2f), p99 %.2f / %.2f ms (ratio "
            "%.2f), "
            "worst %.2f ms, %d frames over 16.7 ms\n",
            p.median, e.median, p.median / e.median, p.p99, e.p99, p.p99 / e.p99, p.worst, p.over);
    }
    std::printf("goal: p99 under 8 ms at %gx%g on %d compositor threads\n", kFrame.width, kFrame.height, kThreads);
    return 0;
}
