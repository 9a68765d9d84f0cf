#include "engine/render/compositor.h"

#include <pixman.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/render/turned_picture.h"

namespace engine {
namespace {

// Worker threads that share numbered tasks with the calling thread. Tasks are claimed from one
// counter tagged with the job's number, so a worker that wakes late finds them all taken and goes
// back to sleep: the caller waits only for tasks actually being run, never for a slow wake-up.
class ThreadPool {
public:
    // Hands out the tasks of one job to one thread.
    class Claim {
    public:
        // The next task for this thread; false when the job has none left.
        bool next(int& task) {
            if (pending_ >= 0) {
                task = std::exchange(pending_, -1);
                return true;
            }
            if (running_) pool_.finished_.fetch_add(1, std::memory_order_release);
            running_ = take(task);
            return running_;
        }

    private:
        friend class ThreadPool;
        Claim(ThreadPool& pool, uint32_t job) : pool_(pool), job_(job) {}
        // Claims the first task before the job's function is touched (it is only valid while a
        // task of the job is unfinished).
        bool start() {
            int t;
            if (!take(t)) return false;
            pending_ = t;
            running_ = true;
            return true;
        }
        bool take(int& task) {
            uint64_t v = pool_.ticket_.load(std::memory_order_acquire);
            for (;;) {
                if (uint32_t(v >> 32) != job_ || int(uint32_t(v)) >= pool_.count_.load(std::memory_order_acquire))
                    return false;
                if (pool_.ticket_.compare_exchange_weak(v, v + 1, std::memory_order_acq_rel)) {
                    task = int(uint32_t(v));
                    return true;
                }
            }
        }
        ThreadPool& pool_;
        uint32_t job_;
        int pending_ = -1;
        bool running_ = false;
    };
    using Participate = std::function<void(Claim&)>;

    explicit ThreadPool(int threads) { setThreads(threads); }
    ~ThreadPool() { setThreads(1); }

    void setThreads(int n) {
        n = std::clamp(n, 1, 16);
        if (n == threads_) return;
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        for (auto& t : workers_) t.join();
        workers_.clear();
        quit_ = false;
        threads_ = n;
        for (int i = 1; i < n; ++i) workers_.emplace_back([this, j = job_] { work(j); });
    }
    int threads() const { return threads_; }

    // Runs tasks 0..count-1: every thread calls participate, which takes tasks from its Claim.
    void run(int count, const Participate& participate) {
        uint32_t job;
        {
            std::lock_guard lock(mutex_);
            job = ++job_;
            participate_ = &participate;
            finished_.store(0, std::memory_order_relaxed);
            count_.store(count, std::memory_order_relaxed);
            ticket_.store(uint64_t(job) << 32, std::memory_order_release);
        }
        wake_.notify_all();
        Claim mine(*this, job);
        if (mine.start()) participate(mine);
        while (finished_.load(std::memory_order_acquire) < count) std::this_thread::yield();
    }

private:
    void work(uint32_t seen) {
        for (;;) {
            const Participate* participate;
            uint32_t job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return quit_ || job_ != seen; });
                if (quit_) return;
                seen = job = job_;
                participate = participate_;
            }
            Claim claim(*this, job);
            if (claim.start()) (*participate)(claim);
        }
    }

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    const Participate* participate_ = nullptr;
    uint32_t job_ = 0;
    std::atomic<uint64_t> ticket_{0};  // job number << 32 | next task
    std::atomic<int> count_{0}, finished_{0};
    int threads_ = 1;
    bool quit_ = false;
};

ThreadPool& pool() {
    // Two threads even on one core (the tests' bands), one per usable core up to four beyond that: a
    // 4K window's scaling and a busy frame's compositing are shared out where cores are free.
    static ThreadPool p(std::clamp(usableCores(), 2, 4));
    return p;
}

pixman_color_t premultipliedColor(Color4B c) {
    auto ch = [&](uint8_t v) { return uint16_t((v * c.a + 127) / 255 * 257); };
    return {ch(c.r), ch(c.g), ch(c.b), uint16_t(c.a * 257)};
}

