// Frame time of the animal day care and the tooth brushing, headless at 1664 x 768 with 2 compositing
// threads: every frame's logic and its drawing, while a finger moves every frame.
//   scrubbing: the soap over the fifteen dirt spots until all are foam, then the shower over the
//              fifteen foams until all are drops (pulsing spots, rising bubbles, sparkles at each end);
//   brushing:  reached from the day care's panel, the toothbrush over the eight spots on the teeth
//              until they are clean, with a foam puff per stroke, then the sparkles, the banner and the
//              trip back to the day care.
// The reference is the same frames drawn again by SDL2's software renderer in the same run (its drawing
// alone, bench/sdl_reference.h). Median and 99th percentile per frame are printed with the ratio
// against it; the goal is p99 < 8 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "bench/bench_files.h"
#include "bench/sdl_reference.h"
#include "core/play_state.h"
#include "engine/platform/director.h"
#include "engine/platform/file_service.h"
#include "engine/platform/key_value_store.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "engine/testing/driver.h"
#include "games/daycare/scene_game_day_care_layout.h"
#include "games/daycare/scene_game_day_care_tooth_brush_layout.h"
#include "tests/unit/temp_dir.h"
#include "ui/screen_table.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

constexpr Size kFrame{1664, 768};
constexpr float kMargin = (1664 - 1024) / 2;

struct Percentiles {
    double median = 0, p99 = 0, worst = 0;
};
std::map<std::string, Percentiles> gResults;
// The reference of the frames being timed, and its times.
std::unique_ptr<bench::SdlReference> gReference;
std::vector<double> gReferenceMs;

// The pig's dirt spots and the spots on the teeth, in stage coordinates.
const Vec2* const kPigSpots = daycare_layout::kAnimals[daycare_layout::kPig - 1].spots;
const Vec2* const kTeethSpots = toothbrush_layout::kSpotAt;

void clearProgress() { PlayState::current().dayCare = {}; }

// Where a finger touches a place of the stage, which stands at the margin.
Vec2 fingerAt(Vec2 stagePoint) { return stagePoint + Vec2(kMargin, 0); }

// One timed frame per step of `play`, which moves the finger and answers false when it is done.
std::vector<double> timedFrames(Driver& driver, const std::function<bool(int)>& play) {
    std::vector<double> ms;
    for (int i = 0; play(i); ++i) {
        auto t0 = std::chrono::steady_clock::now();
        driver.step();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        gReferenceMs.push_back(gReference->draw(RenderSystem::get()->frameMemory()));
    }
    return ms;
}

// Frames in which the finger moves from spot to spot, `hits` moves on each, a pixel apart.
std::function<bool(int)> movesOver(Driver& driver, const Vec2* spots, int count, int hits, Vec2 offset, int frames) {
    return [&driver, spots, count, hits, offset, frames](int i) {
        if (i >= frames) return false;
        const Vec2 p = fingerAt(spots[(i / hits) % count]) + Vec2(float(i % 2), 0) + offset;
        driver.touchMove(p);
        return true;
    };
}

Percentiles percentiles(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 99 / 100)], ms.back()};
}

void record(benchmark::State& state, const std::string& name, const std::vector<double>& ms) {
    Percentiles p = percentiles(ms);
    gResults[name] = p;
    gResults[name + " SDL"] = percentiles(gReferenceMs);
    gReferenceMs.clear();
    gReference.reset();
    state.counters["median_ms"] = p.median;
    state.counters["p99_ms"] = p.p99;
    state.counters["worst_ms"] = p.worst;
    state.counters["frames"] = double(ms.size());
}

void start(Driver& driver, const std::string& screen) {
    RenderSystem::install(kFrame);
    Renderer::setThreadCount(2);
    AppDelegate::libraryInit();
    gReference = std::make_unique<bench::SdlReference>(int(kFrame.width), int(kFrame.height));
    gReferenceMs.clear();
    AppDelegate::setFirstScreen(screen);
    AppDelegate::instance()->applicationDidFinishLaunching();
    driver.runFor(1.5);
}

void BM_Scrubbing(benchmark::State& state) {
    bench::useBuiltAssets();
    std::vector<double> ms;
    for (auto _ : state) {
        clearProgress();
        Driver driver;
        start(driver, "daycare");
        driver.tap({66, 519});  // the soap button
        driver.runFor(0.7);
        driver.touchDown(fingerAt(daycare_layout::kSoapAt));
        ms = timedFrames(driver, movesOver(driver, kPigSpots, daycare_layout::kSpots, 3, {}, 2 * 45));
        driver.touchUp(fingerAt(daycare_layout::kSoapAt));
        driver.runFor(1.2);
        driver.touchDown(fingerAt(daycare_layout::kShowerAt) + Vec2(0, 300));  // the shower's top, now in
        auto shower = timedFrames(driver, movesOver(driver, kPigSpots, daycare_layout::kSpots, 16, {20, 80}, 2 * 240));
        driver.touchUp(fingerAt(daycare_layout::kShowerAt) + Vec2(0, 300));
        ms.insert(ms.end(), shower.begin(), shower.end());
        if (!PlayState::current().dayCare.showered) state.SkipWithError("the shower stage did not finish");
        RenderSystem::uninstall();
    }
    record(state, "scrubbing", ms);
}

void BM_BrushingTeeth(benchmark::State& state) {
    bench::useBuiltAssets();
    std::vector<double> ms;
    for (auto _ : state) {
        clearProgress();
        Driver driver;
        // As a child gets there: from the day care's panel, so the way back finds its pictures decoded.
        start(driver, "daycare");
        driver.tap({66, 368});  // the tooth-brush button
        driver.runFor(2);
        driver.touchDown(fingerAt(toothbrush_layout::kBrushHome));
        ms = timedFrames(driver, movesOver(driver, kTeethSpots, toothbrush_layout::kSpots, 15, {0, 10}, 2 * 120));
        driver.touchUp(fingerAt(toothbrush_layout::kBrushHome));
        if (!PlayState::current().dayCare.teethBrushed) state.SkipWithError("the teeth did not get clean");
        auto after = timedFrames(driver, [](int i) { return i < 3 * 60; });
        ms.insert(ms.end(), after.begin(), after.end());
        RenderSystem::uninstall();
    }
    record(state, "brushing teeth", ms);
}

BENCHMARK(BM_Scrubbing)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_BrushingTeeth)->Iterations(1)->Unit(benchmark::kSecond);

void compare(const char* name) {
    auto ours = gResults.find(name);
    auto ref = gResults.find(std::string(name) + " SDL");
    if (ours == gResults.end() || ref == gResults.end()) return;
    std::printf(
        "%-15s median %.2f ms (SDL %.2f, ratio %.2f), p99 %.2f ms (SDL %.2f, ratio %.2f), worst %.2f ms"
        " - goal p99 < 8 ms: %s\n",
        name, ours->second.median, ref->second.median, ours->second.median / ref->second.median, ours->second.p99,
        ref->second.p99, ours->second.p99 / ref->second.p99, ours->second.worst,
        ours->second.p99 < 8 ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    compare("scrubbing");
    compare("brushing teeth");
    return 0;
}
