#include "engine/audio/mixer.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

void Mixer::add(int id, std::shared_ptr<const Pcm> sound, bool loop, float gain) {
    add(id, SoundBuffer::whole(std::move(sound)), loop, gain);
}

void Mixer::add(int id, std::shared_ptr<const SoundBuffer> sound, bool loop, float gain) {
    // A ring follows one reader: a second voice would free frames the first has yet to play.
    assert(!sound->isRing() ||
           std::none_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.sound == sound; }));
    voices_.push_back({id, std::move(sound), 0, std::clamp(gain, 0.0f, 1.0f), loop, false});
}

bool Mixer::remove(int id) {
    auto it = std::find_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
    if (it == voices_.end()) return false;
    voices_.erase(it);
    return true;
}

std::vector<int> Mixer::ids() const {
    std::vector<int> out;
    for (const auto& v : voices_) out.push_back(v.id);
    return out;
}

Mixer::Voice* Mixer::find(int id) {
    for (auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

const Mixer::Voice* Mixer::find(int id) const { return const_cast<Mixer*>(this)->find(id); }

void Mixer::setPaused(int id, bool paused) {
    if (auto* v = find(id)) v->paused = paused;
}

bool Mixer::paused(int id) const {
    const auto* v = find(id);
    return v && v->paused;
}

void Mixer::setGain(int id, float gain) {
    if (auto* v = find(id)) v->gain = std::clamp(gain, 0.0f, 1.0f);
}

float Mixer::gain(int id) const {
    const auto* v = find(id);
    return v ? v->gain : 0.0f;
}

double Mixer::position(int id) const {
    const auto* v = find(id);
    return v ? static_cast<double>(v->sound->isRing() ? v->sound->positionOf(v->pos) : v->pos) / Pcm::kRate : 0.0;
}

void Mixer::limit(std::span<float> out) {
    // Instant attack: a frame that would pass the ceiling is brought down to it exactly; the gain then
    // comes back over about 80 ms. A mix that never reaches the ceiling keeps a gain of exactly 1, so
    // it passes unchanged, bit for bit.
    static const float release = static_cast<float>(std::exp(-1.0 / (0.08 * Pcm::kRate)));
    float g = limiterGain_;
    for (size_t i = 0; i + 1 < out.size(); i += 2) {
        const float peak = std::max(std::abs(out[i]), std::abs(out[i + 1]));
        if (peak * g > kCeiling) g = kCeiling / peak;
        out[i] = std::clamp(out[i] * g, -1.0f, 1.0f);
        out[i + 1] = std::clamp(out[i + 1] * g, -1.0f, 1.0f);
        g = 1.0f - (1.0f - g) * release;
    }
    limiterGain_ = g;
}

void Mixer::mix(std::span<float> out, std::vector<int>& finished) {
    std::fill(out.begin(), out.end(), 0.0f);
    const size_t firstFinished = finished.size();
    const size_t frames = out.size() / 2;
    for (auto& v : voices_) {
        if (v.paused) continue;
        const SoundBuffer& sound = *v.sound;
        const bool ring = sound.isRing();  // a stream: it loops by itself, its frames count on through passes
        const float gain = v.gain;         // a local, so the loop below can be vectorised
        size_t done = 0;
        while (done < frames) {
            if (ring) sound.played(v.pos);
            if (waitForData_) sound.waitFor(v.pos + (frames - done));
            const bool complete = sound.done();  // before readable(): once done, readable() is final
            const size_t length = sound.readable();
            if (v.pos >= length) {
                if (!complete || !v.loop || length == 0 || ring) break;  // decoding behind, the end, or nothing
                v.pos = 0;
            }
            size_t n = std::min({frames - done, length - v.pos, sound.runFrom(v.pos)});
            const float* __restrict s = sound.frame(v.pos);
            float* __restrict d = out.data() + done * 2;
            for (size_t i = 0; i < n * 2; ++i) d[i] += s[i] * gain;
            v.pos += n;
            done += n;
        }
        if (ring) sound.played(v.pos);
        if (!v.loop && sound.done() && v.pos >= sound.readable()) finished.push_back(v.id);
    }
    limit(out);
    for (size_t i = firstFinished; i < finished.size(); ++i) remove(finished[i]);
}

}  // namespace engine
