// Ogg Vorbis decoding for the audio player: whole files from memory into the mixer's format.
//
// Input is the complete file as bytes (read through the file service, so encrypted assets work);
// output is float stereo at 44100 Hz, interleaved (mono is doubled, other rates are resampled
// linearly, more than two channels keep the front left and right). A decoded sound may take at most
// kMaxDecodedSoundBytes (at its own rate and at 44100 Hz alike): a file whose last page states more is
// refused from its headers, and decoding stops at the budget whatever the file holds, so no allocation
// follows what a file claims. Damaged or implausible input (not Vorbis, over the budget) and memory
// running out answer std::nullopt (or stop the stream) with one log line; no exception leaves a decode.
// Any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// 48 MiB of float stereo: 142 s at 44100 Hz; the longest shipped sound, the song, is 59 s.
inline constexpr size_t kMaxDecodedSoundBytes = size_t{48} << 20;

// A decoded sound in the mixer's format.
struct Pcm {
    static constexpr int kRate = 44100;
    std::vector<float> samples;  // left, right, left, right, ...
    size_t frames() const { return samples.size() / 2; }
    double seconds() const { return static_cast<double>(frames()) / kRate; }
};

class SoundBuffer;
class VorbisStream;

// One Ogg Vorbis file decoded piece by piece (the audio player's worker fills a SoundBuffer with it
// while the sound already plays). The constructor reads only the headers: ok() is false, with a log
// line, for a file that is not a usable Vorbis stream. One thread at a time.
class OggStream {
public:
    OggStream(std::vector<uint8_t> file, std::string nameForLog);
    ~OggStream();
    OggStream(const OggStream&) = delete;
    OggStream& operator=(const OggStream&) = delete;

    bool ok() const { return ok_; }
    // Frames at 44100 Hz the stream announces (0 when unknown).
    size_t frames() const { return frames_; }
    // Decodes about `frames` more frames into `out` (made with frames() expected frames) and
    // publishes them; false once `out` is done (at the end, or on damaged data, after a log line).
    // Streams at other rates are decoded whole in one step and resampled.
    bool step(SoundBuffer& out, size_t frames);
    // Decodes everything that is left into pcm (44100 Hz); false with a log line when nothing usable.
    bool decodeAll(Pcm& pcm);

    static size_t resampledFrames(size_t inFrames, long rate);

private:
    long readChunk(float**& channelData);

    std::vector<uint8_t> file_;
    std::string name_;
    std::unique_ptr<VorbisStream> stream_;
    bool ok_ = false, tooLong_ = false;
    long rate_ = 0;
    int channels_ = 0, right_ = 0;
    size_t sourceFrames_ = 0, frames_ = 0, decoded_ = 0, maxFrames_ = 0;
};

std::optional<Pcm> decodeOgg(std::span<const uint8_t> file, std::string_view nameForLog);
// The length in seconds from the stream headers, without decoding.
std::optional<double> oggDuration(std::span<const uint8_t> file, std::string_view nameForLog);

}  // namespace engine
