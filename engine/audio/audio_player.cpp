#include "engine/audio/audio_player.h"

#include <SDL.h>

#include <cmath>
#include <condition_variable>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/audio/mixer.h"
#include "engine/audio/ogg_decoder.h"
#include "engine/audio/sound_buffer.h"
#include "engine/base/log.h"
#include "engine/platform/file_service.h"

namespace engine {
namespace {
constexpr const char* kTag = "AudioPlayer";
constexpr size_t kChunkFrames = 4096;
// Frames the decoding worker decodes of one sound before it turns to the next one, so that a short
// sound asked for while music is being decoded starts at once.
constexpr size_t kDecodeSliceFrames = Pcm::kRate / 4;

std::unique_ptr<AudioPlayer>& instance() {
    static std::unique_ptr<AudioPlayer> player;
    return player;
}

// Low byte first, whatever the machine's own order: 0x1234 in 4 bytes becomes 34 12 00 00.
void putLE(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

std::vector<uint8_t> encodeWav(const std::vector<int16_t>& stereo) {
    const auto dataBytes = static_cast<uint32_t>(stereo.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    for (char c : std::string_view("RIFF")) out.push_back(static_cast<uint8_t>(c));
    putLE(out, 36 + dataBytes, 4);
    for (char c : std::string_view("WAVEfmt ")) out.push_back(static_cast<uint8_t>(c));
    putLE(out, 16, 4);
    putLE(out, 1, 2);  // PCM
    putLE(out, 2, 2);
    putLE(out, Pcm::kRate, 4);
    putLE(out, Pcm::kRate * 4, 4);
    putLE(out, 4, 2);
    putLE(out, 16, 2);
    for (char c : std::string_view("data")) out.push_back(static_cast<uint8_t>(c));
    putLE(out, dataBytes, 4);
    for (int16_t s : stereo) putLE(out, static_cast<uint16_t>(s), 2);
    return out;
}
// Decodes sounds on one worker thread, a slice of each in turn, and refills the rings of the streamed
// sounds playing. A sound nobody holds any more (no voice plays it, the cache has let it go) is dropped
// without being decoded to its end. With only full rings left it sleeps until a ring asks for more.
class DecodeWorker {
public:
    ~DecodeWorker() {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    // A sound decoded whole into `sound`.
    void add(std::unique_ptr<OggStream> stream, std::shared_ptr<SoundBuffer> sound) {
        push({std::move(stream), std::move(sound), false, false});
    }
    // A stream played from `ring` as long as a voice holds it.
    void addStream(std::unique_ptr<OggStream> stream, std::shared_ptr<SoundBuffer> ring, bool loop) {
        push({std::move(stream), std::move(ring), true, loop});
    }

    // Another round soon: a ring wants more, or a voice let go of one. Does not block for long.
    void wake() {
        {
            std::lock_guard lock(mutex_);
            rung_ = true;
        }
        wake_.notify_one();
    }

    // Sounds decoded whole the worker still holds (decoding, or waiting for their turn).
    size_t unfinished() const {
        std::lock_guard lock(mutex_);
        return unfinished_;
    }

private:
    struct Job {
        std::unique_ptr<OggStream> stream;
        std::shared_ptr<SoundBuffer> sound;
        bool ring, loop;
    };

    void push(Job job) {
        {
            std::lock_guard lock(mutex_);
            if (!job.ring) ++unfinished_;
            jobs_.push_back(std::move(job));
            rung_ = true;
            if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        }
        wake_.notify_all();
    }

    // One turn of a job: whether it stays, and whether it did any work.
    std::pair<bool, bool> turn(Job& job) {
        if (job.sound.use_count() == 1) return {false, false};
        if (!job.ring) {
            const bool more = job.stream->step(*job.sound, kDecodeSliceFrames);
            return {more, more};
        }
        const OggStream::Fill fill = job.stream->fill(*job.sound, job.loop);
        return {fill != OggStream::Fill::Ended, fill == OggStream::Fill::Added};
    }

    void run() {
        std::unique_lock lock(mutex_);
        bool busy = false;  // the last round did work: go on without waiting
        for (;;) {
            if (!busy) wake_.wait(lock, [&] { return quit_ || rung_; });
            if (quit_) return;
            rung_ = false;
            std::list<Job> round;
            round.splice(round.end(), jobs_);
            lock.unlock();
            busy = false;
            for (auto it = round.begin(); it != round.end();) {
                const auto [stays, worked] = turn(*it);
                busy = busy || worked;
                if (stays) {
                    ++it;
                    continue;
                }
                const bool whole = !it->ring;
                it = round.erase(it);  // lets go of the sound before it stops counting as held
                if (!whole) continue;
                std::lock_guard count(mutex_);
                --unfinished_;
            }
            lock.lock();
            jobs_.splice(jobs_.begin(), round);  // unfinished sounds go on before newer ones
        }
    }

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::list<Job> jobs_;
    size_t unfinished_ = 0;
    bool rung_ = false, quit_ = false;
    std::thread thread_;
};
}  // namespace

struct AudioPlayer::Impl {
    struct Playing {
        std::string path;
        FinishCallback callback;
        // Set only by pauseAll(), so that resumeAll() leaves alone the voices paused one by one.
        bool pausedByAll = false;
    };

    Output requested;
    // 0 means no device is open; update() then does the mixing itself.
    SDL_AudioDeviceID device = 0;
    bool outputOpen = false;
    // True only if this object started SDL's audio subsystem, so that closing does not shut down
    // one started elsewhere.
    bool initedSdlAudio = false;

    // Shared with the device thread.
    mutable std::mutex mutex;
    Mixer mixer;
    // Ids of ended voices, added by whichever thread mixes and taken out by deliverFinished() on
    // the main thread.
    std::vector<int> finished;
    std::vector<float> scratch;
    bool recording = false;
    std::vector<int16_t> recorded;

    // Main thread only.
    // A sound of the cache: decoded whole, or the file its streams play from (held once for all of them).
    struct Cached {
        std::shared_ptr<const SoundBuffer> whole;
        OggStream::File file;
        size_t frames = 0;  // a stream's announced length
        // What it holds, counted in frames of decoded sound.
        size_t heldFrames() const { return whole ? whole->expectedFrames() : file->size() / (2 * sizeof(float)); }
        bool inUse() const { return whole ? whole.use_count() > 1 : file.use_count() > 1; }
        double seconds() const { return whole ? whole->seconds() : static_cast<double>(frames) / Pcm::kRate; }
    };
    std::map<std::string, Cached, std::less<>> cache;
    // Value of useCounter at the latest load or cache hit; the smallest is the oldest. A counter
    // tells apart several uses within one frame, where the clock would not.
    std::map<std::string, uint64_t, std::less<>> lastUse;
    uint64_t useCounter = 0;
    // About three minutes of stereo sound (some 64 MB of samples) unless set otherwise.
    size_t cacheFrames = size_t(180) * 44100;
    std::map<int, Playing> playing;
    // Never set back, so an old id cannot come to mean a newer sound.
    int nextId = 0;
    int maxStreams = 24;
    double clock = 0;
    long long mixedFrames = 0;
    std::vector<HistoryEntry> history;

    // Declared last: destroyed (and joined) first, before the cache and mixer it fills.
    DecodeWorker decoder;

    explicit Impl(Output output) : requested(output) { openOutput(); }
    ~Impl() { closeOutput(); }

    static void SDLCALL pull(void* user, Uint8* stream, int len) {
        // Runs on SDL's audio thread. `len` is in bytes: 1024 stereo float frames arrive as 8192
        // bytes, or 2048 samples.
        auto* self = static_cast<Impl*>(user);
        std::lock_guard lock(self->mutex);
        self->mixLocked({reinterpret_cast<float*>(stream), static_cast<size_t>(len) / sizeof(float)});
    }

    void mixLocked(std::span<float> out) {
        // The caller must hold the mutex: mixer, finished and recorded all change here. Recording
        // turns a sample of 0.5 into 16384.
        mixer.mix(out, finished);
        if (!recording) return;
        for (float s : out) recorded.push_back(static_cast<int16_t>(std::lround(s * 32767.0f)));
    }

    // The headless mixer waits for the decoder, so what it mixes never depends on the worker's pace.
    void setMixerWaits(bool wait) {
        std::lock_guard lock(mutex);
        mixer.setWaitForData(wait);
    }

    // The small addition keeps a clock summed from many steps from losing a frame when it lands a
    // hair below a whole one.
    long long framesAtClock() const { return static_cast<long long>(std::floor(clock * Pcm::kRate + 1e-6)); }

    void openOutput() {
        // Silent mixing is set up first, so each early return below leaves a working player with
        // device 0.
        outputOpen = true;
        mixedFrames = framesAtClock();  // the null backend starts from now, with nothing to catch up
        setMixerWaits(true);
        if (requested == Output::Null) return;
        if (!SDL_WasInit(SDL_INIT_AUDIO)) {
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
                log(kTag, "no audio device (%s); sound is mixed silently", SDL_GetError());
                return;
            }
            initedSdlAudio = true;
        }
        SDL_AudioSpec want{};
        want.freq = Pcm::kRate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = &Impl::pull;
        want.userdata = this;
        SDL_AudioSpec have{};
        // The last 0 allows no changes to the format, so SDL converts where needed and pull() gets
        // what was asked for. The device opens paused, which leaves time to switch the mixer's
        // waiting off before the first pull.
        device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device == 0) {
            log(kTag, "no audio device (%s); sound is mixed silently", SDL_GetError());
            return;
        }
        setMixerWaits(false);  // the device thread never waits: a voice behind its decoder holds still
        SDL_PauseAudioDevice(device, 0);
    }

    void closeOutput() {
        // Must be called without the mutex held: the pull it waits for may itself be waiting for
        // that mutex.
        if (device) SDL_CloseAudioDevice(device);  // waits for a running pull to finish
        device = 0;
        if (initedSdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        initedSdlAudio = false;
        outputOpen = false;
    }

    // The file is read and its headers checked here (a missing or damaged file answers nullopt at
    // once); a short sound's decoding runs on the worker while the sound may already play. A long
    // sound's stream whose headers were just read is handed on in `opened`, for its first voice.
    std::optional<Cached> cached(const std::string& path, std::unique_ptr<OggStream>* opened = nullptr) {
        if (auto it = cache.find(path); it != cache.end()) {
            lastUse[path] = ++useCounter;
            return it->second;
        }
        auto bytes = FileService::get().readBytes(path);
        if (!bytes) {
            log(kTag, "cannot find %s", path.c_str());
            return std::nullopt;
        }
        auto file = std::make_shared<const std::vector<uint8_t>>(std::move(*bytes));
        auto stream = std::make_unique<OggStream>(file, path);
        if (!stream->ok()) return std::nullopt;
        Cached entry{nullptr, nullptr, stream->frames()};
        if (stream->streams()) {
            entry.file = std::move(file);
            if (opened) *opened = std::move(stream);
        } else {
            auto sound = std::make_shared<SoundBuffer>(stream->frames());
            decoder.add(std::move(stream), sound);
            entry.whole = std::move(sound);
        }
        cache.emplace(path, entry);
        lastUse[path] = ++useCounter;
        trimCache();  // the copy in entry keeps the new sound from being let go
        return entry;
    }

    // What a new voice plays: the whole sound, or a ring of its own that the worker fills from the file.
    std::shared_ptr<const SoundBuffer> voiceSound(const Cached& entry, const std::string& path, bool loop,
                                                  std::unique_ptr<OggStream> stream) {
        if (entry.whole) return entry.whole;
        if (!stream) stream = std::make_unique<OggStream>(entry.file, path);
        if (!stream->ok()) return nullptr;
        auto ring = SoundBuffer::ring(stream->frames(), kStreamRingFrames, [this] { decoder.wake(); });
        decoder.addStream(std::move(stream), ring, loop);
        return ring;
    }

    // Keeps the cached sounds under cacheFrames: the least recently played ones that no voice holds
    // go first (they are read again when played again), so memory does not grow with every tune.
    void trimCache() {
        size_t total = 0;
        for (const auto& [path, sound] : cache) total += sound.heldFrames();
        while (total > cacheFrames) {
            auto victim = cache.end();
            for (auto it = cache.begin(); it != cache.end(); ++it)
                if (!it->second.inUse() && (victim == cache.end() || lastUse[it->first] < lastUse[victim->first]))
                    victim = it;
            if (victim == cache.end()) return;  // everything left is playing
            total -= victim->second.heldFrames();
            lastUse.erase(victim->first);
            cache.erase(victim);
        }
    }

    void record(HistoryEntry::Event event, const std::string& path, int id) {
        history.push_back({event, path, id, clock});
    }

    // Mixes exactly up to the player's clock (null backend).
    void advanceSilently() {
        // Rounding the running clock, not each step, lets fractions of a frame add up instead of
        // being lost.
        const long long target = framesAtClock();
        std::lock_guard lock(mutex);
        while (mixedFrames < target) {
            // A gap of 10000 frames is mixed as 4096, 4096 and 1808, which bounds the scratch
            // buffer.
            size_t n = std::min<size_t>(kChunkFrames, static_cast<size_t>(target - mixedFrames));
            scratch.resize(n * 2);
            mixLocked(scratch);
            mixedFrames += static_cast<long long>(n);
        }
    }

    void deliverFinished() {
        std::vector<int> ids;
        {
            std::lock_guard lock(mutex);
            // Only the swap needs the lock. Callbacks run without it, so they may call play() or
            // stop(), which lock the mutex themselves.
            ids.swap(finished);
        }
        for (int id : ids) {
            auto it = playing.find(id);
            if (it == playing.end()) continue;  // stopped before its end was delivered
            Playing done = std::move(it->second);
            // The entry is gone before its callback runs. If that callback stops another sound in
            // this batch, the lookup above skips the other one's id.
            playing.erase(it);
            record(HistoryEntry::Event::Finish, done.path, id);
            if (done.callback) done.callback(id, done.path);
        }
    }
};

AudioPlayer& AudioPlayer::get() {
    auto& player = instance();
    if (!player) player = std::make_unique<AudioPlayer>(Output::Auto);
    return *player;
}

void AudioPlayer::reset(Output output) {
    auto& player = instance();
    // The old player goes first, so its device is closed before the new one opens.
    player.reset();
    player = std::make_unique<AudioPlayer>(output);
}

AudioPlayer::AudioPlayer(Output output) : impl_(std::make_unique<Impl>(output)) {}
AudioPlayer::~AudioPlayer() = default;

int AudioPlayer::play(const std::string& path, bool loop, float volume) {
    std::unique_ptr<OggStream> opened;
    auto entry = impl_->cached(path, &opened);
    if (!entry) return -1;
    if (!impl_->outputOpen) impl_->openOutput();
    {
        std::lock_guard lock(impl_->mutex);  // the device thread only ever removes voices
        if (impl_->mixer.voiceCount() >= static_cast<size_t>(impl_->maxStreams)) {
            log(kTag, "%d sounds are playing already; %s not started", impl_->maxStreams, path.c_str());
            return -1;
        }
    }
    auto sound = impl_->voiceSound(*entry, path, loop, std::move(opened));
    if (!sound) return -1;
    int id;
    {
        std::lock_guard lock(impl_->mutex);
        id = impl_->nextId++;
        impl_->mixer.add(id, std::move(sound), loop, volume);
    }
    impl_->playing[id] = {path, nullptr, false};
    impl_->record(HistoryEntry::Event::Play, path, id);
    return id;
}

void AudioPlayer::stop(int id) {
    auto it = impl_->playing.find(id);
    if (it == impl_->playing.end()) return;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->mixer.remove(id);
    }
    impl_->record(HistoryEntry::Event::Stop, it->second.path, id);
    impl_->playing.erase(it);
    impl_->decoder.wake();  // a stream nobody plays is let go
}

void AudioPlayer::pause(int id) {
    auto it = impl_->playing.find(id);
    if (it == impl_->playing.end()) return;
    // Makes this the caller's own pause, so a later resumeAll() does not undo it.
    it->second.pausedByAll = false;
    std::lock_guard lock(impl_->mutex);
    impl_->mixer.setPaused(id, true);
}

void AudioPlayer::resume(int id) {
    auto it = impl_->playing.find(id);
    if (it == impl_->playing.end()) return;
    it->second.pausedByAll = false;
    std::lock_guard lock(impl_->mutex);
    impl_->mixer.setPaused(id, false);
}

void AudioPlayer::stopAll() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->mixer.clear();
        impl_->finished.clear();
    }
    for (const auto& [id, p] : impl_->playing) impl_->record(HistoryEntry::Event::Stop, p.path, id);
    impl_->playing.clear();
    impl_->decoder.wake();
}

