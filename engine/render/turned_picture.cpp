#include "engine/render/turned_picture.h"

// The inner loop uses SSE4.1 (byte multiply-add, 32-bit multiply and extraction); machines without
// it use pixman's path.
#pragma GCC target("sse4.1")
#include <immintrin.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace engine {
namespace {

constexpr uint32_t kLow = 0x00ff00ffu;

// Four texels blended by 8-bit weights (fx, fy in 0..255 of 256); two channels per multiply.
// Used at the picture's rim, where some texels lie outside and count as transparent.
inline uint32_t bilinear(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, uint32_t fx, uint32_t fy) {
    uint32_t rb0 = ((p00 & kLow) * (256 - fy) + (p01 & kLow) * fy) >> 8 & kLow;
    uint32_t rb1 = ((p10 & kLow) * (256 - fy) + (p11 & kLow) * fy) >> 8 & kLow;
    uint32_t ag0 = ((p00 >> 8 & kLow) * (256 - fy) + (p01 >> 8 & kLow) * fy) >> 8 & kLow;
    uint32_t ag1 = ((p10 >> 8 & kLow) * (256 - fy) + (p11 >> 8 & kLow) * fy) >> 8 & kLow;
    uint32_t rb = (rb0 * (256 - fx) + rb1 * fx) >> 8 & kLow;
    uint32_t ag = (ag0 * (256 - fx) + ag1 * fx) & ~kLow;
    return rb | ag;
}

// The blend for an inner 2x2 block (rows at p and p + row) as four 32-bit lanes: rows mixed by a
// byte multiply-add with the weights (64 - fy, fy) in every 16-bit lane of wy (6 bits: the byte
// weights are signed), then each channel of the left column paired with the right one and mixed by
// (128 - fx, fx) from every lane of wx.
inline __m128i bilinearBlock(const uint32_t* p, size_t row, __m128i wy, __m128i wx) {
    __m128i top = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    __m128i bottom = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + row));
    __m128i col = _mm_maddubs_epi16(_mm_unpacklo_epi8(top, bottom), wy);
    col = _mm_shuffle_epi8(col, _mm_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15));
    return _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(col, wx), _mm_set1_epi32(1 << 12)), 13);
}

// Broadcasts 32-bit lane i, or its low 16 bits, to the whole register.
template <int i>
inline __m128i lane32(__m128i v) {
    return _mm_shuffle_epi32(v, i * 0x55);
}
template <int i>
inline __m128i lane16(__m128i v) {
    return _mm_shuffle_epi8(v, _mm_set1_epi16(short((4 * i + 1) << 8 | (4 * i))));
}

// x * m / 255 per 16-bit lane, rounded.
inline __m128i mulDiv255(__m128i x, __m128i m) {
    return _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(x, m), _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

// Source over destination for premultiplied pixels in 16-bit lanes (any number of pixels per register).
inline __m128i overLanes(__m128i s, __m128i d) {
    __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xff), 0xff);
    return _mm_add_epi16(s, mulDiv255(d, _mm_sub_epi16(_mm_set1_epi16(255), alpha)));
}

