#include "engine/audio/ogg_decoder.h"

#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstring>

#include "engine/base/log.h"

namespace engine {
namespace {
constexpr const char* kTag = "AudioPlayer";
constexpr double kMaxSeconds = 30 * 60;

struct MemorySource {
    std::span<const uint8_t> bytes;
    size_t pos = 0;
};

size_t readMemory(void* out, size_t size, size_t count, void* source) {
    auto* m = static_cast<MemorySource*>(source);
    size_t want = size * count;
    size_t n = std::min(want, m->bytes.size() - m->pos);
    if (n) std::memcpy(out, m->bytes.data() + m->pos, n);
    m->pos += n;
    return size ? n / size : 0;
}

int seekMemory(void* source, ogg_int64_t offset, int whence) {
    auto* m = static_cast<MemorySource*>(source);
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(m->pos)
                                                                   : static_cast<ogg_int64_t>(m->bytes.size());
    ogg_int64_t target = base + offset;
    if (target < 0 || target > static_cast<ogg_int64_t>(m->bytes.size())) return -1;
    m->pos = static_cast<size_t>(target);
    return 0;
}

long tellMemory(void* source) { return static_cast<long>(static_cast<MemorySource*>(source)->pos); }

// An open Vorbis stream over memory, cleared when it goes out of scope.
class VorbisStream {
public:
    VorbisStream(std::span<const uint8_t> file, std::string_view name) : source_{file} {
        ov_callbacks callbacks{readMemory, seekMemory, nullptr, tellMemory};
        int rc = ov_open_callbacks(&source_, &vf_, nullptr, 0, callbacks);
        open_ = rc == 0;
        if (!open_) log(kTag, "%.*s is not a readable Ogg Vorbis file (%d)", int(name.size()), name.data(), rc);
    }
    ~VorbisStream() {
        if (open_) ov_clear(&vf_);
    }
    VorbisStream(const VorbisStream&) = delete;
    VorbisStream& operator=(const VorbisStream&) = delete;
    bool open() const { return open_; }
    OggVorbis_File* get() { return &vf_; }

private:
    MemorySource source_;
    OggVorbis_File vf_{};
    bool open_ = false;
};

void resampleTo44100(Pcm& pcm, long rate) {
    if (rate == Pcm::kRate || pcm.frames() < 2) return;
    const size_t inFrames = pcm.frames();
    const double step = static_cast<double>(rate) / Pcm::kRate;
    const auto outFrames = static_cast<size_t>(std::floor(static_cast<double>(inFrames - 1) / step)) + 1;
    std::vector<float> out(outFrames * 2);
    for (size_t i = 0; i < outFrames; ++i) {
        double at = static_cast<double>(i) * step;
        auto j = static_cast<size_t>(at);
        size_t k = std::min(j + 1, inFrames - 1);
        auto t = static_cast<float>(at - static_cast<double>(j));
        for (int c = 0; c < 2; ++c)
            out[i * 2 + c] = pcm.samples[j * 2 + c] * (1 - t) + pcm.samples[k * 2 + c] * t;
    }
    pcm.samples = std::move(out);
}
}  // namespace

std::optional<Pcm> decodeOgg(std::span<const uint8_t> file, std::string_view name) {
    VorbisStream stream(file, name);
    if (!stream.open()) return std::nullopt;
    vorbis_info* info = ov_info(stream.get(), -1);
    double total = ov_time_total(stream.get(), -1);
    if (!info || info->channels < 1 || info->rate < 1000 || info->rate > 192000 || total > kMaxSeconds) {
        log(kTag, "%.*s: unsupported stream (rate or length out of range)", int(name.size()), name.data());
        return std::nullopt;
    }
    const long rate = info->rate;
    const int channels = info->channels;
    const int right = channels >= 3 ? 2 : channels - 1;  // Vorbis orders 3+ channels L, C, R, ...
    Pcm pcm;
    ogg_int64_t expected = ov_pcm_total(stream.get(), -1);
    if (expected > 0) pcm.samples.reserve(static_cast<size_t>(expected) * 2);
    const auto maxFrames = static_cast<size_t>(kMaxSeconds * static_cast<double>(rate));
    for (;;) {
        float** channelData = nullptr;
        int section = 0;
        long n = ov_read_float(stream.get(), &channelData, 4096, &section);
        if (n == 0) break;
        if (n == OV_HOLE) continue;
        if (n < 0) {
            log(kTag, "%.*s: damaged audio data after %.2f s", int(name.size()), name.data(),
                static_cast<double>(pcm.frames()) / static_cast<double>(rate));
            break;
        }
        vorbis_info* now = ov_info(stream.get(), section);
        if (!now || now->channels != channels || now->rate != rate) {
            log(kTag, "%.*s: chained streams of different formats are not supported", int(name.size()), name.data());
            break;
        }
        for (long i = 0; i < n; ++i) {
            pcm.samples.push_back(channelData[0][i]);
            pcm.samples.push_back(channelData[right][i]);
        }
        if (pcm.frames() > maxFrames) {
            log(kTag, "%.*s: longer than allowed", int(name.size()), name.data());
            return std::nullopt;
        }
    }
    if (pcm.frames() == 0) {
        log(kTag, "%.*s holds no audio data", int(name.size()), name.data());
        return std::nullopt;
    }
    resampleTo44100(pcm, rate);
    return pcm;
}

std::optional<double> oggDuration(std::span<const uint8_t> file, std::string_view name) {
    VorbisStream stream(file, name);
    if (!stream.open()) return std::nullopt;
    double seconds = ov_time_total(stream.get(), -1);
    if (seconds < 0) return std::nullopt;
    return seconds;
}

}  // namespace engine