pixman_transform_t toPixman(const AffineTransform& t) {
    pixman_transform_t p;
    pixman_transform_init_identity(&p);
    p.matrix[0][0] = pixman_double_to_fixed(t.a);
    p.matrix[0][1] = pixman_double_to_fixed(t.c);
    p.matrix[0][2] = pixman_double_to_fixed(t.tx);
    p.matrix[1][0] = pixman_double_to_fixed(t.b);
    p.matrix[1][1] = pixman_double_to_fixed(t.d);
    p.matrix[1][2] = pixman_double_to_fixed(t.ty);
    return p;
}

struct Solid {
    pixman_image_t* image;
    explicit Solid(pixman_color_t c) : image(pixman_image_create_solid_fill(&c)) {}
    ~Solid() { pixman_image_unref(image); }
};

// pixman image objects are not thread-safe: each thread keeps its own views of the sources.
class SourceViews {
public:
    explicit SourceViews(const std::vector<Renderer::Command>& commands)
        : commands_(commands), views_(commands.size()) {}
    ~SourceViews() {
        for (auto* v : views_)
            if (v) pixman_image_unref(v);
    }
    pixman_image_t* get(size_t i) {
        if (views_[i]) return views_[i];
        const Renderer::Command& c = commands_[i];
        pixman_image_t* v =
            c.kind == Renderer::Command::Kind::Mask
                ? pixman_image_create_bits(PIXMAN_a8, c.width, c.height,
                                           reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(c.mask)), c.stride)
                // Opaque pictures drawn 1:1 as x8r8g8b8: pixman then copies instead of blending.
                : pixman_image_create_bits(c.opaque && c.wholePixel ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, c.width,
                                           c.height, const_cast<uint32_t*>(c.pixels), c.stride);
        if (c.pad) pixman_image_set_repeat(v, PIXMAN_REPEAT_PAD);
        if (!c.wholePixel) {
            pixman_transform_t t = toPixman(c.inverse);
            pixman_image_set_transform(v, &t);
            pixman_image_set_filter(v, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        }
        views_[i] = v;
        return v;
    }

private:
    const std::vector<Renderer::Command>& commands_;
    std::vector<pixman_image_t*> views_;
};

// A tinted picture under normal blending: its pixels for this rectangle (sampled as usual) go into a
// scratch buffer of the thread, tinted on the way (each channel times its tint, rounded: the same
// result as a tinted copy of the picture), and are then composited with the opacity.
void drawTintedPicture(const Renderer::Command& c, pixman_image_t* src, pixman_image_t* dst, int sx, int sy, int dx,
                       int dy, int w, int h) {
    thread_local std::vector<uint32_t> scratch;
    scratch.resize(size_t(w) * size_t(h));
    const bool opaque = c.opaque && c.wholePixel;
    pixman_image_t* tmp =
        pixman_image_create_bits(opaque ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, w, h, scratch.data(), w * 4);
    // Source IN a per-channel mask of the tint: each colour channel times its tint, alpha kept.
    Solid tint(pixman_color_t{uint16_t(c.color.r * 257), uint16_t(c.color.g * 257), uint16_t(c.color.b * 257), 0xffff});
    pixman_image_set_component_alpha(tint.image, 1);
    pixman_image_composite32(PIXMAN_OP_SRC, src, tint.image, tmp, sx, sy, 0, 0, 0, 0, w, h);
    if (c.color.a < 255) {
        Solid mask(pixman_color_t{0, 0, 0, uint16_t(c.color.a * 257)});
        pixman_image_composite32(PIXMAN_OP_OVER, tmp, mask.image, dst, 0, 0, 0, 0, dx, dy, w, h);
    } else {
        pixman_image_composite32(PIXMAN_OP_OVER, tmp, nullptr, dst, 0, 0, 0, 0, dx, dy, w, h);
    }
    pixman_image_unref(tmp);
}

