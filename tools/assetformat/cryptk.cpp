/*
 * Inflates a zlib stream into a buffer whose length is set before the data arrives and then cut
 * back to what was written. The public overloads share one template loop, and small overloaded
 * helpers hide how std containers and the realloc-based buffer differ in reporting a failed
 * allocation and in giving memory back. Two size functions steer the loop: one picks the first
 * window, the other the limit on the output. The window never grows past that limit plus one byte.
 */
#include "tools/assetformat/cryptk.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace cryptk {

streambuf::streambuf(streambuf&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

streambuf& streambuf::operator=(streambuf&& other) noexcept {
    // Without this test a self-move would free the data before taking it over.
    if (this != &other) {
        clear();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

bool streambuf::reserve(size_t n) {
    if (n <= capacity_) return true;
    auto* grown = static_cast<uint8_t*>(std::realloc(data_, n));
    // A failed realloc leaves the old block valid, so data_ keeps owning it and the contents
    // survive.
    if (!grown) return false;
    data_ = grown;
    capacity_ = n;
    return true;
}

bool streambuf::append(const uint8_t* bytes, size_t n) {
    if (n == 0) return true;
    if (n > capacity_ - size_) {
        const size_t needed = size_ + n;
        // The first test catches a wrapped sum. Appending 20 bytes to a full buffer of 100 needs
        // 120 and reserves 180.
        if (needed < size_ || !reserve(needed + needed / 2)) return false;
    }
    std::memcpy(data_ + size_, bytes, n);
    size_ += n;
    return true;
}

bool streambuf::resize(size_t n) {
    if (n > capacity_ && !reserve(n + n / 2)) return false;
    size_ = n;
    return true;
}

void streambuf::clear() {
    std::free(data_);
    data_ = nullptr;
    size_ = capacity_ = 0;
}

size_t inflateReservation(size_t inputSize, int64_t expectedSize) {
    // Comparing before multiplying keeps the product from overflowing: 67108864 / 1032 is 65027,
    // so a longer input takes kMaxReserve directly.
    const size_t ratioCap = inputSize > kMaxReserve / kMaxRatio ? kMaxReserve : inputSize * kMaxRatio;
    const size_t wanted = expectedSize >= 0 ? static_cast<size_t>(expectedSize) : std::min(inputSize, kMaxReserve) * 4;
    // A 1000-byte input without a claim gives 4000; with a claim of 2000000 it gives 1032000, the
    // ratio cap.
    return std::min({wanted, ratioCap, kMaxReserve});
}

size_t inflateLimit(size_t inputSize, int64_t expectedSize) {
    const size_t ratioCap = inputSize > kMaxReserve / kMaxRatio ? kMaxReserve : inputSize * kMaxRatio;
    const size_t cap = std::min(ratioCap, kMaxReserve);
    return expectedSize >= 0 ? std::min(static_cast<size_t>(expectedSize), cap) : cap;
}

namespace {

constexpr size_t kChunk = 512;

// Sets the buffer's size (its inflate window) to exactly n bytes of memory.
template <class Buffer>
bool resizeTo(Buffer& out, size_t n) {
    try {
        out.reserve(n);
        out.resize(n);
        return true;
    } catch (const std::exception&) { return false; }
}
// Reserving first allocates exactly n bytes; resize alone would ask for half as much again.
bool resizeTo(streambuf& out, size_t n) { return out.reserve(n) && out.resize(n); }

template <class Buffer>
void drop(Buffer& out) {
    // Swapping with an empty temporary releases the memory, which clear() on a std container need
    // not do.
    Buffer().swap(out);
}
void drop(streambuf& out) { out.clear(); }

// A claimed size far above the real one leaves much unused room; give it back.
template <class Buffer>
void trim(Buffer& out) {
    if (out.capacity() / 2 > out.size()) out.shrink_to_fit();
}
void trim(streambuf&) {}

// One inflate loop for every buffer kind. The buffer's size is its allocated window; `produced` counts
// what inflate actually wrote, and only that much is kept.
template <class Buffer>
bool inflateInto(const uint8_t* data, size_t size, Buffer& out, int32_t expectedSize) {
    drop(out);
    if (size > UINT32_MAX) return false;
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return false;
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = static_cast<uInt>(size);
    size_t produced = 0;
    // One byte of room past the limit tells a stream that ends exactly at it from one that goes on.
    const size_t ceiling = inflateLimit(size, expectedSize) + 1;
    bool ok = resizeTo(out, std::min(std::max(inflateReservation(size, expectedSize), kChunk), ceiling));
    int rc = Z_OK;
    while (ok && rc == Z_OK) {
        if (produced == ceiling) {  // more than the limit: damaged content
            ok = false;
            break;
        }
        if (out.size() - produced < kChunk && out.size() < ceiling) {  // full: grow to 1.5 times the size needed
            // With 4000 bytes produced in a window of 4096, 4512 are needed and the window becomes
            // 6768, or the ceiling if that is lower.
            const size_t needed = produced + kChunk;
            ok = resizeTo(out, std::min(needed + needed / 2, ceiling));
            if (!ok) break;
        }
        // Taken anew on each pass, because growing may have moved the buffer.
        auto* window = reinterpret_cast<uint8_t*>(out.data()) + produced;
        const size_t room = std::min<size_t>(out.size() - produced, UINT32_MAX);
        zs.next_out = window;
        zs.avail_out = static_cast<uInt>(room);
        rc = inflate(&zs, Z_NO_FLUSH);
        // A preset dictionary (Z_NEED_DICT) and a truncated stream that can make no progress
        // (Z_BUF_ERROR) leave here along with the data errors.
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        produced += room - zs.avail_out;
    }
    inflateEnd(&zs);
    // A claim of 100 bytes gives a ceiling of 101: 100 bytes pass, while a 101st fails even if the
    // stream ends right there.
    if (ok && rc == Z_STREAM_END && produced < ceiling && resizeTo(out, produced)) {
        trim(out);
        return true;
    }
    drop(out);
    return false;
}

}  // namespace

bool zlib_inflate(const uint8_t* data, size_t size, std::string& out, int32_t expectedSize) {
    return inflateInto(data, size, out, expectedSize);
}
bool zlib_inflate(const uint8_t* data, size_t size, std::vector<uint8_t>& out, int32_t expectedSize) {
    return inflateInto(data, size, out, expectedSize);
}
bool zlib_inflate(const uint8_t* data, size_t size, streambuf& out, int32_t expectedSize) {
    return inflateInto(data, size, out, expectedSize);
}

}  // namespace cryptk
