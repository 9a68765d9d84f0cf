// Fuzzes the encrypted asset reader with the app's keys. Random bytes almost never carry a valid
// trailer, so most inputs are first sealed into a well-formed file whose trailer fields (content flags,
// claimed size) and decrypted body (padding byte, zlib stream) come from the input; the rest go in raw.
#include <openssl/evp.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "config/settings.h"
#include "core/encrypt_manager.h"
#include "engine/base/log.h"
#include "tests/unit/temp_dir.h"

namespace {

std::vector<uint8_t> cipher(const EVP_CIPHER* c, const uint8_t* key, const uint8_t* iv, const uint8_t* in, size_t n) {
    std::vector<uint8_t> out(n + 16);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int len = 0, fin = 0;
    EVP_EncryptInit_ex(ctx, c, nullptr, key, iv);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_EncryptUpdate(ctx, out.data(), &len, in, static_cast<int>(n));
    EVP_EncryptFinal_ex(ctx, out.data() + len, &fin);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(static_cast<size_t>(len + fin));
    return out;
}

// [mode][content flags][claimed size, 4 bytes LE][body...] -> a file with a valid trailer.
std::vector<uint8_t> sealed(const uint8_t* data, size_t size) {
    const auto& m = EncryptManager::getInstance();
    std::vector<uint8_t> body(data + 6, data + size);
    body.resize((body.size() + 15) / 16 * 16, 0);
    std::vector<uint8_t> file = cipher(EVP_aes_256_cbc(), m.key().data(), m.iv().data(), body.data(), body.size());
    uint8_t trailer[16] = {};
    const uint32_t first = 0x01020304, second = first ^ semba::settings::kAssetCheckConstant;
    std::memcpy(trailer, &first, 4);
    std::memcpy(trailer + 4, &second, 4);
    trailer[8] = data[1];
    std::memcpy(trailer + 9, data + 2, 4);
    const auto t = cipher(EVP_aes_128_ecb(), m.signKey().data(), nullptr, trailer, 16);
    file.insert(file.end(), t.begin(), t.end());
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::logging::setEchoToStderr(false);
    static testing_support::TempDir scratch;  // under $TMPDIR, removed when the run ends
    engine::FileService::get().setWritablePath(scratch.path());
    const auto& key = semba::settings::kAssetKey;
    const auto& iv = semba::settings::kAssetIv;
    EncryptManager::getInstance().setEncryptEnabled(true, {key.data(), key.size()}, {iv.data(), iv.size()},
                                                    static_cast<int>(semba::settings::kAssetFlags));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto& m = EncryptManager::getInstance();
    std::vector<uint8_t> file =
        (size >= 6 && (data[0] & 1) == 0) ? sealed(data, size) : std::vector<uint8_t>(data, data + size);
    std::string text(file.begin(), file.end());
    m.decrypt(file);
    m.decrypt(text);
    if (!std::equal(file.begin(), file.end(), text.begin(), text.end(),
                    [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); }))
        std::abort();
    return 0;
}