// Eight inner pixels at a time with AVX2 (where the processor has it): the arithmetic of the
// four-pixel loop below, bit for bit, with two pixels in each register (pixels i and i + 4 share
// one, so in-lane shuffles pick their weights and the packs give back memory order). A group of
// eight whose samples are all transparent leaves the target as it is, without reading it.
// Answers how many of the `count` pixels it drew (a multiple of eight); u and v are biased.
__attribute__((target("avx2"))) int drawInnerEights(const uint32_t* pixels, size_t row, uint32_t* dst, int count,
                                                    int32_t u, int32_t v, int32_t du, int32_t dv, __m128i multiplier,
                                                    bool multiply) {
    const __m256i steps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i u8 = _mm256_add_epi32(_mm256_set1_epi32(u), _mm256_mullo_epi32(_mm256_set1_epi32(du), steps));
    __m256i v8 = _mm256_add_epi32(_mm256_set1_epi32(v), _mm256_mullo_epi32(_mm256_set1_epi32(dv), steps));
    const __m256i du8 = _mm256_set1_epi32(int32_t(uint32_t(du) * 8)),
                  dv8 = _mm256_set1_epi32(int32_t(uint32_t(dv) * 8));
    const __m256i rowLanes = _mm256_set1_epi32(int(row)), mask7 = _mm256_set1_epi32(127),
                  full7 = _mm256_set1_epi32(128), mask6 = _mm256_set1_epi32(63), full6 = _mm256_set1_epi32(64);
    const __m256i zero = _mm256_setzero_si256(), round = _mm256_set1_epi32(1 << 12);
    const __m256i pairColumns = _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15, 0, 1, 8, 9, 2, 3,
                                                 10, 11, 4, 5, 12, 13, 6, 7, 14, 15);
    const __m256i times = _mm256_broadcastsi128_si256(multiplier);
    const __m256i half = _mm256_set1_epi16(128), divide = _mm256_set1_epi16(257), opaque = _mm256_set1_epi16(255);
    auto mulDiv255 = [&](__m256i x, __m256i m) {
        return _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(x, m), half), divide);
    };
    auto over = [&](__m256i s, __m256i d) {
        __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xff), 0xff);
        return _mm256_add_epi16(s, mulDiv255(d, _mm256_sub_epi16(opaque, alpha)));
    };
    alignas(32) int32_t offsets[8];
    int n = 0;
    for (; n + 8 <= count; n += 8) {
        _mm256_store_si256(
            reinterpret_cast<__m256i*>(offsets),
            _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(v8, 16), rowLanes), _mm256_srai_epi32(u8, 16)));
        __m256i fx = _mm256_and_si256(_mm256_srli_epi32(u8, 9), mask7),
                fy = _mm256_and_si256(_mm256_srli_epi32(v8, 10), mask6);
        __m256i wx = _mm256_or_si256(_mm256_slli_epi32(fx, 16), _mm256_sub_epi32(full7, fx));
        __m256i wy = _mm256_or_si256(_mm256_slli_epi32(fy, 8), _mm256_sub_epi32(full6, fy));
        // Pixels i and i + 4: their 2x2 blocks, rows mixed, then columns.
        auto pair = [&](int i, __m256i wyi, __m256i wxi) {
            const uint32_t *a = pixels + offsets[i], *b = pixels + offsets[i + 4];
            __m128i ta = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)),
                                           _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a + row)));
            __m128i tb = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)),
                                           _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b + row)));
            __m256i col = _mm256_maddubs_epi16(_mm256_inserti128_si256(_mm256_castsi128_si256(ta), tb, 1), wyi);
            col = _mm256_shuffle_epi8(col, pairColumns);
            return _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(col, wxi), round), 13);
        };
        auto weightY = [&](int i) {
            return _mm256_shuffle_epi8(wy, _mm256_set1_epi16(short((4 * i + 1) << 8 | (4 * i))));
        };
        __m256i s0 = _mm256_packs_epi32(pair(0, weightY(0), _mm256_shuffle_epi32(wx, 0x00)),
                                        pair(1, weightY(1), _mm256_shuffle_epi32(wx, 0x55)));
        __m256i s1 = _mm256_packs_epi32(pair(2, weightY(2), _mm256_shuffle_epi32(wx, 0xaa)),
                                        pair(3, weightY(3), _mm256_shuffle_epi32(wx, 0xff)));
        u8 = _mm256_add_epi32(u8, du8);
        v8 = _mm256_add_epi32(v8, dv8);
        __m256i any = _mm256_or_si256(s0, s1);
        if (_mm256_testz_si256(any, any)) continue;
        if (multiply) {
            s0 = mulDiv255(s0, times);
            s1 = mulDiv255(s1, times);
        }
        __m256i* out = reinterpret_cast<__m256i*>(dst + n);
        __m256i d = _mm256_loadu_si256(out);
        _mm256_storeu_si256(
            out, _mm256_packus_epi16(over(s0, _mm256_unpacklo_epi8(d, zero)), over(s1, _mm256_unpackhi_epi8(d, zero))));
    }
    return n;
}

// The x range [lo, hi) of pixels whose sample s0 + ds * x lies in (a, b).
inline void narrow(double s0, double ds, double a, double b, double& lo, double& hi) {
    if (std::fabs(ds) < 1e-12) {
        if (s0 <= a || s0 >= b) hi = lo;
        return;
    }
    double xa = (a - s0) / ds, xb = (b - s0) / ds;
    if (xa > xb) std::swap(xa, xb);
    lo = std::max(lo, xa);
    hi = std::min(hi, xb);
}

// Premultiplied samples, already tinted, over transparent pixels (zero): source-over of them onto
// the target gives what drawing the picture there gives.
void blendSampled(const uint32_t* samples, uint32_t* dst, int count) {
    const __m128i zero = _mm_setzero_si128();
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + x));
        if (_mm_testz_si128(s, s)) continue;
        __m128i* out = reinterpret_cast<__m128i*>(dst + x);
        const __m128i d = _mm_loadu_si128(out);
        _mm_storeu_si128(out, _mm_packus_epi16(overLanes(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero)),
                                               overLanes(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero))));
    }
    for (; x < count; ++x) {
        if (!samples[x]) continue;
        const __m128i v = overLanes(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(samples[x])), zero),
                                    _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(dst[x])), zero));
        dst[x] = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
    }
}