void drawInBand(const Renderer::Command& c, size_t index, SourceViews& views, pixman_image_t* dst,
                const RenderTarget& target, int bandY0, const PixelRect& r) {
    using Kind = Renderer::Command::Kind;
    int dx = r.x0, dy = r.y0 - bandY0, w = r.x1 - r.x0, h = r.y1 - r.y0;
    pixman_op_t op = c.blend == BlendMode::Additive ? PIXMAN_OP_ADD : PIXMAN_OP_OVER;
    switch (c.kind) {
        case Kind::Clear: {
            pixman_color_t col = premultipliedColor(c.color);
            pixman_box32_t box{dx, dy, dx + w, dy + h};
            pixman_image_fill_boxes(PIXMAN_OP_SRC, dst, &col, 1, &box);
            break;
        }
        case Kind::Fill: {
            if (c.blend == BlendMode::Normal && c.color.a == 255) {
                pixman_color_t col = premultipliedColor(c.color);
                pixman_box32_t box{dx, dy, dx + w, dy + h};
                pixman_image_fill_boxes(PIXMAN_OP_SRC, dst, &col, 1, &box);
            } else {
                Solid src(premultipliedColor(c.color));
                pixman_image_composite32(op, src.image, nullptr, dst, 0, 0, 0, 0, dx, dy, w, h);
            }
            break;
        }
        case Kind::FillQuad: {
            Solid src(premultipliedColor(c.color));
            pixman_region32_t clip;
            pixman_region32_init_rect(&clip, dx, dy, unsigned(w), unsigned(h));
            pixman_image_set_clip_region32(dst, &clip);
            auto fx = [](float v) { return pixman_double_to_fixed(v); };
            auto pt = [&](int i) { return pixman_point_fixed_t{fx(c.quad[i].x), fx(c.quad[i].y - float(bandY0))}; };
            pixman_triangle_t tris[2] = {{pt(0), pt(1), pt(2)}, {pt(0), pt(2), pt(3)}};
            pixman_composite_triangles(op, src.image, dst, PIXMAN_a8, 0, 0, 0, 0, 2, tris);
            pixman_image_set_clip_region32(dst, nullptr);
            pixman_region32_fini(&clip);
            break;
        }
        case Kind::Mask: {
            Solid src(premultipliedColor(c.color));
            pixman_image_t* mask = views.get(index);
            int mx = c.wholePixel ? r.x0 - c.offsetX : r.x0, my = c.wholePixel ? r.y0 - c.offsetY : r.y0;
            pixman_image_composite32(op, src.image, mask, dst, 0, 0, mx, my, dx, dy, w, h);
            break;
        }
        case Kind::Picture: {
            if (isTurnedPicture(c)) {
                drawTurnedPicture(c, target, r);
                break;
            }
            pixman_image_t* src = views.get(index);
            int sx = c.wholePixel ? r.x0 - c.offsetX : r.x0, sy = c.wholePixel ? r.y0 - c.offsetY : r.y0;
            const uint8_t a = c.color.a;
            bool tinted = !(c.color.r == 255 && c.color.g == 255 && c.color.b == 255);
            if (c.blend == BlendMode::Additive && (tinted || a < 255)) {
                // Per-channel mask: colour times tint times opacity, exact under ADD.
                Solid mask(premultipliedColor({c.color.r, c.color.g, c.color.b, a}));
                pixman_image_set_component_alpha(mask.image, 1);
                pixman_image_composite32(op, src, mask.image, dst, sx, sy, 0, 0, dx, dy, w, h);
            } else if (tinted) {
                drawTintedPicture(c, src, dst, sx, sy, dx, dy, w, h);
            } else if (a < 255) {
                Solid mask(pixman_color_t{0, 0, 0, uint16_t(a * 257)});
                pixman_image_composite32(op, src, mask.image, dst, sx, sy, 0, 0, dx, dy, w, h);
            } else {
                pixman_image_composite32(op, src, nullptr, dst, sx, sy, 0, 0, dx, dy, w, h);
            }
            break;
        }
    }
}

// Commands before the last one that paints every pixel of the band opaquely (or replaces them)
// cannot show: the band starts there.
size_t firstVisible(const std::vector<Renderer::Command>& commands, const PixelRect& band) {
    using Kind = Renderer::Command::Kind;
    for (size_t i = commands.size(); i-- > 0;) {
        const Renderer::Command& c = commands[i];
        const PixelRect& b = c.bounds;
        if (b.x0 > band.x0 || b.y0 > band.y0 || b.x1 < band.x1 || b.y1 < band.y1) continue;
        bool normal = c.blend == BlendMode::Normal;
        if (c.kind == Kind::Clear || (c.kind == Kind::Fill && normal && c.color.a == 255) ||
            (c.kind == Kind::Picture && normal && c.wholePixel && c.opaque && c.color.a == 255))
            return i;
    }
    return 0;
}

}  // namespace

int usableCores() {
    int cores = int(std::thread::hardware_concurrency());
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) cores = CPU_COUNT(&set);
#endif
    return std::max(cores, 1);
}

