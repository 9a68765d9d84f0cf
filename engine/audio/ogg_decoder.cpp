#include "engine/audio/ogg_decoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

#include "engine/audio/sound_buffer.h"
#include "engine/base/log.h"

namespace engine {
namespace {
constexpr const char* kTag = "AudioPlayer";
constexpr size_t kMaxFrames = kMaxDecodedSoundBytes / (2 * sizeof(float));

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
    ogg_int64_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? static_cast<ogg_int64_t>(m->pos)
                                            : static_cast<ogg_int64_t>(m->bytes.size());
    ogg_int64_t target = base + offset;
    if (target < 0 || target > static_cast<ogg_int64_t>(m->bytes.size())) return -1;
    m->pos = static_cast<size_t>(target);
    return 0;
}

long tellMemory(void* source) { return static_cast<long>(static_cast<MemorySource*>(source)->pos); }

}  // namespace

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

namespace {
void resampleTo44100(Pcm& pcm, long rate) {
    if (rate == Pcm::kRate || pcm.frames() < 2) return;
    const size_t inFrames = pcm.frames();
    const double step = static_cast<double>(rate) / Pcm::kRate;
    const size_t outFrames = OggStream::resampledFrames(inFrames, rate);
    std::vector<float> out(outFrames * 2);
    for (size_t i = 0; i < outFrames; ++i) {
        double at = static_cast<double>(i) * step;
        auto j = static_cast<size_t>(at);
        size_t k = std::min(j + 1, inFrames - 1);
        auto t = static_cast<float>(at - static_cast<double>(j));
        for (int c = 0; c < 2; ++c) out[i * 2 + c] = pcm.samples[j * 2 + c] * (1 - t) + pcm.samples[k * 2 + c] * t;
    }
    pcm.samples = std::move(out);
}
}  // namespace

OggStream::OggStream(std::vector<uint8_t> file, std::string name)
    : file_(std::move(file)), name_(std::move(name)), stream_(std::make_unique<VorbisStream>(file_, name_)) {
    if (!stream_->open()) return;
    vorbis_info* info = ov_info(stream_->get(), -1);
    if (!info || info->channels < 1 || info->rate < 1000 || info->rate > 192000) {
        log(kTag, "%s: unsupported stream (rate out of range)", name_.c_str());
        return;
    }
    rate_ = info->rate;
    channels_ = info->channels;
    right_ = channels_ >= 3 ? 2 : channels_ - 1;  // Vorbis orders 3+ channels L, C, R, ...
    // Frames read at the file's rate and frames kept at 44100 Hz both stay within the budget (a sound
    // at another rate is held at both rates for a moment while it is resampled).
    maxFrames_ = std::min(
        kMaxFrames, static_cast<size_t>(static_cast<double>(kMaxFrames) * static_cast<double>(rate_) / Pcm::kRate));
    // The length the last page claims is only believed below the budget; what is decoded never goes
    // past it, whatever the file holds.
    ogg_int64_t expected = ov_pcm_total(stream_->get(), -1);
    if (expected > static_cast<ogg_int64_t>(maxFrames_)) {
        log(kTag, "%s: refused, it states %lld frames at %ld Hz, over the %zu MiB a decoded sound may take",
            name_.c_str(), static_cast<long long>(expected), rate_, kMaxDecodedSoundBytes >> 20);
        return;
    }
    if (expected > 0) {
        sourceFrames_ = static_cast<size_t>(expected);
        frames_ = rate_ == Pcm::kRate ? sourceFrames_ : resampledFrames(sourceFrames_, rate_);
    }
    ok_ = true;
}

OggStream::~OggStream() = default;

size_t OggStream::resampledFrames(size_t inFrames, long rate) {
    if (rate == Pcm::kRate || inFrames < 2) return inFrames;
    const double step = static_cast<double>(rate) / Pcm::kRate;
    return static_cast<size_t>(std::floor(static_cast<double>(inFrames - 1) / step)) + 1;
}

long OggStream::readChunk(float**& channelData) {
    for (;;) {
        int section = 0;
        long n = ov_read_float(stream_->get(), &channelData, 4096, &section);
        if (n == OV_HOLE) continue;
        if (n < 0) {
            log(kTag, "%s: damaged audio data after %.2f s", name_.c_str(),
                static_cast<double>(decoded_) / static_cast<double>(rate_));
            return 0;
        }
        if (n == 0) return 0;
        vorbis_info* now = ov_info(stream_->get(), section);
        if (!now || now->channels != channels_ || now->rate != rate_) {
            log(kTag, "%s: chained streams of different formats are not supported", name_.c_str());
            return 0;
        }
        if (decoded_ + static_cast<size_t>(n) > maxFrames_) {
            log(kTag, "%s: longer than allowed", name_.c_str());
            tooLong_ = true;
            return 0;
        }
        return n;
    }
}

bool OggStream::decodeAll(Pcm& pcm) {
    if (!ok_) return false;
    try {
        float** channelData = nullptr;
        while (long n = readChunk(channelData)) {
            for (long i = 0; i < n; ++i) {
                pcm.samples.push_back(channelData[0][i]);
                pcm.samples.push_back(channelData[right_][i]);
            }
            decoded_ += static_cast<size_t>(n);
        }
        if (tooLong_) return false;
        if (pcm.frames() == 0) {
            log(kTag, "%s holds no audio data", name_.c_str());
            return false;
        }
        resampleTo44100(pcm, rate_);
        return true;
    } catch (const std::exception& e) {  // memory ran out: the sound is skipped, the app goes on
        pcm.samples = {};
        log(kTag, "%s: skipped, decoding failed (%s)", name_.c_str(), e.what());
        return false;
    }
}

bool OggStream::step(SoundBuffer& out, size_t frames) {
    if (!ok_) {
        out.finish();
        return false;
    }
    if (rate_ != Pcm::kRate || sourceFrames_ == 0 || out.expectedFrames() != frames_) {
        // Resampled (or of unknown length): decoded whole, then handed over at once.
        auto pcm = std::make_shared<Pcm>();
        if (decodeAll(*pcm))
            out.adopt(std::move(pcm));
        else
            out.finish();
        return false;
    }
    const size_t target = std::min(frames_, decoded_ + frames);
    float** channelData = nullptr;
    try {
        while (decoded_ < target) {
            long n = readChunk(channelData);
            if (n == 0) break;
            const size_t take = std::min(static_cast<size_t>(n), frames_ - decoded_);
            for (size_t k = 0; k < take;) {
                float* d = out.writable(decoded_);
                const size_t run = std::min(take - k, out.runFrom(decoded_));
                for (size_t i = 0; i < run; ++i) {
                    d[i * 2] = channelData[0][k + i];
                    d[i * 2 + 1] = channelData[right_][k + i];
                }
                k += run;
                decoded_ += run;
            }
        }
    } catch (const std::exception& e) {  // memory ran out: what was published stays, the rest is skipped
        log(kTag, "%s: stopped after %zu frames, decoding failed (%s)", name_.c_str(), decoded_, e.what());
        out.publish(decoded_);
        out.finish();
        return false;
    }
    if (decoded_ < target || decoded_ == frames_) {
        if (decoded_ == 0) log(kTag, "%s holds no audio data", name_.c_str());
        out.publish(decoded_);
        out.finish();
        return false;
    }
    out.publish(decoded_);
    return true;
}

std::optional<Pcm> decodeOgg(std::span<const uint8_t> file, std::string_view name) {
    OggStream stream(std::vector<uint8_t>(file.begin(), file.end()), std::string(name));
    Pcm pcm;
    if (!stream.decodeAll(pcm)) return std::nullopt;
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
