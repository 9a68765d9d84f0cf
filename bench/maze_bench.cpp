// Frame time of the maze, headless at 1664 x 768 on 2 compositing threads: the finger draws the long
// way through the first maze (30 cells, 4 units per frame, the line stamped into the drawing sheet every
// frame, the sparkle trail following), then lifts and the chick walks it to the cow, until the next
// maze has been laid out. Every frame's logic and drawing is timed. The reference runs in the same
// process: the same frames drawn again by SDL2's software renderer (its drawing alone,
// bench/sdl_reference.h). Median and 99th percentile per frame are printed, with the ratio.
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
#include "engine/testing/driver.h"
#include "games/maze/scene_game_labirin.h"
#include "tests/unit/temp_dir.h"
#include "ui/lumo_gui.h"
#include "ui/screen_table.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

constexpr Size kFrame{1664, 768};
constexpr float kMargin = (1664 - 1024) / 2;
constexpr float kFingerStep = 4;
// The way through the first maze, cell by cell (column from the left, row from the top).
constexpr int kWay[][2] = {{7, 0}, {7, 1}, {6, 1}, {6, 0}, {5, 0}, {4, 0}, {4, 1}, {3, 1}, {3, 0}, {2, 0},
                           {1, 0}, {1, 1}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 3}, {1, 3}, {0, 3}, {0, 4},
                           {0, 5}, {1, 5}, {1, 4}, {2, 4}, {2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}};

struct Percentiles {
    double median = 0, p99 = 0, worst = 0;
    size_t frames = 0, over = 0;
};
std::map<std::string, Percentiles> gResults;
size_t gMazeFrames = 0;

Vec2 cellCentre(int column, int row) { return {kMargin + 180 + 95.0f * column, 623 - 97.0f * row + 40}; }

Percentiles summary(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    Percentiles p;
    p.frames = ms.size();
    p.median = ms[ms.size() / 2];
    p.p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    p.worst = ms.back();
    p.over = size_t(std::count_if(ms.begin(), ms.end(), [](double t) { return t > 1000.0 / 60; }));
    return p;
}

void record(benchmark::State& state, const std::string& name, const std::vector<double>& ms) {
    Percentiles p = summary(ms);
    gResults[name] = p;
    state.counters["median_ms"] = p.median;
    state.counters["p99_ms"] = p.p99;
    state.counters["worst_ms"] = p.worst;
    state.counters["frames_over_16.7ms"] = double(p.over);
}

void start(const std::string& screen) {
    RenderSystem::install(kFrame);
    Renderer::setThreadCount(2);
    AppDelegate::libraryInit();
    AppDelegate::setFirstScreen(screen);
    AppDelegate::instance()->applicationDidFinishLaunching();
}

void BM_MazePathDrawnAndWalked(benchmark::State& state) {
    bench::useBuiltAssets();
    std::vector<double> ms, referenceMs;
    for (auto _ : state) {
        Driver driver;
        start("maze");
        bench::SdlReference reference(RenderSystem::get()->frame().width(), RenderSystem::get()->frame().height());
        auto* maze = dynamic_cast<SceneGameLabirin*>(LumoGUI::runningScreen());
        if (!maze || !driver.runUntil([&] { return maze->canStart(); }, 5)) {
            state.SkipWithError("the maze did not open");
            return;
        }
        ms.clear();
        auto timed = [&](auto&& input) {
            auto t0 = std::chrono::steady_clock::now();
            input();
            driver.step();
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            referenceMs.push_back(reference.draw(RenderSystem::get()->frameMemory()));
        };
        // The character stands on the stage; the finger goes down in the world.
        Vec2 at = maze->convertToWorldSpace(maze->character()->position()) + Vec2(0, 20);
        timed([&] { driver.touchDown(at); });
        for (const auto& cell : kWay) {
            const Vec2 target = cellCentre(cell[0], cell[1]);
            while (at.distance(target) > 0.01f) {
                const float d = at.distance(target);
                at = d <= kFingerStep ? target : at + (target - at) * (kFingerStep / d);
                timed([&] { driver.touchMove(at); });
            }
        }
        timed([&] { driver.touchUp(at); });
        while (maze->mazeCounter() == 1 && ms.size() < 60 * 60) timed([] {});
        // The jump and the next maze fading in.
        for (int i = 0; i < 120; ++i) timed([] {});
        if (maze->mazeCounter() != 2) state.SkipWithError("the walk did not reach the cow");
        RenderSystem::uninstall();
    }
    gMazeFrames = ms.size();
    record(state, "maze", ms);
    gResults["SDL software renderer"] = summary(referenceMs);
}

BENCHMARK(BM_MazePathDrawnAndWalked)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    auto ours = gResults.find("maze"), ref = gResults.find("SDL software renderer");
    if (ours != gResults.end() && ref != gResults.end()) {
        const Percentiles &a = ours->second, &b = ref->second;
        std::printf(
            "maze frame (%zu frames) vs SDL software renderer: median %.2f / %.2f ms (ratio %.2f), p99 %.2f / %.2f ms "
            "(ratio %.2f), worst %.2f ms, %zu frames over 16.7 ms\n",
            a.frames, a.median, b.median, a.median / b.median, a.p99, b.p99, a.p99 / b.p99, a.worst, a.over);
    }
    std::printf("goal: p99 under 8 ms; frame budget at 60 fps: 16.67 ms\n");
    return 0;
}