void AudioPlayer::pauseAll() {
    std::lock_guard lock(impl_->mutex);
    for (auto& [id, p] : impl_->playing) {
        // A voice already paused keeps its flag, so one paused by pause() is not marked for
        // resumeAll().
        if (!impl_->mixer.contains(id) || impl_->mixer.paused(id)) continue;
        impl_->mixer.setPaused(id, true);
        p.pausedByAll = true;
    }
}

void AudioPlayer::resumeAll() {
    std::lock_guard lock(impl_->mutex);
    for (auto& [id, p] : impl_->playing) {
        if (!p.pausedByAll) continue;
        impl_->mixer.setPaused(id, false);
        p.pausedByAll = false;
    }
}

void AudioPlayer::setVolume(int id, float volume) {
    std::lock_guard lock(impl_->mutex);
    impl_->mixer.setGain(id, volume);
}

float AudioPlayer::volume(int id) const {
    std::lock_guard lock(impl_->mutex);
    return impl_->mixer.gain(id);
}

AudioPlayer::State AudioPlayer::state(int id) const {
    // One lock covers both questions, so the voice cannot end between them.
    std::lock_guard lock(impl_->mutex);
    if (!impl_->mixer.contains(id)) return State::Invalid;
    return impl_->mixer.paused(id) ? State::Paused : State::Playing;
}

