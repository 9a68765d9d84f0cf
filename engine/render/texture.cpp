#include "engine/render/texture.h"

#include <SDL.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/base/log.h"
#include "engine/platform/file_service.h"
#include "engine/render/compositor.h"
#include "engine/render/image.h"

namespace engine {
// Members initialise in declaration order, so the stride already sees the clamped width: a width
// of 5 gives (5 + 3) & ~3 = 8 bytes per row.
AlphaMask::AlphaMask(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      stride_((width_ + 3) & ~3),
      bytes_(size_t(stride_) * size_t(height_), 0) {}

RefPtr<AlphaMask> AlphaMask::disc(float radius) {
    int size = std::max(1, int(std::ceil(radius * 2)));
    auto mask = create(size, size);
    float c = size * 0.5f;
    // Coverage from the distance of each pixel centre to the rim, over one pixel.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // For radius 2.5 the mask is 5 by 5 with its centre at 2.5: the corner pixel lies 2.83
            // away, so its cover is 0.17 and it stores 44.
            float d = std::hypot(x + 0.5f - c, y + 0.5f - c);
            float cover = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
            mask->pixels()[size_t(y) * size_t(mask->stride()) + size_t(x)] = uint8_t(std::lround(cover * 255));
        }
    return mask;
}

Texture::Texture(int width, int height, std::vector<uint32_t> pixels)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), pixels_(std::move(pixels)) {
    // Pads a short vector with transparent pixels and cuts a long one, so indexing by width and
    // height stays inside it.
    pixels_.resize(size_t(width_) * size_t(height_), 0);
}

// Shared by the texture and its job, so either may go first; the mutex guards the other fields.
struct Texture::Pending {
    std::mutex mutex;
    std::condition_variable doneChanged;
    bool done = false;
    bool opaque = false;
    std::vector<uint32_t> pixels;  // empty: the decoding failed
};

namespace {
// One decoder per core the process may use, up to four: decoders run at a lower priority, so on two
// cores the frames still keep their core while both decoders share what is left.
int decoderThreads() { return std::clamp(usableCores(), 1, 4); }

// Decodes pictures for textures that are already in use, on decoderThreads() threads, oldest first.
class PictureDecoder {
public:
    struct Job {
        std::vector<uint8_t> bytes;
        std::string path;
        PictureSize size;
        std::shared_ptr<Texture::Pending> pending;
    };
    static PictureDecoder& get() {
        static PictureDecoder decoder;
        return decoder;
    }
    ~PictureDecoder() {
        {
            // Set under the lock, so that a worker about to sleep cannot miss it. Workers finish
            // the picture in hand and leave queued ones undecoded.
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        for (auto& t : threads_) t.join();
    }
    void add(Job job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
            ++unfinished_;
            // Threads start with the first job; they block on the mutex until this scope releases
            // it.
            if (threads_.empty())
                for (int i = 0, n = decoderThreads(); i < n; ++i) threads_.emplace_back([this] { run(); });
        }
        wake_.notify_one();
    }
    size_t unfinished() const {
        std::lock_guard lock(mutex_);
        return unfinished_;
    }

private:
    void run() {
#ifdef __linux__
        // Decoding is background work: at a lower priority it takes what the frames leave over, so that
        // on a machine with few cores building a scene (while the last one's pictures still decode) keeps
        // its core. Not the lowest: under a full load elsewhere it still gets its share.
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
#endif
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return quit_ || !jobs_.empty(); });
            if (quit_) {
                releaseDecoderThread();  // what SDL_image's errors kept for this thread (not one SDL made)
                return;
            }
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            auto decoded = decodePicture(job.bytes, job.path);
            std::vector<uint32_t> pixels;
            if (decoded && decoded->width == job.size.width && decoded->height == job.size.height)
                pixels = std::move(decoded->pixels);
            else if (decoded)
                log("TextureCache", "%s is not the size its header states; left transparent", job.path.c_str());
            bool opaque = !pixels.empty() &&
                          std::all_of(pixels.begin(), pixels.end(), [](uint32_t p) { return p >= 0xff000000u; });
            lock.lock();
            --unfinished_;  // before it is seen done, so that a waiter never finds it unfinished
            lock.unlock();
            {
                std::lock_guard done(job.pending->mutex);
                job.pending->pixels = std::move(pixels);
                job.pending->opaque = opaque;
                job.pending->done = true;
            }
            job.pending->doneChanged.notify_all();
            lock.lock();
        }
    }

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    // Queued jobs plus those being decoded, which the queue's length alone would miss.
    size_t unfinished_ = 0;
    bool quit_ = false;
    std::vector<std::thread> threads_;
};
}  // namespace

Texture::Texture(int width, int height, std::shared_ptr<Pending> pending)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), pending_(std::move(pending)) {}

bool Texture::ready() const {
    if (!pending_) return true;
    std::lock_guard lock(pending_->mutex);
    return pending_->done;
}

