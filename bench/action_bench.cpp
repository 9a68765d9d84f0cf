// Cost of the action manager per running action per frame, with 10 000 concurrent actions.
// The reference is the same arithmetic written as a plain loop over positions.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/action/action_manager.h"
#include "engine/action/actions.h"
#include "engine/action/ease.h"
#include "engine/platform/director.h"
#include "engine/scene/scene.h"
#include "engine/testing/driver.h"

using namespace engine;

namespace {

constexpr int kActions = 10000;

void ActionManagerPerActionFrame(benchmark::State& state) {
    Driver driver;
    auto scene = Scene::create();
    for (int i = 0; i < kActions; ++i) {
        auto node = Node::create();
        scene->addChild(node);
        // A mix of what screens run: eased moves, fades inside sequences, forever-repeating hops.
        switch (i % 3) {
            case 0: node->runAction(repeatForever(easeSineInOut(moveBy(1, {10, 0})))); break;
            case 1: node->runAction(repeatForever(sequence({fadeTo(0.5, 10), fadeTo(0.5, 250)}))); break;
            default: node->runAction(repeatForever(jumpBy(1, {0, 0}, 20, 1))); break;
        }
    }
    driver.runScene(scene);
    ActionManager& manager = Director::get().actionManager();
    for (auto _ : state) manager.update(1.0 / 60);
    state.counters["ns_per_action"] = benchmark::Counter(static_cast<double>(state.iterations()) * kActions,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(ActionManagerPerActionFrame)->Unit(benchmark::kMicrosecond);

// Reference: the eased move alone, as a plain loop (what the work costs without any manager).
void PlainLoopReference(benchmark::State& state) {
    std::vector<float> x(kActions), start(kActions);
    double t = 0;
    for (auto _ : state) {
        t += 1.0 / 60;
        float f = static_cast<float>(ease::sineInOut(t - static_cast<int>(t)));
        for (int i = 0; i < kActions; ++i) x[i] = start[i] + 10 * f;
        benchmark::DoNotOptimize(x.data());
    }
    state.counters["ns_per_action"] = benchmark::Counter(static_cast<double>(state.iterations()) * kActions,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(PlainLoopReference)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
