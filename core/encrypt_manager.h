// Reading encrypted asset files: the key material and the file service that decrypts on the fly.
//
// EncryptManager is the process-wide holder of the asset key, IV, flags word and trailer (sign) key.
// setEncryptEnabled installs FileUtilsEncrypt as the engine's file service, so every whole-file read
// (bytes or text) of a file with a valid trailer returns the decrypted, and when marked, inflated
// content, while every other file passes through unchanged (the streaming read likewise, in pieces, and
// contentSize answers the size the trailer claims); with encryption off (or an empty key) the
// pass-through FileUtilsNoEncrypt is installed instead. Either way the old service's search paths are
// kept; with encryption on the writable directory becomes the first search path, so unpacked files win
// over packaged ones. The check constant comes from the build settings, the same value the asset tools
// write with. A damaged encrypted file reads as empty content; nothing is reported to the caller.
//
// Threads: configure on the main thread during start-up, before anything is read; afterwards the reads
// only read the manager, keep all per-read state local and may run on loader threads at the same time.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/platform/file_service.h"
#include "tools/assetformat/asset_cipher.h"

class EncryptManager {
public:
    using SignInfo = assetformat::SignInfo;

    static EncryptManager& getInstance();

    // Configures key, IV (empty = the default IV of the settings) and flags word, and installs the file
    // service. Key and IV are cut or zero-filled to 32 and 16 bytes.
    void setEncryptEnabled(bool enabled, std::span<const uint8_t> key, std::span<const uint8_t> iv, int flags);
    // Installs a FileUtilsEncrypt bound to this manager and puts the writable path first.
    void setupHookFuncs();

    // Whether data (a whole file) is to be decrypted; fills info from its trailer.
    [[nodiscard]] bool parseSignInfo(const uint8_t* data, size_t size, SignInfo& info) const;

    // The replaced reads' work on a buffer just read: decrypts (and inflates) in place.
    void decrypt(std::vector<uint8_t>& data) const;
    void decrypt(std::string& data) const;
    // The same work in pieces, for the streaming read; the content goes to sink.
    assetformat::StreamDecryptor streamDecryptor(assetformat::ByteSink sink) const;

    bool enabled() const { return enabled_; }
    uint32_t flags() const { return keys_.flags; }
    const std::array<uint8_t, 32>& key() const { return keys_.key; }
    const std::array<uint8_t, 16>& iv() const { return keys_.iv; }
    // Empty when trailer mode is off.
    std::span<const uint8_t> signKey() const;

private:
    EncryptManager();

    bool enabled_ = false;
    assetformat::CipherKeys keys_;
    std::array<uint8_t, 16> signKey_{};
    bool hasSignKey_ = false;
};

// The engine's file service with the two whole-file reads replaced by decrypting ones.
class FileUtilsEncrypt : public engine::FileService {
public:
    explicit FileUtilsEncrypt(const EncryptManager* manager) : manager_(manager) {}
    std::optional<std::vector<uint8_t>> readBytes(const std::string& name) override;
    std::optional<std::string> readText(const std::string& name) override;
    bool readStream(const std::string& name, const ByteSink& sink) override;
    std::optional<uint64_t> contentSize(const std::string& name) override;

private:
    const EncryptManager* manager_;  // not owned; the manager outlives every service
};

// The engine's file service unchanged (installed when encryption is off).
class FileUtilsNoEncrypt : public engine::FileService {};
