// Audio benchmarks: decoding a 60 s Ogg Vorbis file and mixing 15 voices for 60 s of sound, each as a
// multiple of real time ("x_realtime"), next to a reference measured in the same run: libvorbisfile's
// own 16-bit decode loop for decoding, and SDL_MixAudioFormat over the same voices for mixing. The
// ratios are printed at the end (above 1 = slower than the reference). Also the same file streamed
// through a ring as the music plays (decoded into the ring, copied out by the mixer, 1024 frames at a
// time), and the cost of the play call that starts such a file, which must stay far below a frame.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <cstring>
#include <map>

#include "engine/audio/audio_player.h"
#include "engine/audio/mixer.h"
#include "engine/audio/ogg_decoder.h"
#include "engine/audio/sound_buffer.h"
#include "engine/platform/file_service.h"
#include "tests/unit/ogg_sine.h"
#include "tests/unit/temp_dir.h"

namespace {
constexpr double kSeconds = 60;
constexpr int kVoices = 15;
constexpr size_t kChunk = 1024;  // frames per device pull

const std::vector<uint8_t>& sixtySeconds() {
    static const auto bytes = testing_support::encodeSineOgg(kSeconds, 440, 0.5f);
    return bytes;
}

// Voices of different lengths, as effects and music are.
const std::vector<std::shared_ptr<const engine::Pcm>>& voices() {
    static const auto sounds = [] {
        std::vector<std::shared_ptr<const engine::Pcm>> out;
        for (int i = 0; i < kVoices; ++i) {
            auto pcm = engine::decodeOgg(testing_support::encodeSineOgg(1.0 + i * 0.37, 220.0 + 40 * i, 0.2f), "voice");
            out.push_back(std::make_shared<const engine::Pcm>(std::move(*pcm)));
        }
        return out;
    }();
    return sounds;
}

void realTimeCounter(benchmark::State& state) {
    state.counters["x_realtime"] =
        benchmark::Counter(kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_DecodeOgg60s(benchmark::State& state) {
    const auto& bytes = sixtySeconds();  // encoded before timing starts
    for (auto _ : state) {
        auto pcm = engine::decodeOgg(bytes, "bench");
        benchmark::DoNotOptimize(pcm->samples.data());
    }
    realTimeCounter(state);
}

void BM_StreamOgg60s(benchmark::State& state) {
    const auto file = std::make_shared<const std::vector<uint8_t>>(sixtySeconds());
    std::vector<float> out(kChunk * 2);
    std::vector<int> finished;
    for (auto _ : state) {
        engine::OggStream stream(file, "bench");
        auto ring = engine::SoundBuffer::ring(stream.frames(), engine::kStreamRingFrames, {});
        engine::Mixer mixer;
        mixer.add(0, ring, false, 1.0f);
        finished.clear();
        while (finished.empty()) {
            if (ring->room() >= engine::kStreamRingFrames / 2) stream.fill(*ring, false);
            mixer.mix(out, finished);
        }
        benchmark::DoNotOptimize(out.data());
    }
    realTimeCounter(state);
}

size_t readMem(void* out, size_t size, size_t n, void* src) {
    auto* s = static_cast<std::pair<const std::vector<uint8_t>*, size_t>*>(src);
    size_t want = std::min(size * n, s->first->size() - s->second);
    std::memcpy(out, s->first->data() + s->second, want);
    s->second += want;
    return want / size;
}

void BM_Reference_VorbisfileDecode60s(benchmark::State& state) {
    const auto& bytes = sixtySeconds();
    std::vector<char> buffer(8192);
    for (auto _ : state) {
        std::pair<const std::vector<uint8_t>*, size_t> src{&bytes, 0};
        OggVorbis_File vf;
        ov_open_callbacks(&src, &vf, nullptr, 0, ov_callbacks{readMem, nullptr, nullptr, nullptr});
        int section = 0;
        while (ov_read(&vf, buffer.data(), static_cast<int>(buffer.size()), 0, 2, 1, &section) > 0) {}
        ov_clear(&vf);
        benchmark::DoNotOptimize(buffer.data());
    }
    realTimeCounter(state);
}

void BM_Mix15Voices60s(benchmark::State& state) {
    std::vector<float> out(kChunk * 2);
    std::vector<int> finished;
    voices();  // encoded and decoded before timing starts
    for (auto _ : state) {
        engine::Mixer mixer;
        for (int i = 0; i < kVoices; ++i) mixer.add(i, voices()[i], true, 0.7f);
        for (size_t done = 0; done < kSeconds * engine::Pcm::kRate; done += kChunk) mixer.mix(out, finished);
        benchmark::DoNotOptimize(out.data());
    }
    realTimeCounter(state);
}

void BM_Reference_SdlMix15Voices60s(benchmark::State& state) {
    std::vector<float> out(kChunk * 2);
    voices();
    for (auto _ : state) {
        size_t pos[kVoices] = {};
        for (size_t done = 0; done < kSeconds * engine::Pcm::kRate; done += kChunk) {
            std::fill(out.begin(), out.end(), 0.0f);
            for (int i = 0; i < kVoices; ++i) {
                const auto& v = *voices()[i];
                size_t filled = 0;
                while (filled < kChunk) {  // loop the voice, as the mixer does
                    if (pos[i] >= v.frames()) pos[i] = 0;
                    size_t n = std::min(kChunk - filled, v.frames() - pos[i]);
                    SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out.data() + filled * 2),
                                       reinterpret_cast<const Uint8*>(v.samples.data() + pos[i] * 2), AUDIO_F32SYS,
                                       static_cast<Uint32>(n * 2 * sizeof(float)), SDL_MIX_MAXVOLUME * 7 / 10);
                    pos[i] += n;
                    filled += n;
                }
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
    realTimeCounter(state);
}

// What starting a 60 s piece of music costs the frame that asks for it: the play call itself (the
// decoding runs on the player's worker), on a fresh cache every time.
void BM_PlayCall60s(benchmark::State& state) {
    testing_support::TempDir scratch;
    const std::string path = scratch / "play_60s.ogg";
    if (!engine::FileService::get().writeBytes(path, sixtySeconds())) {
        state.SkipWithError("cannot write the sound file");
        return;
    }
    engine::AudioPlayer player(engine::AudioPlayer::Output::Null);
    for (auto _ : state) {
        int id = player.play(path);
        benchmark::DoNotOptimize(id);
        state.PauseTiming();
        player.stop(id);
        player.uncacheAll();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_PlayCall60s)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeOgg60s)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamOgg60s)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reference_VorbisfileDecode60s)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mix15Voices60s)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reference_SdlMix15Voices60s)->Unit(benchmark::kMillisecond);

// Prints the usual table, then ours against each reference.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        ratio("decode 60 s Ogg", "BM_DecodeOgg60s", "BM_Reference_VorbisfileDecode60s");
        ratio("stream 60 s Ogg", "BM_StreamOgg60s", "BM_Reference_VorbisfileDecode60s");
        ratio("mix 15 voices 60 s", "BM_Mix15Voices60s", "BM_Reference_SdlMix15Voices60s");
    }

private:
    void ratio(const char* what, const std::string& ours, const std::string& reference) {
        if (!times_.count(ours) || !times_.count(reference)) return;
        std::printf("%-20s ours %.1f ms, reference %.1f ms, ratio %.2f (%.0fx real time)\n", what, times_[ours],
                    times_[reference], times_[ours] / times_[reference], kSeconds * 1000.0 / times_[ours]);
    }
    std::map<std::string, double> times_;
};
}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
