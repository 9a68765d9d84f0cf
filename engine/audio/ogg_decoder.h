// Ogg Vorbis decoding for the audio player: files held in memory into the mixer's format, whole or
// streamed a little at a time into a ring.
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
// A sound whose decoded frames would take more than this (4 MiB: 11.9 s at 44100 Hz), or whose length is
// not known, is streamed from its file through a ring instead of being decoded whole: the music and the
// song stream, every effect and voice line is decoded whole.
inline constexpr size_t kWholeSoundBytes = size_t{4} << 20;
// The ring a streamed sound plays from: 16384 frames, 372 ms.
inline constexpr size_t kStreamRingFrames = size_t{1} << 14;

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
    using File = std::shared_ptr<const std::vector<uint8_t>>;
    // Several streams may decode one file held once.
    OggStream(File file, std::string nameForLog);
    OggStream(std::vector<uint8_t> file, std::string nameForLog);
    ~OggStream();
    OggStream(const OggStream&) = delete;
    OggStream& operator=(const OggStream&) = delete;

    bool ok() const { return ok_; }
    // Frames at 44100 Hz the stream announces (0 when unknown).
    size_t frames() const { return frames_; }
    // Whether the sound plays from a ring (SoundBuffer::ring) rather than decoded whole.
    bool streams() const { return frames_ == 0 || frames_ > kWholeSoundBytes / (2 * sizeof(float)); }
    // Decodes about `frames` more frames into `out` (made with frames() expected frames) and
    // publishes them; false once `out` is done (at the end, or on damaged data, after a log line).
    // Streams at other rates are decoded whole in one step and resampled.
    bool step(SoundBuffer& out, size_t frames);
    // Decodes everything that is left into pcm (44100 Hz); false with a log line when nothing usable.
    bool decodeAll(Pcm& pcm);

    // What fill() did: the ring is done (the end, or damaged data, after a log line), frames were
    // added, or the ring is full and nothing could be added.
    enum class Fill { Ended, Added, Full };
    // Decodes into the free part of `ring` (made with SoundBuffer::ring) and publishes it. A looping
    // stream goes on from its start at the end of each pass; every pass is as long as the first.
    Fill fill(SoundBuffer& ring, bool loop);

    static size_t resampledFrames(size_t inFrames, long rate);

private:
    long readChunk(float**& channelData);
    // Decodes the next `frames` frames of this pass at 44100 Hz into out (interleaved stereo); fewer at
    // the end of the pass (or on damaged data).
    size_t read(float* out, size_t frames);
    // Starts the next pass from the first frame; false (logged) when the file cannot be sought.
    bool rewind();

    File file_;
    std::string name_;
    std::unique_ptr<VorbisStream> stream_;
    bool ok_ = false, tooLong_ = false;
    long rate_ = 0;
    int channels_ = 0, right_ = 0;
    size_t sourceFrames_ = 0, frames_ = 0, maxFrames_ = 0;
    // The pass under way: source frames decoded, frames made at 44100 Hz, and whether the source ended.
    size_t decoded_ = 0, produced_ = 0;
    bool sourceEnded_ = false;
    // Decoded source frames (stereo) not yet used up, the first of them being source frame sourceBase_.
    std::vector<float> source_;
    size_t sourceBase_ = 0;
};

std::optional<Pcm> decodeOgg(std::span<const uint8_t> file, std::string_view nameForLog);
// The length in seconds from the stream headers, without decoding.
std::optional<double> oggDuration(std::span<const uint8_t> file, std::string_view nameForLog);

}  // namespace engine
