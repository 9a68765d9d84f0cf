/*
 * Decodes Vorbis bytes in memory to 44100 Hz stereo floats. readChunk() takes blocks from
 * libvorbisfile, read() turns them into output frames and keeps the surplus in source_, and
 * decodeAll(), step() and fill() drive read() to fill a Pcm, a SoundBuffer or a ring. They share
 * the counters of the current pass, which only rewind() resets, so a call goes on where the last
 * one stopped. To read(), damage and a broken budget look like the end of the data; only tooLong_
 * tells the budget case apart.
 */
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
// A frame is two floats, 8 bytes, so 48 MiB gives 6291456 frames.
constexpr size_t kMaxFrames = kMaxDecodedSoundBytes / (2 * sizeof(float));

struct MemorySource {
    std::span<const uint8_t> bytes;
    size_t pos = 0;
};

size_t readMemory(void* out, size_t size, size_t count, void* source) {
    auto* m = static_cast<MemorySource*>(source);
    size_t want = size * count;
    // seekMemory() keeps pos within the file, so this subtraction cannot wrap.
    size_t n = std::min(want, m->bytes.size() - m->pos);
    // An empty span may have a null data pointer, which memcpy must not get even for zero bytes.
    if (n) std::memcpy(out, m->bytes.data() + m->pos, n);
    m->pos += n;
    return size ? n / size : 0;
}

// Follows fseek: 0 on success, -1 with the position unchanged when the target lies outside the
// file. The end itself is a valid target, because libvorbisfile seeks there to find the length.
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
        // No close callback: the bytes belong to the caller and must outlive the stream.
        ov_callbacks callbacks{readMemory, seekMemory, nullptr, tellMemory};
        int rc = ov_open_callbacks(&source_, &vf_, nullptr, 0, callbacks);
        open_ = rc == 0;
        if (!open_) log(kTag, "%.*s is not a readable Ogg Vorbis file (%d)", int(name.size()), name.data(), rc);
    }
    ~VorbisStream() {
        if (open_) ov_clear(&vf_);
    }
    // vf_ holds the address of source_, so a copy would read through the other object's cursor and
    // clear the same decoder state twice.
    VorbisStream(const VorbisStream&) = delete;
    VorbisStream& operator=(const VorbisStream&) = delete;
    bool open() const { return open_; }
    OggVorbis_File* get() { return &vf_; }

private:
    MemorySource source_;
    OggVorbis_File vf_{};
    bool open_ = false;
};

OggStream::OggStream(std::vector<uint8_t> file, std::string name)
    : OggStream(std::make_shared<const std::vector<uint8_t>>(std::move(file)), std::move(name)) {}

