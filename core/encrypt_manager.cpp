/*
 * Turns a key, an IV and a flags word into the state that decrypting reads need, and swaps the
 * engine's file service to match. Setup runs through setEncryptEnabled, which fills the keys,
 * installs the service and last derives the sign key from those keys. Afterwards the service's
 * reads call back into the manager, either on a finished buffer or through a stream decryptor that
 * is fed piece by piece.
 */
#include "core/encrypt_manager.h"

#include <algorithm>
#include <memory>

#include "config/settings.h"
#include "engine/base/log.h"

namespace {

// The first min(length, N) bytes of in, zero-filled to N.
template <size_t N>
std::array<uint8_t, N> fitted(std::span<const uint8_t> in) {
    // The braces zero the array, so a 5-byte key fitted to 32 becomes those 5 bytes and 27 zeros,
    // while a 40-byte key loses its last 8.
    std::array<uint8_t, N> out{};
    std::copy_n(in.begin(), std::min(in.size(), N), out.begin());
    return out;
}

}  // namespace

EncryptManager::EncryptManager() { keys_.checkConstant = semba::settings::kAssetCheckConstant; }

EncryptManager& EncryptManager::getInstance() {
    static EncryptManager manager;
    return manager;
}

void EncryptManager::setEncryptEnabled(bool enabled, std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                       int flags) {
    // An empty key counts as switching off, even when enabled is true.
    if (!enabled || key.empty()) {
        engine::FileService::install(std::make_unique<FileUtilsNoEncrypt>());
        keys_.flags = 0;
        enabled_ = false;
        hasSignKey_ = false;
        return;
    }
    keys_.key = fitted<32>(key);
    keys_.iv = iv.empty() ? semba::settings::kAssetDefaultIv : fitted<16>(iv);
    setupHookFuncs();
    keys_.flags = static_cast<uint32_t>(flags);
    enabled_ = true;
    // Only the bit of value 2 decides this: flags 2 or 3 give a sign key, flags 1 or 4 do not.
    hasSignKey_ = (keys_.flags & 2) != 0;
    // Without a given IV the derivation starts from the first 16 key bytes.
    const size_t startKeyLength = std::min(iv.empty() ? size_t{16} : iv.size(), key.size());
    // Must follow the key, IV and flags assignments, because the derivation reads keys_. The start
    // length is capped by the real key length: a 5-byte key without IV gives 5, a 32-byte key with
    // an 8-byte IV gives 8.
    signKey_ = hasSignKey_ ? assetformat::deriveSignKey(keys_, startKeyLength) : std::array<uint8_t, 16>{};
}

void EncryptManager::setupHookFuncs() {
    engine::FileService::install(std::make_unique<FileUtilsEncrypt>(this));
    // Fetched after the install, so the paths below are set on the new service and not on the
    // replaced one.
    auto& files = engine::FileService::get();
    const std::string writable = files.writablePath();
    engine::log("EncryptManager", "Writable Path:%s", writable.c_str());
    // First in the search order, and only once even when set up again.
    std::vector<std::string> paths{writable};
    // Skipping the writable path here keeps it single: {A, W, B} with W writable becomes {W, A,
    // B}.
    for (const auto& p : files.searchPaths())
        if (p != writable) paths.push_back(p);
    files.setSearchPaths(std::move(paths));
}

std::span<const uint8_t> EncryptManager::signKey() const {
    return hasSignKey_ ? std::span<const uint8_t>(signKey_) : std::span<const uint8_t>();
}

bool EncryptManager::parseSignInfo(const uint8_t* data, size_t size, SignInfo& info) const {
    return assetformat::parseSignInfo({data, size}, keys_, signKey_, info);
}

void EncryptManager::decrypt(std::vector<uint8_t>& data) const { assetformat::decryptInPlace(data, keys_, signKey_); }
void EncryptManager::decrypt(std::string& data) const { assetformat::decryptInPlace(data, keys_, signKey_); }

assetformat::StreamDecryptor EncryptManager::streamDecryptor(assetformat::ByteSink sink) const {
    return assetformat::StreamDecryptor(keys_, signKey_, std::move(sink));
}

std::optional<std::vector<uint8_t>> FileUtilsEncrypt::readBytes(const std::string& name) {
    auto bytes = FileService::readBytes(name);
    if (bytes && manager_->enabled()) manager_->decrypt(*bytes);
    return bytes;
}

std::optional<std::string> FileUtilsEncrypt::readText(const std::string& name) {
    auto text = FileService::readText(name);
    if (text && manager_->enabled()) manager_->decrypt(*text);
    return text;
}

// A false result can come after some pieces have already reached the sink, so the caller must be
// ready to discard them.
bool FileUtilsEncrypt::readStream(const std::string& name, const ByteSink& sink) {
    const std::string path = fullPath(name);
    if (path.empty()) return false;
    const OpenFile file(path);
    if (!file.isOpen()) return false;
    bool refused = false;  // by the sink, which says why itself
    // Remembers a refusal by the sink, so that the failure branch below can tell it from damaged
    // data.
    auto decryptor = manager_->streamDecryptor([&](std::span<const uint8_t> piece) {
        refused = !sink(piece);
        return !refused;
    });
    // The file's tail is examined before its body is streamed. If encryption is off or the
    // decryptor does not start, the raw file goes straight to the sink.
    if (!manager_->enabled() || !decryptor.start(file.size(), file.tail(assetformat::kTrailerBytes)))
        return file.stream(file.size(), sink);
    if (file.stream(decryptor.bodyBytes(), [&](std::span<const uint8_t> piece) { return decryptor.feed(piece); }) &&
        decryptor.finish())
        return true;
    if (!refused)
        engine::log("EncryptManager", "%s is damaged: its content ends early or does not decode", path.c_str());
    return false;
}

std::optional<uint64_t> FileUtilsEncrypt::contentSize(const std::string& name) {
    const std::string path = fullPath(name);
    if (path.empty()) return std::nullopt;
    const OpenFile file(path);
    if (!file.isOpen()) return std::nullopt;
    // The sink can be empty because this decryptor is only started to learn the size and is not
    // fed.
    auto decryptor = manager_->streamDecryptor({});
    if (!manager_->enabled() || !decryptor.start(file.size(), file.tail(assetformat::kTrailerBytes)))
        return file.size();
    if (decryptor.claimedSize() >= 0) return static_cast<uint64_t>(decryptor.claimedSize());
    // No trailer to say it: count the content.
    uint64_t total = 0;
    // This opens the file again and decodes it completely, so it costs as much as a full read.
    // Pieces of 4096, 4096 and 100 bytes add up to 8292; a failed read gives no size.
    const bool ok = readStream(name, [&](std::span<const uint8_t> piece) {
        total += piece.size();
        return true;
    });
    return ok ? std::optional<uint64_t>(total) : std::nullopt;
}
