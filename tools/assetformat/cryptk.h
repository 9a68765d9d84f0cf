// Inflating zlib streams for the encrypted asset reader, and the growable byte buffer it can fill.
//
// zlib_inflate reads one zlib stream (with header) from a byte range into a std::string, a
// std::vector<uint8_t> or a cryptk::streambuf (whatever the buffer held before is dropped). The expected size (the
// uncompressed size an encrypted file's trailer claims, or -1 when none is given) only sizes the first reservation, and
// is capped first: at kMaxReserve and at kMaxRatio times the input, deflate's largest possible expansion, so a lying
// trailer cannot make one read allocate gigabytes. The output is capped the same way (inflateLimit): at the claimed
// size when one is given, and never past kMaxRatio times the input or kMaxReserve; a stream that inflates beyond it
// is damaged content (a zlib bomb), so memory stays bounded whatever the file says. zlib writes straight into the
// buffer's free space; when less than a 512-byte chunk is free, the buffer grows to 1.5 times the size needed (up to
// the cap). Any error (bad data, a preset dictionary, a truncated stream, output past the cap, out of memory) answers
// false and leaves the output empty: partial output is never handed on.
//
// Pure functions of their arguments; any thread may call them on its own buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace cryptk {

inline constexpr size_t kMaxReserve = size_t{64} << 20;  // 64 MiB
inline constexpr size_t kMaxRatio = 1032;                // deflate cannot expand more than this

// A byte buffer with an explicit size and capacity. Appending past the capacity grows it to 1.5 times
// the size needed; clear() frees the memory. Move-only.
class streambuf {
public:
    streambuf() = default;
    ~streambuf() { clear(); }
    streambuf(streambuf&& other) noexcept;
    streambuf& operator=(streambuf&& other) noexcept;
    streambuf(const streambuf&) = delete;
    streambuf& operator=(const streambuf&) = delete;

    uint8_t* data() { return data_; }
    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    size_t capacity() const { return capacity_; }
    bool empty() const { return size_ == 0; }

    // Makes room for at least n bytes in total; false when the memory cannot be had.
    [[nodiscard]] bool reserve(size_t n);
    [[nodiscard]] bool append(const uint8_t* bytes, size_t n);
    // Sets the size; bytes past the old size are uninitialised. Grows like append.
    [[nodiscard]] bool resize(size_t n);
    void clear();

private:
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

// The first reservation for an inflate of inputSize bytes that claims expectedSize (-1: none claimed).
size_t inflateReservation(size_t inputSize, int64_t expectedSize);

// The most an inflate of inputSize bytes that claims expectedSize (-1: none claimed) may produce.
size_t inflateLimit(size_t inputSize, int64_t expectedSize);

// Fills out with the inflated stream; on failure out is left empty and the answer is false.
[[nodiscard]] bool zlib_inflate(const uint8_t* data, size_t size, std::string& out, int32_t expectedSize = -1);
[[nodiscard]] bool zlib_inflate(const uint8_t* data, size_t size, std::vector<uint8_t>& out, int32_t expectedSize = -1);
[[nodiscard]] bool zlib_inflate(const uint8_t* data, size_t size, streambuf& out, int32_t expectedSize = -1);

}  // namespace cryptk