// file_ and name_ are declared before stream_, so they are set when the stream is opened on them
// and outlive it on destruction. Each early return below leaves ok_ false, which decodeAll(),
// step() and fill() test first.
OggStream::OggStream(File file, std::string name)
    : file_(std::move(file)), name_(std::move(name)), stream_(std::make_unique<VorbisStream>(*file_, name_)) {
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
    // At 22050 Hz the limit is 3145728 source frames, as each becomes about two; above 44100 Hz it
    // stays at kMaxFrames. A negative total (length not known) passes this test and leaves frames_
    // at 0.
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

// Defined here because the unique_ptr needs the complete VorbisStream to delete it.
OggStream::~OggStream() = default;

// Counts the output frames whose source position is not past the last source frame, the same rule
// read() applies. Three frames at 22050 Hz have step 0.5 and give floor(2 / 0.5) + 1 = 5, at
// positions 0, 0.5, 1, 1.5 and 2.
size_t OggStream::resampledFrames(size_t inFrames, long rate) {
    if (rate == Pcm::kRate || inFrames < 2) return inFrames;
    const double step = static_cast<double>(rate) / Pcm::kRate;
    return static_cast<size_t>(std::floor(static_cast<double>(inFrames - 1) / step)) + 1;
}

// Returns the frame count of the next block, or 0 when the pass is over for whatever reason.
// channelData points into the decoder's own memory, so it must be copied before the next call.
long OggStream::readChunk(float**& channelData) {
    for (;;) {
        int section = 0;
        long n = ov_read_float(stream_->get(), &channelData, 4096, &section);
        // A hole is a gap in the data that the decoder can go on from, so the frames on both sides
        // simply join up.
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
        // Tested before anything is copied; the block that would cross the budget is dropped
        // whole.
        if (decoded_ + static_cast<size_t>(n) > maxFrames_) {
            log(kTag, "%s: longer than allowed", name_.c_str());
            tooLong_ = true;
            return 0;
        }
        return n;
    }
}

// source_ is a sliding window over the source frames of the pass. Each round serves output from
// it; when it runs dry, the used frames are dropped and another block is decoded. A short count
// therefore means that the pass has ended.
size_t OggStream::read(float* out, size_t frames) {
    // Linear resampling: frame i at 44100 Hz lies at source frame i * rate / 44100, between the two
    // source frames around it; the last frame is only reached exactly.
    const double step = static_cast<double>(rate_) / Pcm::kRate;
    size_t made = 0;
    while (made < frames) {
        const size_t held = sourceBase_ + source_.size() / 2;
        if (rate_ == Pcm::kRate) {
            if (produced_ < held) {
                const size_t n = std::min(frames - made, held - produced_);
                std::memcpy(out + made * 2, source_.data() + (produced_ - sourceBase_) * 2, n * 2 * sizeof(float));
                made += n;
                produced_ += n;
                continue;
            }
        } else {
            const double at = static_cast<double>(produced_) * step;
            const auto j = static_cast<size_t>(at);
            // Interpolation needs the following source frame too. Once the source has ended, the
            // last frame may stand alone, and then t is 0.
            if (j + 1 < held || (sourceEnded_ && held > 0 && at <= static_cast<double>(held - 1))) {
                const float* a = source_.data() + (j - sourceBase_) * 2;
                const float* b = source_.data() + (std::min(j + 1, held - 1) - sourceBase_) * 2;
                const auto t = static_cast<float>(at - static_cast<double>(j));
                for (int c = 0; c < 2; ++c) out[made * 2 + c] = a[c] * (1 - t) + b[c] * t;
                ++made;
                ++produced_;
                continue;
            }
        }
        if (sourceEnded_) break;
        // The source frames before the one the next frame starts from are used up.
        const size_t first =
            rate_ == Pcm::kRate ? produced_ : static_cast<size_t>(static_cast<double>(produced_) * step);
        // With a step above 2 the next position can lie beyond what is held: at 176400 Hz (step 4)
        // with 6 frames held, frame 1 uses 4 and 5 and the next one starts at 8. Only held frames
        // can be dropped, hence the min.
        const size_t used = std::min(first, held) - sourceBase_;
        source_.erase(source_.begin(), source_.begin() + static_cast<std::ptrdiff_t>(used * 2));
        sourceBase_ += used;
        float** channelData = nullptr;
        const long n = readChunk(channelData);
        // Goes round once more, so that the last held source frame can still be used.
        if (n == 0) {
            sourceEnded_ = true;
            continue;
        }
        const auto count = static_cast<size_t>(n);
        const float* left = channelData[0];
        const float* right = channelData[right_];
        size_t from = 0;
        // Only the surplus goes through source_: of 1024 decoded frames with room for 600, 424 are
        // kept. sourceBase_ moves on by the 600 as well, since they never enter the window.
        if (rate_ == Pcm::kRate && source_.empty()) {  // the usual case: straight into out
            from = std::min(count, frames - made);
            for (size_t i = 0; i < from; ++i) {
                out[(made + i) * 2] = left[i];
                out[(made + i) * 2 + 1] = right[i];
            }
            made += from;
            produced_ += from;
            sourceBase_ += from;
        }
        const size_t at = source_.size();
        source_.resize(at + (count - from) * 2);
        for (size_t i = from; i < count; ++i) {
            source_[at + (i - from) * 2] = left[i];
            source_[at + (i - from) * 2 + 1] = right[i];
        }
        decoded_ += count;
    }
    return made;
}

bool OggStream::rewind() {
    if (ov_pcm_seek(stream_->get(), 0) != 0) {
        log(kTag, "%s: cannot go back to the start to loop", name_.c_str());
        return false;
    }
    // Leftover frames must go along with the counters, or the new pass would begin with the end of
    // the old one.
    decoded_ = produced_ = sourceBase_ = 0;
    sourceEnded_ = false;
    source_.clear();
    return true;
}

bool OggStream::decodeAll(Pcm& pcm) {
    if (!ok_) return false;
    try {
        constexpr size_t kPiece = 4096;
        for (;;) {
            const size_t at = pcm.frames();
            pcm.samples.resize((at + kPiece) * 2);
            const size_t got = read(pcm.samples.data() + at * 2, kPiece);
            pcm.samples.resize((at + got) * 2);
            if (got < kPiece) break;
        }
        // Over the budget the whole sound is refused, whereas one cut short by damage is kept up
        // to that point.
        if (tooLong_) return false;
        if (pcm.frames() == 0) {
            log(kTag, "%s holds no audio data", name_.c_str());
            return false;
        }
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
    // The path below writes into storage sized from the expected frames, so that count must equal
    // frames_.
    if (rate_ != Pcm::kRate || sourceFrames_ == 0 || out.expectedFrames() != frames_) {
        // Resampled (or of unknown length): decoded whole, then handed over at once.
        auto pcm = std::make_shared<Pcm>();
        if (decodeAll(*pcm))
            out.adopt(std::move(pcm));
        else
            out.finish();
        return false;
    }
    // Capped at the announced length, the storage `out` has; frames beyond it are not decoded.
    const size_t target = std::min(frames_, produced_ + frames);
    try {
        while (produced_ < target) {
            const size_t want = std::min(target - produced_, out.runFrom(produced_));
            if (read(out.writable(produced_), want) < want) break;
        }
    } catch (const std::exception& e) {  // memory ran out: what was published stays, the rest is skipped
        log(kTag, "%s: stopped after %zu frames, decoding failed (%s)", name_.c_str(), produced_, e.what());
        out.publish(produced_);
        out.finish();
        return false;
    }
    if (produced_ < target || produced_ == frames_) {
        if (produced_ == 0) log(kTag, "%s holds no audio data", name_.c_str());
        // Publish before finishing: a reader that sees done() takes readable() as final.
        out.publish(produced_);
        out.finish();
        return false;
    }
    out.publish(produced_);
    return true;
}

OggStream::Fill OggStream::fill(SoundBuffer& ring, bool loop) {
    if (!ok_ || ring.done()) {
        ring.finish();
        return Fill::Ended;
    }
    bool added = false;
    try {
        // `written` counts through all passes, while produced_ restarts with each one.
        for (size_t written = ring.readable(), room = ring.room(); room > 0;) {
            // Later passes are held to the first one's length, so that a position is its frame modulo it.
            const size_t pass = ring.passFrames();
            // With 16000 written to a ring of 16384 and room for 5000, the first read gets 384
            // frames and the next starts at the front of the memory. At the end of a later pass
            // `want` is 0, which leads to the rewind below.
            const size_t want = std::min({room, ring.runFrom(written), pass ? pass - produced_ : room});
            const size_t got = want ? read(ring.writable(written), want) : 0;
            if (got) {
                written += got;
                room -= got;
                ring.publish(written);
                added = true;
            }
            if (got == want && want > 0) continue;
            // The end of a pass.
            const size_t length = produced_;
            if (length == 0) log(kTag, "%s holds no audio data", name_.c_str());
            const bool shorter = pass && length < pass;
            if (shorter) log(kTag, "%s: a later pass ended after %zu of %zu frames", name_.c_str(), length, pass);
            // An empty pass has to stop here, or a looping stream would rewind forever. rewind()
            // comes last because it resets the pass, which is also why `length` was taken before.
            if (!loop || length == 0 || tooLong_ || shorter || !rewind()) {
                ring.finish();
                return Fill::Ended;
            }
            if (!pass) ring.setPassFrames(length);
        }
    } catch (const std::exception& e) {  // memory ran out: what was published plays, the rest is skipped
        log(kTag, "%s: stopped streaming, decoding failed (%s)", name_.c_str(), e.what());
        ring.finish();
        return Fill::Ended;
    }
    return added ? Fill::Added : Fill::Full;
}

std::optional<Pcm> decodeOgg(std::span<const uint8_t> file, std::string_view name) {
    OggStream stream(std::vector<uint8_t>(file.begin(), file.end()), std::string(name));
    Pcm pcm;
    if (!stream.decodeAll(pcm)) return std::nullopt;
    return pcm;
}

// Reads the caller's bytes in place, as the stream ends with this call; decodeOgg() copies them
// because an OggStream owns its file.
std::optional<double> oggDuration(std::span<const uint8_t> file, std::string_view name) {
    VorbisStream stream(file, name);
    if (!stream.open()) return std::nullopt;
    double seconds = ov_time_total(stream.get(), -1);
    if (seconds < 0) return std::nullopt;
    return seconds;
}

}  // namespace engine
