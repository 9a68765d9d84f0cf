// Damaged and hostile files in place of assets: each is refused with bounded memory, measured as how far
// the resident size of a child process that reads it rises above what it started with.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

#include <functional>

#include "config/settings.h"
#include "core/encrypt_manager.h"
#include "engine/base/log.h"
#include "engine/render/image.h"
#include "test_support.h"
#include "tools/assetformat/asset_cipher.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A zlib stream of `zeros` zero bytes, deflated a block at a time (about 1000 : 1).
Bytes zlibBomb(size_t zeros) {
    z_stream zs{};
    deflateInit(&zs, Z_BEST_COMPRESSION);
    const Bytes block(1 << 20, 0);
    Bytes out;
    uint8_t chunk[1 << 16];
    for (size_t left = zeros; left > 0 || zs.avail_in > 0;) {
        if (zs.avail_in == 0) {
            const size_t n = std::min(left, block.size());
            zs.next_in = const_cast<Bytef*>(block.data());
            zs.avail_in = static_cast<uInt>(n);
            left -= n;
        }
        zs.next_out = chunk;
        zs.avail_out = sizeof chunk;
        deflate(&zs, Z_NO_FLUSH);
        out.insert(out.end(), chunk, chunk + (sizeof chunk - zs.avail_out));
    }
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        zs.next_out = chunk;
        zs.avail_out = sizeof chunk;
        rc = deflate(&zs, Z_FINISH);
        out.insert(out.end(), chunk, chunk + (sizeof chunk - zs.avail_out));
    }
    deflateEnd(&zs);
    return out;
}

// An encrypted asset whose body is `stream` (marked compressed) and whose trailer claims `claim` bytes.
// The trailer is a block of its own, so the one of a small compressed file carries over unchanged.
Bytes encryptedWithClaim(const Bytes& stream, size_t claim) {
    const auto keys = assetformat::appKeys();
    Bytes file = *assetformat::encryptAsset(stream, keys, false);
    const Bytes small = *assetformat::encryptAsset(Bytes(claim, 'x'), keys, true);
    std::copy(small.end() - 16, small.end(), file.end() - 16);
    return file;
}

Bytes gifHeader() {
    return {'G',  'I',  'F',  '8',  '9',  'a',  0xff, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x2c, 0x00,
            0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};
}
Bytes pnmHeader() {
    const std::string text = "P6\n65535 65535\n255\n\x01\x02\x03";
    return {text.begin(), text.end()};
}
Bytes bmpHeader() {
    Bytes b(54 + 12, 0);
    auto le32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    le32(2, static_cast<uint32_t>(b.size()));
    le32(10, 54);
    le32(14, 40);
    le32(18, 65535);
    le32(22, 65535);
    b[26] = 1;   // planes
    b[28] = 24;  // bits per pixel
    return b;
}

bool loggedRefusal() {
    for (const auto& line : engine::logging::captured())
        if (line.text.find("refused") != std::string::npos) return true;
    return false;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool kAddressSanitizer = false;
#endif

TEST(HostileFiles, AreRefusedWithBoundedMemory) {
    // The address sanitizer keeps up to 256 MiB of freed memory in quarantine on top.
    constexpr long kLimitKiB = (200 + (kAddressSanitizer ? 256 : 0)) * 1024;
    const Bytes bomb = zlibBomb(size_t{384} << 20);
    auto& manager = EncryptManager::getInstance();
    struct Case {
        const char* what;
        std::function<bool()> refused;  // runs in the child
    };
    const Case cases[] = {
        {"zlib bomb claiming 100 bytes",
         [&] {
             Bytes file = encryptedWithClaim(bomb, 100);
             manager.decrypt(file);
             return file.empty();
         }},
        {"zlib bomb without a claim",
         [&] {
             auto out = assetformat::zlibInflate(bomb, -1);
             return !out.has_value();
         }},
        {"GIF claiming 65535x65535", [] { return !engine::decodePicture(gifHeader(), "huge.gif") && loggedRefusal(); }},
        {"PNM claiming 65535x65535", [] { return !engine::decodePicture(pnmHeader(), "huge.ppm") && loggedRefusal(); }},
        {"BMP claiming 65535x65535", [] { return !engine::decodePicture(bmpHeader(), "huge.bmp") && loggedRefusal(); }},
    };
    manager.setEncryptEnabled(true, {semba::settings::kAssetKey.data(), semba::settings::kAssetKey.size()},
                              {semba::settings::kAssetIv.data(), semba::settings::kAssetIv.size()}, 0x50002);
    for (const auto& c : cases) {
        const auto run = testing_support::runInChildMeasured([&] {
            engine::logging::startCapture();
            return c.refused() ? 0 : 1;
        });
        EXPECT_EQ(run.status, 0) << c.what;
        EXPECT_LT(run.grownKiB(), kLimitKiB) << c.what;
        std::printf("%s: peak %ld KiB above the %ld KiB it started with\n", c.what, run.grownKiB(), run.startKiB);
    }
    engine::FileService::install(std::make_unique<engine::FileService>());
}

}  // namespace
