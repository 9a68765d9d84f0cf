// A sound's decoded frames (float stereo, 44100 Hz, interleaved) as the mixer reads them.
//
// Either whole from the start (a decoded Pcm) or filled in order by one writer, the audio player's
// decoding worker, while the mixer already plays what is there: readable() frames may be read at any
// time from any thread; done() says that readable() is the final length. Published frames never move.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/ogg_decoder.h"

namespace engine {

class SoundBuffer {
public:
    // A sound whose frames are all there.
    static std::shared_ptr<SoundBuffer> whole(std::shared_ptr<const Pcm> pcm);
    // An empty sound of `expectedFrames` frames to come (its length until done).
    explicit SoundBuffer(size_t expectedFrames);
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    // Read done() before readable(): once done, readable() is final.
    bool done() const { return done_.load(std::memory_order_acquire); }
    size_t readable() const { return readable_.load(std::memory_order_acquire); }
    // Frame `index` (below readable()) and how many frames follow it in one piece of memory.
    const float* frame(size_t index) const { return pieces_[index / pieceFrames_] + (index % pieceFrames_) * 2; }
    size_t runFrom(size_t index) const { return pieceFrames_ - index % pieceFrames_; }
    // Seconds: the final length once done, else the length announced by the stream.
    double seconds() const;
    // Blocks until the sound is done or more than `frames` frames are readable (so that a sound
    // ending exactly there is known to have ended when this returns).
    void waitFor(size_t frames) const;

    // --- the writer
    size_t expectedFrames() const { return expected_.load(std::memory_order_acquire); }
    // Where frame `index` (below expectedFrames()) is written; frames are stored in pieces made as
    // the writer reaches them (no large block to clear before the first frames can play), so write
    // at most runFrom(index) frames from there.
    float* writable(size_t index);
    // Makes the first `frames` frames readable (never fewer than before).
    void publish(size_t frames);
    // Replaces the storage by a whole decoded sound (nothing may have been published) and finishes.
    void adopt(std::shared_ptr<const Pcm> pcm);
    // No more frames will come.
    void finish();

private:
    static constexpr size_t kPieceFrames = 1 << 15;
    std::atomic<size_t> expected_;  // adopt() changes it on the writer's thread; the cache reads it
    size_t pieceFrames_ = kPieceFrames;
    std::vector<std::unique_ptr<float[]>> storage_;
    std::vector<const float*> pieces_;
    std::shared_ptr<const Pcm> whole_;
    std::atomic<size_t> readable_{0};
    std::atomic<bool> done_{false};
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
};

}  // namespace engine