// A turned picture drawn the same way in consecutive frames (a still one) keeps its samples, so
// from its second frame on it costs a plain blend. Pictures that move, turn or change are drawn
// directly; whatever was not drawn in the last frame is dropped, and the samples kept stay under
// a limit.
struct SampledPicture {
    Renderer::Command command;
    std::vector<uint32_t> pixels;  // its bounds, row by row; empty while it is drawn directly
    std::vector<uint8_t> rowDone;
    uint64_t lastFrame = 0;
};

class SampleStore {
public:
    static constexpr size_t kLimitBytes = size_t(64) << 20;

    // Called by the compositor before each composite, on the calling thread with no task running.
    void beginFrame() {
        std::lock_guard lock(mutex_);
        ++frame_;
        for (auto it = kept_.begin(); it != kept_.end();) {
            if (it->second.lastFrame + 1 < frame_) {
                bytes_ -= it->second.pixels.size() * sizeof(uint32_t);
                it = kept_.erase(it);
            } else {
                ++it;
            }
        }
    }

    // The samples to blend for this command (rows filled as drawn), or null to draw it directly.
    SampledPicture* find(const Renderer::Command& c) {
        std::lock_guard lock(mutex_);
        auto [first, last] = kept_.equal_range(key(c));
        SampledPicture* e = nullptr;
        for (auto it = first; it != last && !e; ++it)
            if (sameDrawing(it->second.command, c)) e = &it->second;
        if (!e) {
            kept_.emplace(key(c), SampledPicture{c, {}, {}, frame_});
            return nullptr;
        }
        if (e->lastFrame != frame_) {  // drawn the same in the frame before: still
            e->lastFrame = frame_;
            const size_t area = size_t(c.bounds.area());
            if (e->pixels.empty() && bytes_ + area * sizeof(uint32_t) <= kLimitBytes) {
                e->pixels.assign(area, 0);
                e->rowDone.assign(size_t(c.bounds.y1 - c.bounds.y0), 0);
                bytes_ += area * sizeof(uint32_t);
            }
        }
        return e->pixels.empty() ? nullptr : e;
    }

private:
    static size_t key(const Renderer::Command& c) {
        size_t h = std::hash<const void*>()(c.pixels) ^ std::hash<uint64_t>()(c.version) * 31;
        for (float v : {c.forward.a, c.forward.b, c.forward.c, c.forward.d, c.forward.tx, c.forward.ty})
            h = h * 1000003u ^ std::hash<float>()(v);
        return h;
    }

    std::mutex mutex_;
    std::unordered_multimap<size_t, SampledPicture> kept_;  // by key(); pointers stay valid until erased
    uint64_t frame_ = 0;
    size_t bytes_ = 0;
};

SampleStore& samples() {
    static SampleStore store;
    return store;
}

std::atomic<bool>& eightsWanted() {
    static std::atomic<bool> wanted{true};
    return wanted;
}

}  // namespace

void useEightPixelLoop(bool use) { eightsWanted().store(use, std::memory_order_relaxed); }

bool isTurnedPicture(const Renderer::Command& c) {
    static const bool supported = __builtin_cpu_supports("sse4.1");
    return supported && c.kind == Renderer::Command::Kind::Picture && c.blend == BlendMode::Normal && !c.wholePixel &&
           !c.pad && (std::fabs(c.forward.b) > 1e-6f || std::fabs(c.forward.c) > 1e-6f);
}

bool hasClearRim(const Renderer::Command& c) {
    const size_t row = size_t(c.stride) / 4;
    const uint32_t *top = c.pixels, *bottom = c.pixels + size_t(c.height - 1) * row;
    for (int x = 0; x < c.width; ++x)
        if (top[x] | bottom[x]) return false;
    for (int y = 1; y < c.height - 1; ++y)
        if (c.pixels[size_t(y) * row] | c.pixels[size_t(y) * row + size_t(c.width - 1)]) return false;
    return true;
}