double AudioPlayer::currentTime(int id) const {
    std::lock_guard lock(impl_->mutex);
    return impl_->mixer.position(id);
}

void AudioPlayer::setFinishCallback(int id, FinishCallback callback) {
    // play() stores no callback. One set right after it is in time, because ends are delivered
    // only from update(). Unknown ids are ignored.
    if (auto it = impl_->playing.find(id); it != impl_->playing.end()) it->second.callback = std::move(callback);
}

bool AudioPlayer::preload(const std::string& path) { return impl_->cached(path).has_value(); }

void AudioPlayer::uncache(const std::string& path) {
    impl_->lastUse.erase(path);
    // Drops only the cache's reference; a voice playing the sound keeps it alive.
    if (auto it = impl_->cache.find(path); it != impl_->cache.end()) impl_->cache.erase(it);
}

void AudioPlayer::uncacheAll() {
    impl_->cache.clear();
    impl_->lastUse.clear();
}

void AudioPlayer::setCacheLimit(double seconds) {
    // Negative limits count as 0, which keeps only sounds still held by a voice or the decoder.
    impl_->cacheFrames = static_cast<size_t>(std::max(0.0, seconds) * 44100);
    impl_->trimCache();
}

size_t AudioPlayer::cachedSounds() const { return impl_->cache.size(); }

