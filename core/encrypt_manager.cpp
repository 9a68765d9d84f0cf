#include "core/encrypt_manager.h"

#include <algorithm>
#include <memory>

#include "config/settings.h"
#include "engine/base/log.h"

namespace {

// The first min(length, N) bytes of in, zero-filled to N.
template <size_t N>
std::array<uint8_t, N> fitted(std::span<const uint8_t> in) {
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
    hasSignKey_ = (keys_.flags & 2) != 0;
    // Without a given IV the derivation starts from the first 16 key bytes.
    const size_t startKeyLength = std::min(iv.empty() ? size_t{16} : iv.size(), key.size());
    signKey_ = hasSignKey_ ? assetformat::deriveSignKey(keys_, startKeyLength) : std::array<uint8_t, 16>{};
}

void EncryptManager::setupHookFuncs() {
    engine::FileService::install(std::make_unique<FileUtilsEncrypt>(this));
    auto& files = engine::FileService::get();
    const std::string writable = files.writablePath();
    engine::log("EncryptManager", "Writable Path:%s", writable.c_str());
    // First in the search order, and only once even when set up again.
    std::vector<std::string> paths{writable};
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
