// The encrypted asset file format: bytes in, bytes out.
//
// An encrypted file is the content (zlib-compressed when its trailer says so), padded with PKCS#7 to a
// multiple of 16 bytes and encrypted with AES-256-CBC under the asset key and IV, followed by a 16-byte
// trailer: one AES-128-ECB block under the sign key holding two check words (first XOR second = check
// constant), a content-flags byte (bit 0 or 1: compressed) and the uncompressed size, little-endian.
// The sign key is derived from key and IV (flags bits 16..31 = iterations). A file without a valid
// trailer is plain and is read unchanged. Without trailer mode (flags bit 1 clear) the whole file is a
// body, compressed exactly when flags bit 0 is set.
//
// Used by the asset tools to write files and by the app's file service to read them. Pure functions of
// their arguments; any thread may call them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace assetformat {

using Bytes = std::vector<uint8_t>;

struct CipherKeys {
    std::array<uint8_t, 32> key{};
    std::array<uint8_t, 16> iv{};
    uint32_t flags = 0;          // bit 0: compress all (no trailer mode); bit 1: trailer mode; 16..31: iterations
    uint32_t checkConstant = 0;  // first XOR second trailer word of a valid trailer
};

// The keys of this app (from the build settings).
CipherKeys appKeys();

// The AES-128 trailer key: S := IV, K := the first startKeyLength (at most 16) key bytes, zero-filled to
// 16; R times (R = flags >> 16, at least once) S := AES-128(K, S), K := S.
std::array<uint8_t, 16> deriveSignKey(const CipherKeys& keys, size_t startKeyLength = 16);

struct SignInfo {
    uint32_t firstCheck = 0;
    uint32_t secondCheck = 0;
    uint8_t contentFlags = 0;
    int32_t uncompressedSize = -1;
    bool compressed() const { return (contentFlags & 3) != 0; }
};

// Whether the bytes are to be decrypted, filling info from the trailer (trailer mode) or from flags bit 0.
[[nodiscard]] bool parseSignInfo(std::span<const uint8_t> data, const CipherKeys& keys,
                                 const std::array<uint8_t, 16>& signKey, SignInfo& info);

// Encrypts content into the file format. With compress, the content is deflated first (zlib stream) and
// the trailer says so. Returns nullopt only when the cipher library fails.
std::optional<Bytes> encryptAsset(std::span<const uint8_t> content, const CipherKeys& keys, bool compress);

// The reader, in place on the bytes just read: a file that is empty or has no valid trailer is left as it
// is; otherwise it is replaced by the decrypted content (the body is decrypted where it lies and an
// uncompressed content is only shortened). A damaged body (length not a whole number of blocks,
// padding byte not below the body length, broken zlib stream) gives empty content, never an exception.
void decryptInPlace(Bytes& data, const CipherKeys& keys, const std::array<uint8_t, 16>& signKey);
void decryptInPlace(std::string& data, const CipherKeys& keys, const std::array<uint8_t, 16>& signKey);

// Receives content in order, one piece at a time; answers false to stop the read.
using ByteSink = std::function<bool(std::span<const uint8_t>)>;

inline constexpr size_t kTrailerBytes = 16;

// The reader in pieces, for a file too big to hold whole (the resource archive): start() with the file's
// size and its last kTrailerBytes bytes, then feed() the file's first bodyBytes() bytes in pieces of any
// size and finish() (both only after start answered true); the content reaches the sink in order, the
// same bytes decryptInPlace would leave. Where that leaves empty content for damage (length not a whole
// number of blocks, broken zlib stream, content past the claimed size), feed or finish answers false once
// the content before the damage has gone out; so they do when the sink answers false. Memory stays
// bounded by the pieces fed.
class StreamDecryptor {
public:
    StreamDecryptor(const CipherKeys& keys, const std::array<uint8_t, 16>& signKey, ByteSink sink);
    ~StreamDecryptor();
    StreamDecryptor(const StreamDecryptor&) = delete;
    StreamDecryptor& operator=(const StreamDecryptor&) = delete;

    // Whether a file of fileSize bytes that ends in tail is to be decrypted; false: it is plain content.
    [[nodiscard]] bool start(uint64_t fileSize, std::span<const uint8_t> tail);
    // The bytes from the start of the file that hold the encrypted body.
    uint64_t bodyBytes() const { return bodyBytes_; }
    // The content size the trailer claims (-1 without trailer mode).
    int32_t claimedSize() const { return info_.uncompressedSize; }
    [[nodiscard]] bool feed(std::span<const uint8_t> piece);
    [[nodiscard]] bool finish();

private:
    struct State;
    bool emit(std::span<const uint8_t> plain, bool last);

    const CipherKeys& keys_;
    const std::array<uint8_t, 16>& signKey_;
    ByteSink sink_;
    SignInfo info_;
    uint64_t bodyBytes_ = 0;
    std::unique_ptr<State> state_;
};

// The same on a copy, deriving the sign key from keys.
Bytes decryptAsset(std::span<const uint8_t> data, const CipherKeys& keys);

// zlib stream helpers. inflate is cryptk::zlib_inflate (capped reservation, nothing on error).
Bytes zlibDeflate(std::span<const uint8_t> data);
std::optional<Bytes> zlibInflate(std::span<const uint8_t> data, int32_t expectedSize = -1);

}  // namespace assetformat
