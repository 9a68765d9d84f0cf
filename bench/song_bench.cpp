// Frame time of the song screen, headless, over the whole song (63 s = 3780 frames at 60 per second):
// every frame's logic (actions, dances, particles, sound mixing) and its drawing into a 1280 x 720
// frame buffer, as --record does. The references run in the same process: the same frames with the
// logic only (no drawing), and the same frames drawn again by SDL2's software renderer (its drawing
// alone, bench/sdl_reference.h). Median and 99th percentile per frame are printed, with the ratios
// against the references; last, the same song frames at 1664x768 (the 16:9 frame must cost no more
// than the wider one).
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
#include "engine/scene/scene.h"
#include "engine/testing/driver.h"
#include "tests/unit/temp_dir.h"
#include "ui/screen_table.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

constexpr int kFrames = 63 * 60;
constexpr Size kFrame{1280, 720}, kWideFrame{1664, 768};

struct Percentiles {
    double median = 0, p99 = 0;
};
std::map<std::string, Percentiles> gResults;

enum class Run { SongDrawn, SongLogicOnly, SongDrawnWide };
const char* const kRunName[] = {"song drawn", "song logic only", "song drawn 1664x768"};
const char* const kSdlReference = "SDL software renderer";

Percentiles percentiles(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 99 / 100)]};
}

void songFrames(benchmark::State& state, Run run) {
    bench::useBuiltAssets();
    std::vector<double> ms, referenceMs;
    for (auto _ : state) {
        Driver driver;
        auto& render = RenderSystem::install(run == Run::SongDrawnWide ? kWideFrame : kFrame);
        AppDelegate::libraryInit();
        AppDelegate::setFirstScreen("song");
        AppDelegate::instance()->applicationDidFinishLaunching();
        if (run == Run::SongLogicOnly) Director::get().setDrawFunction(nullptr);
        bench::SdlReference reference(render.frame().width(), render.frame().height());
        ms.clear();
        ms.reserve(kFrames);
        for (int i = 0; i < kFrames; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            driver.step();
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            if (run == Run::SongDrawn) referenceMs.push_back(reference.draw(render.frameMemory()));
        }
        RenderSystem::uninstall();
    }
    Percentiles p = percentiles(ms);
    gResults[kRunName[static_cast<int>(run)]] = p;
    if (run == Run::SongDrawn) gResults[kSdlReference] = percentiles(referenceMs);
    state.counters["median_ms"] = p.median;
    state.counters["p99_ms"] = p.p99;
}

void BM_SongFramesDrawn(benchmark::State& state) { songFrames(state, Run::SongDrawn); }
void BM_Reference_SongFramesLogicOnly(benchmark::State& state) { songFrames(state, Run::SongLogicOnly); }
void BM_SongFramesDrawn1664x768(benchmark::State& state) { songFrames(state, Run::SongDrawnWide); }

BENCHMARK(BM_SongFramesDrawn)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Reference_SongFramesLogicOnly)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_SongFramesDrawn1664x768)->Iterations(1)->Unit(benchmark::kSecond);

void ratio(const char* reference) {
    auto ours = gResults.find(kRunName[0]);
    auto ref = gResults.find(reference);
    if (ours == gResults.end() || ref == gResults.end()) return;
    std::printf("song frame vs %-21s median %.2f / %.2f ms (ratio %.2f), p99 %.2f / %.2f ms (ratio %.2f)\n", reference,
                ours->second.median, ref->second.median, ours->second.median / ref->second.median, ours->second.p99,
                ref->second.p99, ours->second.p99 / ref->second.p99);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ratio(kRunName[1]);
    ratio(kSdlReference);
    ratio(kRunName[2]);
    std::printf("frame budget at 60 fps: 16.67 ms\n");
    return 0;
}
