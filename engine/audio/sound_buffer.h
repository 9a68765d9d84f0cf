// A sound's decoded frames (float stereo, 44100 Hz, interleaved) as the mixer reads them.
//
// Either whole from the start (a decoded Pcm) or filled in order by one writer, the audio player's
// decoding worker, while the mixer already plays what is there: readable() frames may be read at any
// time from any thread; done() says that readable() is the final length. Published frames never move.
//
// A ring (ring()) holds a streamed sound for the one voice that plays it: frames are numbered from the
// start of the stream on, through every loop pass, and only the last capacity frames are kept. The reader
// says how far it has played (played()), which frees those frames for the writer and, when less than
// half the ring is left ahead of it, asks the writer for more through the wantMore callback.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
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
    // An empty ring of `capacity` frames for a stream announcing `expectedFrames` (0: unknown).
    // wantMore (may be empty) is called on the reader's thread; it must not block.
    static std::shared_ptr<SoundBuffer> ring(size_t expectedFrames, size_t capacity, std::function<void()> wantMore);
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    // Read done() before readable(): once done, readable() is final.
    bool done() const { return done_.load(std::memory_order_acquire); }
    size_t readable() const { return readable_.load(std::memory_order_acquire); }
    // Frame `index` (below readable(); in a ring, not yet played) and how many frames follow it in one
    // piece of memory.
    const float* frame(size_t index) const {
        return pieces_[ring_ ? 0 : index / pieceFrames_] + (index % pieceFrames_) * 2;
    }
    size_t runFrom(size_t index) const { return pieceFrames_ - index % pieceFrames_; }
    // Seconds: the final length once done, else the length announced by the stream (a looping ring:
    // its first pass, once it is known).
    double seconds() const;
    // Blocks until the sound is done or more than `frames` frames are readable (so that a sound
    // ending exactly there is known to have ended when this returns); a ring waits at most until full.
    void waitFor(size_t frames) const;

    // --- a ring's reader
    bool isRing() const { return ring_; }
    // The frames before `frames` are played: the writer may reuse their place.
    void played(size_t frames) const;
    // Where in its loop pass frame `index` of a ring lies (the frame itself before the first pass ended).
    size_t positionOf(size_t index) const {
        const size_t pass = passFrames();
        return pass ? index % pass : index;
    }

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
    // A ring's free frames after readable() (those the reader has played, or never held).
    size_t room() const;
    // The length of a looping ring's passes, once the first one ended (0 before); set it before the
    // frames of the second pass are published.
    size_t passFrames() const { return passFrames_.load(std::memory_order_acquire); }
    void setPassFrames(size_t frames) { passFrames_.store(frames, std::memory_order_release); }

private:
    static constexpr size_t kPieceFrames = 1 << 15;
    std::atomic<size_t> expected_;  // adopt() changes it on the writer's thread; the cache reads it
    size_t pieceFrames_ = kPieceFrames;
    std::vector<std::unique_ptr<float[]>> storage_;
    std::vector<const float*> pieces_;
    std::shared_ptr<const Pcm> whole_;
    std::atomic<size_t> readable_{0};
    std::atomic<bool> done_{false};
    bool ring_ = false;
    std::atomic<size_t> passFrames_{0};
    // The reader's side of a ring: how far it played, and whether it has asked for more since the
    // writer last published.
    mutable std::atomic<size_t> played_{0};
    mutable std::atomic<bool> asked_{false};
    std::function<void()> wantMore_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
};

}  // namespace engine
