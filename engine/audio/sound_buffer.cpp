/*
 * Passes frames from one writer to the reader without locking the read path: the writer fills the
 * memory writable() gives, then publish() stores the new count with release order, so whoever
 * loads that count also sees the samples. The mutex is there for waitFor(): readable_ and done_
 * change under it, so a wake-up cannot slip in between a waiter's test and its sleep.
 */
#include "engine/audio/sound_buffer.h"

#include <algorithm>
#include <cassert>

namespace engine {

std::shared_ptr<SoundBuffer> SoundBuffer::whole(std::shared_ptr<const Pcm> pcm) {
    auto sound = std::make_shared<SoundBuffer>(pcm ? pcm->frames() : 0);
    sound->adopt(std::move(pcm));
    return sound;
}

std::shared_ptr<SoundBuffer> SoundBuffer::ring(size_t expectedFrames, size_t capacity, std::function<void()> wantMore) {
    auto sound = std::make_shared<SoundBuffer>(0);
    sound->expected_.store(expectedFrames, std::memory_order_release);
    sound->ring_ = true;
    sound->pieceFrames_ = std::max<size_t>(1, capacity);
    sound->storage_.push_back(std::make_unique<float[]>(sound->pieceFrames_ * 2));
    sound->pieces_.assign(1, sound->storage_[0].get());
    sound->wantMore_ = std::move(wantMore);
    return sound;
}

double SoundBuffer::seconds() const {
    size_t frames = passFrames() ? passFrames() : done() ? readable() : expectedFrames();
    return static_cast<double>(frames) / Pcm::kRate;
}

void SoundBuffer::waitFor(size_t frames) const {
    // A ring never holds more than its capacity past what was played.
    if (ring_) frames = std::min(frames, played_.load(std::memory_order_acquire) + pieceFrames_ - 1);
    // The test wants strictly more than `frames`, hence the - 1 above: with 1000 played and a
    // capacity of 16384, a full ring has 17384 readable and the limit is 17383.
    auto ready = [&] { return done() || readable() > frames; };
    if (ready()) return;
    // Asked before taking the lock, which publish() needs too.
    if (wantMore_) wantMore_();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, ready);
}

void SoundBuffer::played(size_t frames) const {
    assert(ring_ && frames <= readable());
    played_.store(frames, std::memory_order_release);
    // The exchange comes last, so asked_ is set only when a request really goes out; publish()
    // clears it.
    if (wantMore_ && !done() && readable() - frames < pieceFrames_ / 2 && !asked_.exchange(true)) wantMore_();
}

// With 1000 played, 12000 readable and a capacity of 16384, 5384 frames are free.
size_t SoundBuffer::room() const {
    return played_.load(std::memory_order_acquire) + pieceFrames_ - readable_.load(std::memory_order_relaxed);
}

// Rounds up: 40000 frames need two pieces of 32768. Both tables get their full size here, so
// writable() never moves them under a reader.
SoundBuffer::SoundBuffer(size_t expectedFrames)
    : expected_(expectedFrames),
      storage_((expectedFrames + kPieceFrames - 1) / kPieceFrames),
      pieces_(storage_.size(), nullptr) {}

float* SoundBuffer::writable(size_t index) {
    if (ring_) return storage_[0].get() + (index % pieceFrames_) * 2;
    size_t piece = index / pieceFrames_;
    if (!storage_[piece]) {
        storage_[piece] = std::make_unique<float[]>(pieceFrames_ * 2);
        pieces_[piece] = storage_[piece].get();  // seen by readers through the release in publish()
    }
    return storage_[piece].get() + (index % pieceFrames_) * 2;
}

void SoundBuffer::publish(size_t frames) {
    {
        std::lock_guard lock(mutex_);
        readable_.store(ring_ ? frames : std::min(frames, expectedFrames()), std::memory_order_release);
    }
    asked_.store(false, std::memory_order_release);
    changed_.notify_all();
}

void SoundBuffer::adopt(std::shared_ptr<const Pcm> pcm) {
    assert(!ring_);
    {
        std::lock_guard lock(mutex_);
        whole_ = std::move(pcm);
        const size_t frames = whole_ ? whole_->frames() : 0;
        expected_.store(frames, std::memory_order_release);
        // One piece spans the whole sound; at least 1, because frame positions are divided by it.
        pieceFrames_ = std::max<size_t>(1, frames);
        storage_.clear();
        pieces_.assign(1, whole_ ? whole_->samples.data() : nullptr);
        readable_.store(frames, std::memory_order_release);
        done_.store(true, std::memory_order_release);
    }
    changed_.notify_all();
}

void SoundBuffer::finish() {
    {
        std::lock_guard lock(mutex_);
        done_.store(true, std::memory_order_release);
    }
    changed_.notify_all();
}

}  // namespace engine
