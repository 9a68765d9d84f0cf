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
    if (!grown) return false;
    data_ = grown;
    capacity_ = n;
    return true;
}

bool streambuf::append(const uint8_t* bytes, size_t n) {
    if (n == 0) return true;
    if (n > capacity_ - size_) {
        const size_t needed = size_ + n;
        if (needed < size_ || !reserve(needed + needed / 2)) return false;
    }
    std::memcpy(data_ + size_, bytes, n);
    size_ += n;
    return true;
}

void streambuf::clear() {
    std::free(data_);
    data_ = nullptr;
    size_ = capacity_ = 0;
}

size_t inflateReservation(size_t inputSize, int64_t expectedSize) {
    const size_t ratioCap = inputSize > kMaxReserve / kMaxRatio ? kMaxReserve : inputSize * kMaxRatio;
    const size_t wanted = expectedSize >= 0 ? static_cast<size_t>(expectedSize) : std::min(inputSize, kMaxReserve) * 4;
    return std::min({wanted, ratioCap, kMaxReserve});
}

namespace {

// The standard containers grow by the same rule as streambuf.
template <class Buffer>
bool appendTo(Buffer& out, const uint8_t* bytes, size_t n) {
    try {
        if (n > out.capacity() - out.size()) {
            const size_t needed = out.size() + n;
            out.reserve(needed + needed / 2);
        }
        out.insert(out.end(), bytes, bytes + n);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
bool appendTo(streambuf& out, const uint8_t* bytes, size_t n) { return out.append(bytes, n); }

template <class Buffer>
bool reserveIn(Buffer& out, size_t n) {
    try {
        out.reserve(n);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
bool reserveIn(streambuf& out, size_t n) { return out.reserve(n); }

template <class Buffer>
void drop(Buffer& out) {
    Buffer().swap(out);
}
void drop(streambuf& out) { out.clear(); }

// One inflate loop for every buffer kind: the stream goes through a 512-byte chunk, and only what
// inflate actually produced is appended.
template <class Buffer>
bool inflateInto(const uint8_t* data, size_t size, Buffer& out, int32_t expectedSize) {
    drop(out);
    if (size > UINT32_MAX) return false;
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return false;
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = static_cast<uInt>(size);
    bool ok = reserveIn(out, inflateReservation(size, expectedSize));
    std::array<uint8_t, 512> chunk;
    int rc = Z_OK;
    while (ok && rc == Z_OK) {
        zs.next_out = chunk.data();
        zs.avail_out = static_cast<uInt>(chunk.size());
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        ok = appendTo(out, chunk.data(), static_cast<size_t>(zs.next_out - chunk.data()));
    }
    inflateEnd(&zs);
    if (ok && rc == Z_STREAM_END) return true;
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