void setCompositorThreads(int threads) { pool().setThreads(threads); }

void runOnCompositorThreads(int count, const std::function<void(int task)>& task) {
    pool().run(count, [&](ThreadPool::Claim& claim) {
        for (int t; claim.next(t);) task(t);
    });
}
int compositorThreads() { return pool().threads(); }

namespace {
// Pictures and masks: the same pixels of the same source, sampled the same way.
bool sameSource(const Renderer::Command& a, const Renderer::Command& b) {
    return a.pixels == b.pixels && a.mask == b.mask && a.version == b.version && a.width == b.width &&
           a.height == b.height && a.stride == b.stride && a.wholePixel == b.wholePixel && a.pad == b.pad &&
           a.opaque == b.opaque;
}
}  // namespace

bool sameDrawing(const Renderer::Command& a, const Renderer::Command& b) {
    using Kind = Renderer::Command::Kind;
    if (a.kind != b.kind || a.blend != b.blend || !(a.bounds == b.bounds) || !(a.color == b.color)) return false;
    switch (a.kind) {
        case Kind::Clear:
        case Kind::Fill: return true;
        case Kind::FillQuad:
            for (int i = 0; i < 4; ++i)
                if (!(a.quad[i] == b.quad[i])) return false;
            return true;
        case Kind::Picture:
        case Kind::Mask: return sameSource(a, b) && a.forward == b.forward;
    }
    return false;
}

bool nearlySameDrawing(const Renderer::Command& a, const Renderer::Command& b, float pixels) {
    using Kind = Renderer::Command::Kind;
    if (a.kind != b.kind || (a.kind != Kind::Picture && a.kind != Kind::Mask) || a.wholePixel || a.blend != b.blend ||
        !(a.color == b.color) || !(a.clip == b.clip) || !sameSource(a, b))
        return false;
    const Vec2 corners[4] = {{0, 0}, {float(a.width), 0}, {0, float(a.height)}, {float(a.width), float(a.height)}};
    for (const Vec2& p : corners) {
        Vec2 u = a.forward.apply(p), v = b.forward.apply(p);
        if (std::fabs(u.x - v.x) > pixels || std::fabs(u.y - v.y) > pixels) return false;
    }
    return true;
}

void composite(const std::vector<Renderer::Command>& commands, const RenderTarget& target) {
    composite(commands, target, {PixelRect{0, 0, target.width, target.height}});
}

void composite(const std::vector<Renderer::Command>& commands, const RenderTarget& target,
               const std::vector<PixelRect>& areas) {
    beginTurnedPictureFrame();
    ThreadPool& p = pool();
    // Eight bands per thread, pulled from a shared counter: small enough that uneven bands even out
    // (measured better than four), large enough that per-command set-up stays small.
    const int bands = std::max(1, std::min(target.height, p.threads() * 8));
    const int bandHeight = (target.height + bands - 1) / bands;
    auto drawBand = [&](int b, SourceViews& views) {
        int y0 = b * bandHeight, y1 = std::min(target.height, y0 + bandHeight);
        if (y0 >= y1) return;
        pixman_image_t* dst = nullptr;
        for (const PixelRect& area : areas) {
            PixelRect band = area.intersect({0, y0, target.width, y1});
            if (band.empty()) continue;
            if (!dst)
                dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, target.width, y1 - y0,
                                               target.pixels + size_t(y0) * size_t(target.stride), target.stride * 4);
            for (size_t i = firstVisible(commands, band); i < commands.size(); ++i) {
                PixelRect r = commands[i].bounds.intersect(band);
                if (!r.empty()) drawInBand(commands[i], i, views, dst, target, y0, r);
            }
        }
        if (dst) pixman_image_unref(dst);
    };
    // A small part of the target is done on this thread alone: waking the workers and waiting for
    // them would cost more than they save (measured on an idle menu in a window).
    long long pixels = 0;
    for (const PixelRect& a : areas) pixels += a.area();
    if (pixels * 4 < (long long)target.width * target.height) {
        SourceViews views(commands);
        for (int b = 0; b < bands; ++b) drawBand(b, views);
        return;
    }
    p.run(bands, [&](ThreadPool::Claim& claim) {
        SourceViews views(commands);
        for (int b; claim.next(b);) drawBand(b, views);
    });
}

}  // namespace engine