// Callers check pending_ first, since it is dereferenced here. Once it is reset, later accesses
// skip the wait.
void Texture::settle() const {
    std::unique_lock lock(pending_->mutex);
    pending_->doneChanged.wait(lock, [&] { return pending_->done; });
    if (pending_->pixels.empty()) {
        pixels_.assign(size_t(width_) * size_t(height_), 0);
        opaque_ = 0;
    } else {
        pixels_ = std::move(pending_->pixels);
        opaque_ = pending_->opaque ? 1 : 0;
    }
    // Unlocked before the reset, which may destroy the record together with this mutex.
    lock.unlock();
    pending_.reset();
}

RefPtr<Texture> Texture::create(int width, int height, uint32_t pixel) {
    return create(width, height,
                  std::vector<uint32_t>(size_t(std::max(width, 0)) * size_t(std::max(height, 0)), pixel));
}

bool Texture::isOpaque() const {
    if (pending_) settle();
    if (opaque_ < 0)
        opaque_ = std::all_of(pixels_.begin(), pixels_.end(), [](uint32_t p) { return p >= 0xff000000u; }) ? 1 : 0;
    return opaque_ == 1;
}

uint64_t Texture::freshVersion() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

void Texture::markChanged() { markChanged({0, 0, width_, height_}); }

void Texture::markChanged(const PixelRect& area) {
    constexpr size_t kKeptChanges = 16;
    if (changes_.empty()) {
        firstKept_ = version_;
    } else if (changes_.size() == kKeptChanges) {
        firstKept_ = changes_.front().first;
        changes_.erase(changes_.begin());
    }
    version_ = freshVersion();
    changes_.emplace_back(version_, area.intersect({0, 0, width_, height_}));
    opaque_ = -1;
    alpha_ = nullptr;
}

PixelRect Texture::changedSince(uint64_t version) const {
    if (version == version_) return {};
    // The areas of the changes after the one that made `version`; a version from before the kept
    // changes (or not this texture's) is answered with the whole picture.
    bool after = !changes_.empty() && version == firstKept_;
    PixelRect area;
    for (const auto& [v, changed] : changes_) {
        if (after) area = area.unite(changed);
        after = after || v == version;
    }
    return after ? area : PixelRect{0, 0, width_, height_};
}

const AlphaMask& Texture::alphaMask() const {
    if (pending_) settle();
    if (!alpha_) {
        alpha_ = AlphaMask::create(width_, height_);
        // Copied pixel by pixel because the mask's rows may be padded beyond the width.
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                alpha_->pixels()[size_t(y) * size_t(alpha_->stride()) + size_t(x)] =
                    uint8_t(pixels_[size_t(y) * size_t(width_) + size_t(x)] >> 24);
    }
    return *alpha_;
}

namespace {
// Decoded pictures are large blocks that come and go with the screens. By default the allocator moves
// its mapping threshold up to the largest block freed so far, after which such blocks come from the
// heap, whose free space between live blocks stays with the process: the resident size climbed by
// some 20 MB over fifty visits to the games while the heap in use stayed flat. A fixed threshold keeps
// every large block in a mapping of its own, given back to the system when it is freed.
void giveLargeBlocksBack() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}
}  // namespace

TextureCache& TextureCache::get() {
    static const bool largeBlocksMapped = (giveLargeBlocksBack(), true);
    (void)largeBlocksMapped;
    static TextureCache cache;
    return cache;
}

RefPtr<Texture> TextureCache::load(const std::string& path) {
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    auto bytes = FileService::get().readBytes(path);
    if (!bytes) {
        log("TextureCache", "missing picture %s", path.c_str());
        return nullptr;
    }
    if (decodeOnWorkers_) {
        auto size = readPictureHeaderSize(*bytes);
        if (size && withinBudget(*size)) {
            auto pending = std::make_shared<Texture::Pending>();
            auto texture = make<Texture>(size->width, size->height, pending);
            texture->setPath(path);
            PictureDecoder::get().add({std::move(*bytes), path, *size, std::move(pending)});
            textures_[path] = texture;
            return texture;
        }
    }
    auto decoded = decodePicture(*bytes, path);
    if (!decoded) return nullptr;
    auto texture = Texture::create(decoded->width, decoded->height, std::move(decoded->pixels));
    texture->setPath(path);
    textures_[path] = texture;
    return texture;
}

Texture* TextureCache::find(const std::string& path) const {
    auto it = textures_.find(path);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::add(const std::string& path, RefPtr<Texture> texture) {
    if (texture) textures_[path] = std::move(texture);
}

size_t TextureCache::decoding() const { return PictureDecoder::get().unfinished(); }

void TextureCache::remove(const std::string& path) { textures_.erase(path); }
void TextureCache::removeAll() { textures_.clear(); }

void TextureCache::removeUnused() {
    std::erase_if(textures_, [](const auto& entry) {
        const auto& [path, texture] = entry;
        // A count of 1 means that only the cache holds it. The path equals the key for pictures
        // that load() stored.
        return texture->referenceCount() == 1 && texture->path() == path;
    });
}

}  // namespace engine