size_t AudioPlayer::decoding() const { return impl_->decoder.unfinished(); }

double AudioPlayer::duration(const std::string& path) {
    if (auto it = impl_->cache.find(path); it != impl_->cache.end()) return it->second.seconds();
    auto bytes = FileService::get().readBytes(path);
    if (!bytes) {
        log(kTag, "cannot find %s", path.c_str());
        return -1;
    }
    return oggDuration(*bytes, path).value_or(-1.0);
}

// Lowering the limit stops nothing that is playing; it only refuses new sounds.
void AudioPlayer::setMaxStreams(int count) { impl_->maxStreams = std::max(1, count); }
int AudioPlayer::maxStreams() const { return impl_->maxStreams; }

void AudioPlayer::end() {
    // Clock and history survive, and a later play() opens the output again.
    stopAll();
    uncacheAll();
    impl_->closeOutput();
}

void AudioPlayer::update(double dt) {
    // A bad step counts as 0, so the clock never runs backwards or becomes NaN.
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    impl_->clock += dt;
    // Mixing comes before delivery, so an end reached in this silent step is reported in the same
    // call.
    if (!impl_->device) impl_->advanceSilently();
    impl_->deliverFinished();
}

bool AudioPlayer::usesDevice() const { return impl_->device != 0; }
double AudioPlayer::clock() const { return impl_->clock; }
const std::vector<AudioPlayer::HistoryEntry>& AudioPlayer::history() const { return impl_->history; }
void AudioPlayer::clearHistory() { impl_->history.clear(); }

void AudioPlayer::setRecording(bool on) {
    std::lock_guard lock(impl_->mutex);
    // Switching off keeps the samples, and switching on again appends to them.
    impl_->recording = on;
}

double AudioPlayer::recordedSeconds() const {
    std::lock_guard lock(impl_->mutex);
    return static_cast<double>(impl_->recorded.size() / 2) / Pcm::kRate;
}

bool AudioPlayer::writeRecording(const std::string& path) const {
    std::vector<uint8_t> wav;
    {
        std::lock_guard lock(impl_->mutex);
        // Encoded under the lock but written after it, so a slow disk does not hold up the device
        // thread.
        wav = encodeWav(impl_->recorded);
    }
    return FileService::get().writeBytes(path, wav);
}

}  // namespace engine
