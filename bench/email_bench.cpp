// The feedback form's e-mail check on long input: DialogFeedback::is_email_valid (RE2, linear time) on
// texts of 1 000 to 100 000 characters shaped to make a backtracking matcher work hardest (a long word
// with no "@", a long dotted domain that fails at its last character, a valid long address), against
// std::regex (ECMAScript, backtracking) with the same pattern on the same texts, where it survives: it
// recurses per character and overflows the stack on long input, so the reference stops at 2 000
// characters. The ratio (reference time / ours, > 1 = faster) is printed at the end for 2 000.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <regex>
#include <string>

#include "screens/dialog_feedback.h"

namespace {

enum Shape { NoAt, BadDomain, Valid };

std::string text(Shape shape, size_t n) {
    switch (shape) {
        case NoAt: return std::string(n, 'a');
        case BadDomain: {
            std::string s = "budi@";
            while (s.size() + 3 < n) s += "ab.";
            return s + "c.";  // the trailing dot fails the match at the very end
        }
        case Valid: {
            std::string s = std::string(n / 2, 'b') + "@";
            while (s.size() + 3 < n) s += "cd.";
            return s + "com";
        }
    }
    return {};
}

void BM_Re2(benchmark::State& state) {
    const std::string s = text(static_cast<Shape>(state.range(1)), static_cast<size_t>(state.range(0)));
    bool valid = false;
    for (auto _ : state) benchmark::DoNotOptimize(valid = DialogFeedback::is_email_valid(s));
    if (valid != (state.range(1) == Valid)) state.SkipWithError("wrong answer");
    state.counters["chars"] = static_cast<double>(state.range(0));
}

void BM_StdRegex(benchmark::State& state) {
    static const std::regex pattern(R"((\w+)(\.|_)?(\w*)@(\w+)(\.(\w+))+)", std::regex::ECMAScript);
    const std::string s = text(static_cast<Shape>(state.range(1)), static_cast<size_t>(state.range(0)));
    bool valid = false;
    for (auto _ : state) benchmark::DoNotOptimize(valid = std::regex_match(s, pattern));
    if (valid != (state.range(1) == Valid)) state.SkipWithError("wrong answer");
    state.counters["chars"] = static_cast<double>(state.range(0));
}

BENCHMARK(BM_Re2)->ArgsProduct({{1000, 2000, 10000, 100000}, {NoAt, BadDomain, Valid}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StdRegex)->ArgsProduct({{1000, 2000}, {NoAt, BadDomain, Valid}})->Unit(benchmark::kMicrosecond);

// Keeps each run's time per iteration so the ratio can be printed after the table.
class Reporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> nanos;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) nanos[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const char* shapes[] = {"no @", "bad domain", "valid"};
    for (int shape = 0; shape < 3; ++shape) {
        const std::string suffix = "/2000/" + std::to_string(shape);
        auto ours = reporter.nanos.find("BM_Re2" + suffix), theirs = reporter.nanos.find("BM_StdRegex" + suffix);
        if (ours != reporter.nanos.end() && theirs != reporter.nanos.end() && ours->second > 0)
            std::printf("2000 characters, %s: std::regex / RE2 = %.1f\n", shapes[shape], theirs->second / ours->second);
        auto longest = reporter.nanos.find("BM_Re2/100000/" + std::to_string(shape));
        if (longest != reporter.nanos.end())
            std::printf("100000 characters, %s: RE2 %.3f ms\n", shapes[shape], longest->second / 1000.0);
    }
    benchmark::Shutdown();
    return 0;
}