void drawTurnedPicture(const Renderer::Command& c, const RenderTarget& target, const PixelRect& r) {
    const AffineTransform& m = c.inverse;
    const int w = c.width, h = c.height;
    const size_t row = size_t(c.stride) / 4;
    // Tint and opacity as one multiplier per channel (lanes in memory order: blue, green, red, alpha).
    const uint32_t opacity = c.color.a;
    auto times = [opacity](uint32_t t) { return short((t * opacity + 127) / 255); };
    const __m128i zero = _mm_setzero_si128();
    const __m128i multiplier = _mm_setr_epi16(times(c.color.b), times(c.color.g), times(c.color.r), short(opacity),
                                              times(c.color.b), times(c.color.g), times(c.color.r), short(opacity));
    static const bool avx2 = __builtin_cpu_supports("avx2");
    const bool eights = avx2 && eightsWanted().load(std::memory_order_relaxed);
    const bool multiply = !(c.color.r == 255 && c.color.g == 255 && c.color.b == 255 && opacity == 255);
    // Source position of each pixel centre in texel units, offset so that its integer part is the
    // top-left texel of the 2x2 block sampled; 16.16 fixed point stepping along a row.
    const double du = m.a, dv = m.b;
    const int32_t dui = int32_t(std::lround(du * 65536)), dvi = int32_t(std::lround(dv * 65536));
    auto texel = [&](int x, int y) -> uint32_t {
        return (unsigned(x) < unsigned(w) && unsigned(y) < unsigned(h)) ? c.pixels[size_t(y) * row + size_t(x)] : 0;
    };
    // One pixel near the rim, with every texel checked.
    auto rim = [&](uint32_t* dst, int32_t ui, int32_t vi) {
        const int tx = ui >> 16, ty = vi >> 16;
        if (tx < -1 || ty < -1 || tx >= w || ty >= h) return;
        // A block reaching past the picture holds only outside and border texels.
        if (c.clearRim && (tx < 0 || ty < 0 || tx >= w - 1 || ty >= h - 1)) return;
        const uint32_t t00 = texel(tx, ty), t10 = texel(tx + 1, ty), t01 = texel(tx, ty + 1),
                       t11 = texel(tx + 1, ty + 1);
        if ((t00 | t10 | t01 | t11) == 0) return;
        uint32_t s = bilinear(t00, t10, t01, t11, uint32_t(ui >> 8) & 255, uint32_t(vi >> 8) & 255);
        if (s == 0) return;
        __m128i v = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(s)), zero);
        if (multiply) v = mulDiv255(v, multiplier);
        v = overLanes(v, _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(*dst)), zero));
        *dst = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
    };
    // Row y from pixel rx0 to rx1, into `line` (line[0] is pixel rx0).
    auto drawRow = [&](int y, int rx0, int rx1, uint32_t* line) {
        const double py = y + 0.5;
        const double u0 = m.c * py + m.tx - 0.5 + du * 0.5, v0 = m.d * py + m.ty - 0.5 + dv * 0.5;
        // Pixels touching the picture, and the inner ones whose whole 2x2 block lies inside it
        // (kept a little away from the limits so fixed-point stepping cannot cross them).
        double lo = rx0, hi = rx1;
        narrow(u0, du, -1, w, lo, hi);
        narrow(v0, dv, -1, h, lo, hi);
        const int x0 = std::max(rx0, int(std::floor(lo)) - 1), x1 = std::min(rx1, int(std::ceil(hi)) + 1);
        if (x0 >= x1) return;
        double ilo = rx0, ihi = rx1;
        narrow(u0, du, 0.01, w - 1.01, ilo, ihi);
        narrow(v0, dv, 0.01, h - 1.01, ilo, ihi);
        int i0 = std::clamp(int(std::ceil(ilo)), x0, x1), i1 = std::clamp(int(std::floor(ihi)), i0, x1);
        int32_t ui = int32_t(std::lround((u0 + du * x0) * 65536)), vi = int32_t(std::lround((v0 + dv * x0) * 65536));
        int x = x0;
        for (; x < i0; ++x, ui += dui, vi += dvi) rim(line + (x - rx0), ui, vi);
        // Inner pixels four at a time: coordinates, weights and texel offsets of the four are worked
        // out together, then each pair shares one pass of opacity and source-over.
        if (x + 3 < i1) {
            // Biased by half a weight step so that the weights round to nearest (the inner margin
            // keeps the biased block inside the picture).
            constexpr int32_t kBiasU = 1 << 8, kBiasV = 1 << 9;
            if (eights) {
                const int n = drawInnerEights(c.pixels, row, line + (x - rx0), i1 - x, ui + kBiasU, vi + kBiasV, dui,
                                              dvi, multiplier, multiply);
                x += n;
                ui = int32_t(uint32_t(ui) + uint32_t(n) * uint32_t(dui));
                vi = int32_t(uint32_t(vi) + uint32_t(n) * uint32_t(dvi));
            }
            __m128i u4 = _mm_add_epi32(_mm_set1_epi32(ui + kBiasU),
                                       _mm_mullo_epi32(_mm_set1_epi32(dui), _mm_setr_epi32(0, 1, 2, 3)));
            __m128i v4 = _mm_add_epi32(_mm_set1_epi32(vi + kBiasV),
                                       _mm_mullo_epi32(_mm_set1_epi32(dvi), _mm_setr_epi32(0, 1, 2, 3)));
            const __m128i du4 = _mm_set1_epi32(dui * 4), dv4 = _mm_set1_epi32(dvi * 4);
            const __m128i rowLanes = _mm_set1_epi32(int(row)), mask7 = _mm_set1_epi32(127), full7 = _mm_set1_epi32(128);
            const __m128i mask6 = _mm_set1_epi32(63), full6 = _mm_set1_epi32(64);
            for (; x + 3 < i1; x += 4) {
                __m128i offset =
                    _mm_add_epi32(_mm_mullo_epi32(_mm_srai_epi32(v4, 16), rowLanes), _mm_srai_epi32(u4, 16));
                __m128i fx = _mm_and_si128(_mm_srli_epi32(u4, 9), mask7),
                        fy = _mm_and_si128(_mm_srli_epi32(v4, 10), mask6);
                __m128i wx = _mm_or_si128(_mm_slli_epi32(fx, 16), _mm_sub_epi32(full7, fx));
                __m128i wy = _mm_or_si128(_mm_slli_epi32(fy, 8), _mm_sub_epi32(full6, fy));
                const uint32_t* p = c.pixels;
                __m128i a = bilinearBlock(p + _mm_cvtsi128_si32(offset), row, lane16<0>(wy), lane32<0>(wx));
                __m128i b = bilinearBlock(p + _mm_extract_epi32(offset, 1), row, lane16<1>(wy), lane32<1>(wx));
                __m128i e = bilinearBlock(p + _mm_extract_epi32(offset, 2), row, lane16<2>(wy), lane32<2>(wx));
                __m128i f = bilinearBlock(p + _mm_extract_epi32(offset, 3), row, lane16<3>(wy), lane32<3>(wx));
                __m128i s0 = _mm_packs_epi32(a, b), s1 = _mm_packs_epi32(e, f);
                u4 = _mm_add_epi32(u4, du4);
                v4 = _mm_add_epi32(v4, dv4);
                __m128i any = _mm_or_si128(s0, s1);
                if (_mm_testz_si128(any, any)) continue;
                if (multiply) {
                    s0 = mulDiv255(s0, multiplier);
                    s1 = mulDiv255(s1, multiplier);
                }
                __m128i* out = reinterpret_cast<__m128i*>(line + (x - rx0));
                __m128i d = _mm_loadu_si128(out);
                __m128i r0 = overLanes(s0, _mm_unpacklo_epi8(d, zero)), r1 = overLanes(s1, _mm_unpackhi_epi8(d, zero));
                _mm_storeu_si128(out, _mm_packus_epi16(r0, r1));
            }
            ui = _mm_cvtsi128_si32(u4) - kBiasU;
            vi = _mm_cvtsi128_si32(v4) - kBiasV;
        }
        for (; x < x1; ++x, ui += dui, vi += dvi) rim(line + (x - rx0), ui, vi);
    };
    auto targetRow = [&](int y) { return target.pixels + size_t(y) * size_t(target.stride); };
    SampledPicture* kept = samples().find(c);
    if (!kept) {
        for (int y = r.y0; y < r.y1; ++y) drawRow(y, r.x0, r.x1, targetRow(y) + r.x0);
        return;
    }
    // Its rows sampled over the whole width of its bounds (as a full frame draws them) the first
    // time they are needed, then blended from there.
    const PixelRect& b = c.bounds;
    const size_t width = size_t(b.x1 - b.x0);
    for (int y = r.y0; y < r.y1; ++y) {
        uint32_t* sampled = kept->pixels.data() + size_t(y - b.y0) * width;
        if (!kept->rowDone[size_t(y - b.y0)]) {
            drawRow(y, b.x0, b.x1, sampled);
            kept->rowDone[size_t(y - b.y0)] = 1;
        }
        blendSampled(sampled + (r.x0 - b.x0), targetRow(y) + r.x0, r.x1 - r.x0);
    }
}

void beginTurnedPictureFrame() { samples().beginFrame(); }

}  // namespace engine
