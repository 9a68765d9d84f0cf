#include "engine/audio/sound_buffer.h"

#include <algorithm>

namespace engine {

std::shared_ptr<SoundBuffer> SoundBuffer::whole(std::shared_ptr<const Pcm> pcm) {
    auto sound = std::make_shared<SoundBuffer>(pcm ? pcm->frames() : 0);
    sound->adopt(std::move(pcm));
    return sound;
}

double SoundBuffer::seconds() const {
    size_t frames = done() ? readable() : expectedFrames();
    return static_cast<double>(frames) / Pcm::kRate;
}

void SoundBuffer::waitFor(size_t frames) const {
    auto ready = [&] { return done() || readable() > frames; };
    if (ready()) return;
    std::unique_lock lock(mutex_);
    changed_.wait(lock, ready);
}

SoundBuffer::SoundBuffer(size_t expectedFrames)
    : expected_(expectedFrames),
      storage_((expectedFrames + kPieceFrames - 1) / kPieceFrames),
      pieces_(storage_.size(), nullptr) {}

float* SoundBuffer::writable(size_t index) {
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
        readable_.store(std::min(frames, expectedFrames()), std::memory_order_release);
    }
    changed_.notify_all();
}

void SoundBuffer::adopt(std::shared_ptr<const Pcm> pcm) {
    {
        std::lock_guard lock(mutex_);
        whole_ = std::move(pcm);
        const size_t frames = whole_ ? whole_->frames() : 0;
        expected_.store(frames, std::memory_order_release);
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
