/*
 * Encrypts assets with AES-256-CBC and reads them back, either whole in memory or piece by piece
 * through a sink. The key flags choose between two layouts: a bare encrypted body, or a body
 * followed by one separately encrypted trailer block holding a check pair, a compression flag and
 * the original size. Writing goes compress, pad, encrypt, then seal the trailer; reading parses
 * the trailer first, because it decides how the body is treated. The streaming reader must be
 * started successfully, fed the body without its trailer, then finished, and it follows the
 * whole-file reader's padding rule.
 */
#include "tools/assetformat/asset_cipher.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "config/settings.h"
#include "tools/assetformat/cryptk.h"

namespace assetformat {
namespace {

// Frees the context on every return path. Allocation can fail and leave it null, so users test it
// before the first call.
struct CipherCtx {
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx{EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free};
};

// Runs one cipher over in without padding; in must be a whole number of blocks.
bool runCipher(const EVP_CIPHER* cipher, bool encrypt, const uint8_t* key, const uint8_t* iv,
               std::span<const uint8_t> in, uint8_t* out) {
    if (in.size() > static_cast<size_t>(INT_MAX)) return false;  // OpenSSL takes int lengths
    CipherCtx c;
    if (!c.ctx || EVP_CipherInit_ex(c.ctx.get(), cipher, nullptr, key, iv, encrypt ? 1 : 0) != 1) return false;
    // With OpenSSL's padding off, output is as long as input and a partial block makes the final
    // call fail. The callers add and strip the padding bytes themselves.
    EVP_CIPHER_CTX_set_padding(c.ctx.get(), 0);
    int outLen = 0, finalLen = 0;
    if (EVP_CipherUpdate(c.ctx.get(), out, &outLen, in.data(), static_cast<int>(in.size())) != 1) return false;
    if (EVP_CipherFinal_ex(c.ctx.get(), out + outLen, &finalLen) != 1) return false;
    return static_cast<size_t>(outLen + finalLen) == in.size();
}

// Going byte by byte keeps the format independent of the host's byte order and allows unaligned
// positions such as the size at offset 9.
void putLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t getLe32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
bool trailerMode(const CipherKeys& keys) { return (keys.flags & 2) != 0; }

}  // namespace

CipherKeys appKeys() {
    CipherKeys keys;
    keys.key = semba::settings::kAssetKey;
    keys.iv = semba::settings::kAssetIv;
    keys.flags = semba::settings::kAssetFlags;
    keys.checkConstant = semba::settings::kAssetCheckConstant;
    return keys;
}

// Encrypts the IV repeatedly, starting with up to 16 bytes of the asset key, zero-filled if fewer
// are asked for. The upper half of the flags is the round count, at least one: flags of 0x00030002
// give 3 rounds. Writer and reader must use the same start length or the trailer won't open.
std::array<uint8_t, 16> deriveSignKey(const CipherKeys& keys, size_t startKeyLength) {
    std::array<uint8_t, 16> s = keys.iv;
    std::array<uint8_t, 16> k{};
    std::copy_n(keys.key.begin(), std::min<size_t>(startKeyLength, 16), k.begin());
    const uint32_t rounds = std::max<uint32_t>(1, keys.flags >> 16);
    for (uint32_t i = 0; i < rounds; ++i) {
        std::array<uint8_t, 16> next{};
        if (!runCipher(EVP_aes_128_ecb(), true, k.data(), nullptr, s, next.data())) return {};
        s = next;
        // Each round's output serves as both the input and the key of the next.
        k = next;
    }
    return s;
}

// Without a trailer this reads no data and takes the compression choice from bit 0 of the key
// flags. With one, false means the trailer doesn't fit these keys.
bool parseSignInfo(std::span<const uint8_t> data, const CipherKeys& keys, const std::array<uint8_t, 16>& signKey,
                   SignInfo& info) {
    if (!trailerMode(keys)) {
        const uint8_t bit = keys.flags & 1;
        info.contentFlags = static_cast<uint8_t>((info.contentFlags & ~3u) | (bit ? 3u : 0u));
        return true;
    }
    if (data.size() <= kTrailerBytes) return false;
    std::array<uint8_t, 16> plain{};
    if (!runCipher(EVP_aes_128_ecb(), false, signKey.data(), nullptr, data.last(kTrailerBytes), plain.data()))
        return false;
    info.firstCheck = getLe32(&plain[0]);
    info.secondCheck = getLe32(&plain[4]);
    // The writer stores a word and the same word XORed with the constant, so XORing the pair gives
    // the constant back. Other data or a different key will almost surely miss it.
    if ((info.firstCheck ^ info.secondCheck) != keys.checkConstant) return false;
    info.contentFlags = plain[8];
    info.uncompressedSize = static_cast<int32_t>(getLe32(&plain[9]));
    return true;
}

std::optional<Bytes> encryptAsset(std::span<const uint8_t> content, const CipherKeys& keys, bool compress) {
    // A file without a trailer can't record whether it was compressed, so the key flags overrule
    // the caller's choice.
    if (!trailerMode(keys)) compress = (keys.flags & 1) != 0;
    Bytes body = compress ? zlibDeflate(content) : Bytes(content.begin(), content.end());
    // Padding is always added, 1 to 16 bytes: a 30-byte body gets two bytes of value 2, and a
    // 32-byte body gets a whole block of value 16.
    const size_t pad = 16 - body.size() % 16;
    body.insert(body.end(), pad, static_cast<uint8_t>(pad));
    Bytes out(body.size());
    if (!runCipher(EVP_aes_256_cbc(), true, keys.key.data(), keys.iv.data(), body, out.data())) return std::nullopt;
    if (!trailerMode(keys)) return out;

    // The first check word is the content's CRC, so the same content always gives the same file.
    std::array<uint8_t, 16> trailer{};
    const auto first = static_cast<uint32_t>(crc32(0L, content.data(), static_cast<uInt>(content.size())));
    putLe32(&trailer[0], first);
    putLe32(&trailer[4], first ^ keys.checkConstant);
    trailer[8] = compress ? 1 : 0;
    // This is the size before compression; the three bytes after it stay zero.
    putLe32(&trailer[9], static_cast<uint32_t>(content.size()));
    const auto signKey = deriveSignKey(keys);
    std::array<uint8_t, 16> sealed{};
    if (!runCipher(EVP_aes_128_ecb(), true, signKey.data(), nullptr, trailer, sealed.data())) return std::nullopt;
    out.insert(out.end(), sealed.begin(), sealed.end());
    return out;
}

namespace {

// One reader for both buffer kinds the file service hands out.
template <class Buffer>
void decryptBuffer(Buffer& data, const CipherKeys& keys, const std::array<uint8_t, 16>& signKey) {
    SignInfo info;
    auto* bytes = reinterpret_cast<uint8_t*>(data.data());
    // Data whose trailer doesn't check out is left untouched, so unencrypted files pass through
    // unchanged. Past this point a failure empties the buffer instead.
    if (data.empty() || !parseSignInfo({bytes, data.size()}, keys, signKey, info)) return;
    const size_t bodyLength = data.size() - (trailerMode(keys) ? kTrailerBytes : 0);
    if (bodyLength == 0 || bodyLength % 16 != 0 ||
        !runCipher(EVP_aes_256_cbc(), false, keys.key.data(), keys.iv.data(), {bytes, bodyLength}, bytes)) {
        Buffer().swap(data);
        return;
    }
    // The last plain byte alone sets the cut, and values above 16 are accepted: in a 48-byte body,
    // 5 leaves 43 bytes and 200 leaves none.
    const size_t pad = bytes[bodyLength - 1];
    const size_t contentLength = pad < bodyLength ? bodyLength - pad : 0;
    if (!info.compressed()) {
        data.resize(contentLength);
        return;
    }
    // Inflating needs a second buffer because the compressed bytes still occupy the first.
    Buffer inflated;
    (void)cryptk::zlib_inflate(bytes, contentLength, inflated, info.uncompressedSize);  // empty on failure
    data.swap(inflated);
}

}  // namespace

void decryptInPlace(Bytes& data, const CipherKeys& keys, const std::array<uint8_t, 16>& signKey) {
    decryptBuffer(data, keys, signKey);
}
void decryptInPlace(std::string& data, const CipherKeys& keys, const std::array<uint8_t, 16>& signKey) {
    decryptBuffer(data, keys, signKey);
}

// The plain bytes held back until the body ends: the padding byte can cut up to 255 of them.
constexpr size_t kHeldBack = 256;

// Lives from a successful start to the end of the decryptor and carries the cipher, the held-back
// bytes and the inflater from one piece to the next.
struct StreamDecryptor::State {
    CipherCtx cipher;
    std::vector<uint8_t> plain;  // the held-back bytes, then what the last piece decrypted to
    size_t held = 0;
    uint64_t fed = 0;
    // Only for compressed content.
    std::unique_ptr<z_stream> zs;
    bool ended = false;
    uint64_t produced = 0;
    std::vector<uint8_t> inflated;
    // The stream pointer is set only while inflateInit has succeeded; start clears it on failure
    // so that this doesn't end an uninitialised stream.
    ~State() {
        if (zs) inflateEnd(zs.get());
    }
};

StreamDecryptor::StreamDecryptor(const CipherKeys& keys, const std::array<uint8_t, 16>& signKey, ByteSink sink)
    : keys_(keys), signKey_(signKey), sink_(std::move(sink)) {}

StreamDecryptor::~StreamDecryptor() = default;

// Takes the size of the whole file, trailer included, and works out how many body bytes feed will
// accept. Feed and finish use the state created here without checking it, so they may be called
// only after this returns true.
bool StreamDecryptor::start(uint64_t fileSize, std::span<const uint8_t> tail) {
    if (fileSize == 0) return false;
    if (trailerMode(keys_)) {
        // parseSignInfo looks at the last block of what it is given and wants something before it.
        if (fileSize <= kTrailerBytes || tail.size() != kTrailerBytes) return false;
        std::array<uint8_t, kTrailerBytes + 1> window{};
        std::copy(tail.begin(), tail.end(), window.begin() + 1);
        if (!parseSignInfo(window, keys_, signKey_, info_)) return false;
        bodyBytes_ = fileSize - kTrailerBytes;
    } else {
        if (!parseSignInfo({}, keys_, signKey_, info_)) return false;
        bodyBytes_ = fileSize;
    }
    state_ = std::make_unique<State>();
    if (!state_->cipher.ctx || EVP_DecryptInit_ex(state_->cipher.ctx.get(), EVP_aes_256_cbc(), nullptr,
                                                  keys_.key.data(), keys_.iv.data()) != 1)
        return false;
    EVP_CIPHER_CTX_set_padding(state_->cipher.ctx.get(), 0);
    if (info_.compressed()) {
        // make_unique zeroes the structure, which zlib needs: null allocator fields select its
        // defaults.
        state_->zs = std::make_unique<z_stream>();
        if (inflateInit(state_->zs.get()) != Z_OK) {
            state_->zs.reset();
            return false;
        }
    }
    return true;
}

bool StreamDecryptor::feed(std::span<const uint8_t> piece) {
    State& s = *state_;
    // The margin keeps the output count within an int, as a piece can also complete a block begun
    // earlier. The running total refuses bytes beyond the announced body.
    if (piece.size() > static_cast<size_t>(INT_MAX) - 32 || (s.fed += piece.size()) > bodyBytes_) return false;
    // Resizing keeps the held bytes at the front, and the 16 extra leave room for that completed
    // block.
    s.plain.resize(s.held + piece.size() + 16);
    int n = 0;
    if (EVP_DecryptUpdate(s.cipher.ctx.get(), s.plain.data() + s.held, &n, piece.data(),
                          static_cast<int>(piece.size())) != 1)
        return false;
    const size_t ready = s.held + static_cast<size_t>(n);
    if (ready <= kHeldBack) {
        s.held = ready;
        return true;
    }
    // With 192 bytes held and 1008 newly decrypted, 1200 are ready: 944 go out and the last 256
    // move to the front.
    const size_t out = ready - kHeldBack;
    if (!emit({s.plain.data(), out}, false)) return false;
    std::copy(s.plain.begin() + static_cast<std::ptrdiff_t>(out), s.plain.begin() + static_cast<std::ptrdiff_t>(ready),
              s.plain.begin());
    s.held = kHeldBack;
    return true;
}

bool StreamDecryptor::finish() {
    State& s = *state_;
    int n = 0;
    uint8_t rest[32];
    // Unlike feed, this insists on the exact body length in whole blocks, which also guarantees
    // that at least 16 bytes are held when the padding byte is read.
    if (s.fed != bodyBytes_ || bodyBytes_ == 0 || bodyBytes_ % 16 != 0 ||
        EVP_DecryptFinal_ex(s.cipher.ctx.get(), rest, &n) != 1 || n != 0)
        return false;
    // As the whole-file reader: a padding byte not below the body's length leaves no content.
    const size_t pad = s.plain[s.held - 1];
    // The subtraction can't go below zero: a body over 256 bytes leaves 256 held against a padding
    // of at most 255, and a shorter body is held entirely.
    return emit({s.plain.data(), pad < bodyBytes_ ? s.held - pad : 0}, true);
}

// Passes plain bytes straight to the sink, or inflates them first. A false from the sink stops the
// work and is returned to the caller.
bool StreamDecryptor::emit(std::span<const uint8_t> plain, bool last) {
    State& s = *state_;
    if (!s.zs) return plain.empty() || sink_(plain);
    constexpr size_t kOut = 256 * 1024;
    s.inflated.resize(kOut);
    z_stream& z = *s.zs;
    z.next_in = const_cast<Bytef*>(plain.data());
    z.avail_in = static_cast<uInt>(plain.size());
    // On the last call the loop runs even without input, to fetch output zlib still holds. Bytes
    // after the end of the compressed stream are ignored.
    while (!s.ended && (z.avail_in > 0 || last)) {
        z.next_out = s.inflated.data();
        z.avail_out = static_cast<uInt>(kOut);
        const int rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) return false;
        const size_t out = kOut - z.avail_out;
        s.produced += out;
        // Checked before the sink is called, so output beyond the recorded size is never
        // delivered. A negative size means no limit.
        if (info_.uncompressedSize >= 0 && s.produced > static_cast<uint64_t>(info_.uncompressedSize)) return false;
        if (out > 0 && !sink_({s.inflated.data(), out})) return false;
        s.ended = rc == Z_STREAM_END;
        if (rc == Z_BUF_ERROR || (out == 0 && z.avail_in == 0)) break;  // wants more input
    }
    // Running out of input is normal between pieces, but at the end it means the compressed stream
    // was cut short.
    return !last || s.ended;
}

Bytes decryptAsset(std::span<const uint8_t> data, const CipherKeys& keys) {
    Bytes out(data.begin(), data.end());
    decryptInPlace(out, keys, deriveSignKey(keys));
    return out;
}

Bytes zlibDeflate(std::span<const uint8_t> data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    Bytes out(size);
    // Even empty input compresses to a few bytes, so an empty result can only mean failure.
    if (compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), Z_BEST_COMPRESSION) != Z_OK)
        return {};
    out.resize(size);
    return out;
}

// The optional separates a failure from content that is truly empty.
std::optional<Bytes> zlibInflate(std::span<const uint8_t> data, int32_t expectedSize) {
    Bytes out;
    if (!cryptk::zlib_inflate(data.data(), data.size(), out, expectedSize)) return std::nullopt;
    return out;
}

}  // namespace assetformat
