// Damaged and hostile files in place of assets: each is refused with bounded memory, measured as how far
// the resident size of a child process that reads it rises above what it started with.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "config/settings.h"
#include "core/encrypt_manager.h"
#include "engine/audio/mixer.h"
#include "engine/audio/ogg_decoder.h"
#include "engine/audio/sound_buffer.h"
#include "engine/base/log.h"
#include "engine/platform/file_service.h"
#include "engine/platform/key_value_store.h"
#include "engine/render/image.h"
#include "ogg_sine.h"
#include "picture_fixtures.h"
#include "services/feedback_service.h"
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

bool logged(const char* text) {
    for (const auto& line : engine::logging::captured())
        if (line.text.find(text) != std::string::npos) return true;
    return false;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool kAddressSanitizer = false;
#endif
#if defined(__SANITIZE_THREAD__)
constexpr bool kThreadSanitizer = true;
#elif defined(__has_feature)
constexpr bool kThreadSanitizer = __has_feature(thread_sanitizer);
#else
constexpr bool kThreadSanitizer = false;
#endif
// The bound on what reading one hostile file may take, and the address sanitizer's quarantine (up to
// 256 MiB of freed memory) on top; the thread sanitizer's shadow takes four times the memory touched
// besides it.
constexpr long kLimitKiB = (200 + (kAddressSanitizer ? 256 : 0)) * 1024 * (kThreadSanitizer ? 5 : 1);

const Bytes& bomb() {
    static const Bytes bytes = zlibBomb(size_t{384} << 20);
    return bytes;
}

// A JPEG whose header starts with a standalone marker (RST0, which has no length): a walk that gives it
// one jumps into the APP1 segment that follows and finds a fake 16 x 16 frame there, while the real
// frame after the segment is 30000 x 30000.
Bytes jpegHidingItsFrame() {
    const Bytes real = picture_fixtures::withJpegFrameSize(picture_fixtures::jpegOf(16, 16), 30000, 30000);
    const size_t segmentEnd = size_t{4} + 2 + 0xffff;
    Bytes out(segmentEnd + real.size() - 2, 0);
    const uint8_t start[] = {0xff, 0xd8, 0xff, 0xd0, 0xff, 0xe1, 0xff, 0xff};
    const uint8_t fake[] = {0xff, 0xc0, 0x00, 0x11, 0x08, 0x00, 0x10, 0x00, 0x10, 0x03};
    for (size_t i = 0; i < sizeof start; ++i) out[i] = start[i];
    for (size_t i = 0; i < sizeof fake; ++i) out[2 + 2 + 0xffe1 + i] = fake[i];  // where the length FFE1 leads
    for (size_t i = 2; i < real.size(); ++i) out[segmentEnd + i - 2] = real[i];
    return out;
}

// A small valid PNG with a compressed text chunk that inflates to 384 MB.
Bytes pngWithTextBomb() {
    const Bytes png = picture_fixtures::blackPng(16, 16);
    Bytes text = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
    text.insert(text.end(), bomb().begin(), bomb().end());
    const Bytes chunk = picture_fixtures::pngChunk("zTXt", text);
    Bytes out = png;
    out.insert(out.begin() + 33, chunk.begin(), chunk.end());  // after the signature and IHDR
    return out;
}

// The same Ogg file with its last page stating `granule` frames (and a checksum that matches).
Bytes withLastGranule(Bytes ogg, int64_t granule) {
    size_t page = ogg.size() - 4;
    while (std::memcmp(ogg.data() + page, "OggS", 4) != 0) --page;
    for (int i = 0; i < 8; ++i) ogg[page + 6 + size_t(i)] = uint8_t(uint64_t(granule) >> (8 * i));
    for (int i = 0; i < 4; ++i) ogg[page + 22 + size_t(i)] = 0;
    uint32_t crc = 0;  // Ogg's CRC-32: polynomial 0x04c11db7, not reflected, over the whole page
    for (size_t i = page; i < ogg.size(); ++i) {
        crc ^= uint32_t(ogg[i]) << 24;
        for (int bit = 0; bit < 8; ++bit) crc = crc & 0x80000000u ? crc << 1 ^ 0x04c11db7u : crc << 1;
    }
    for (int i = 0; i < 4; ++i) ogg[page + 22 + size_t(i)] = uint8_t(crc >> (8 * i));
    return ogg;
}

TEST(HostileFiles, SoundsAreDecodedWithinTheBudgetWhateverTheyClaim) {
    using testing_support::encodeSineOgg;
    enum class Outcome { Plays, Refused, Stops };  // Stops: decoding starts and ends early, with a log line
    struct Case {
        const char* what;
        std::function<Bytes()> make;  // runs in the parent
        Outcome outcome;
        double seconds;  // what Plays: the length it plays for, give or take slack
        double slack = 0.3;
    };
    const Bytes threeSeconds = encodeSineOgg(3, 440, 0.3f);  // more than one page of audio
    constexpr int64_t kSongRate = 44100;
    const Case cases[] = {
        {"3 s claiming 29.5 minutes", [&] { return withLastGranule(threeSeconds, int64_t(29.5 * 60) * kSongRate); },
         Outcome::Refused, 0},
        {"3 s claiming 2^62 frames", [&] { return withLastGranule(threeSeconds, int64_t{1} << 62); }, Outcome::Refused,
         0},
        {"3 s claiming 100 s", [&] { return withLastGranule(threeSeconds, 100 * kSongRate); }, Outcome::Plays, 3},
        {"150 s at 8 kHz claiming 1 s, over the budget once resampled",
         [] { return withLastGranule(encodeSineOgg(150, 440, 0.3f, 8000, 1), 8000); }, Outcome::Stops, 0},
        {"30 s at 192 kHz, within the budget", [] { return encodeSineOgg(30, 440, 0.3f, 192000, 1); }, Outcome::Plays,
         30},
        {"the longest a sound may be", [] { return encodeSineOgg(140, 440, 0.3f, 44100, 1); }, Outcome::Plays, 140},
        {"10 s cut after three quarters of its bytes",
         [&] {
             const Bytes whole = encodeSineOgg(10, 440, 0.3f);
             return Bytes(whole.begin(), whole.begin() + long(whole.size() * 3 / 4));
         },
         Outcome::Plays, 5, 5},
    };
    for (const auto& c : cases) {
        const Bytes bytes = c.make();
        const auto run = testing_support::runInChildMeasured([&] {
            testing_support::limitAddressSpaceGrowth(kLimitKiB);
            engine::logging::startCapture();
            // As the audio player's worker does it: headers first, then slice after slice.
            engine::OggStream stream(bytes, "hostile.ogg");
            if (!stream.ok()) return c.outcome == Outcome::Refused && logged("refused") ? 0 : 1;
            engine::SoundBuffer sound(stream.frames());
            while (stream.step(sound, 44100)) {}
            const double seconds = double(sound.readable()) / engine::Pcm::kRate;
            if (c.outcome == Outcome::Stops) return logged("longer than allowed") ? 0 : 2;
            return c.outcome == Outcome::Plays && std::abs(seconds - c.seconds) < c.slack ? 0 : 3;
        });
        EXPECT_EQ(run.status, 0) << c.what << " (" << bytes.size() << " bytes)";
        EXPECT_LT(run.grownKiB(), kLimitKiB) << c.what;
        std::printf("%s (%zu bytes): peak %ld KiB above the %ld KiB it started with\n", c.what, bytes.size(),
                    run.grownKiB(), run.startKiB);
    }
}

// The pages of an Ogg file up to its first page of audio: the stream headers and nothing to play.
Bytes headersOnly(const Bytes& ogg) {
    size_t at = 0;
    while (at + 27 <= ogg.size() && std::memcmp(ogg.data() + at, "OggS", 4) == 0) {
        int64_t granule = 0;
        for (int i = 7; i >= 0; --i) granule = granule << 8 | ogg[at + 6 + size_t(i)];
        if (granule != 0) break;
        size_t length = 27 + ogg[at + 26];
        for (size_t i = 0; i < ogg[at + 26]; ++i) length += ogg[at + 27 + i];
        at += length;
    }
    return Bytes(ogg.begin(), ogg.begin() + long(std::min(at, ogg.size())));
}

TEST(HostileFiles, StreamedSoundsPlayWhatTheyHoldAndNeverHangTheMixer) {
    using testing_support::encodeSineOgg;
    // Plays: finishes after `seconds`; Loops: still plays after three times `seconds`, within its pass;
    // Skipped: not played, or finished at once, with a log line.
    enum class Outcome { Plays, Loops, Skipped };
    struct Case {
        const char* what;
        std::function<Bytes()> make;  // runs in the parent
        bool loop;
        Outcome outcome;
        double seconds, slack;
        long maxKiB = kLimitKiB;
    };
    const Bytes threeSeconds = encodeSineOgg(3, 440, 0.3f);
    const Bytes twentySeconds = encodeSineOgg(20, 440, 0.3f);
    const auto cut = [&] {
        return Bytes(twentySeconds.begin(), twentySeconds.begin() + long(twentySeconds.size() * 3 / 4));
    };
    const Case cases[] = {
        // Decoded whole it would take 24 MiB; from its file it takes the ring and the file.
        {"140 s streamed", [] { return encodeSineOgg(140, 440, 0.3f, 44100, 1); }, false, Outcome::Plays, 140, 0.02,
         testing_support::kSanitized ? kLimitKiB : 8 * 1024},
        {"3 s claiming 100 s", [&] { return withLastGranule(threeSeconds, 100 * 44100); }, false, Outcome::Plays, 3,
         0.02},
        {"3 s claiming 100 s, looping", [&] { return withLastGranule(threeSeconds, 100 * 44100); }, true,
         Outcome::Loops, 3, 0.02},
        {"20 s cut mid-stream", cut, false, Outcome::Plays, 15, 5},
        {"20 s cut mid-stream, looping", cut, true, Outcome::Loops, 15, 5},
        {"ends after its headers", [&] { return headersOnly(twentySeconds); }, false, Outcome::Skipped, 0, 0},
        {"ends after its headers, looping", [&] { return headersOnly(twentySeconds); }, true, Outcome::Skipped, 0, 0},
    };
    testing_support::TempDir dir;
    for (const auto& c : cases) {
        const Bytes bytes = c.make();
        const std::string path = dir / "streamed.ogg";
        ASSERT_TRUE(engine::FileService::get().writeBytes(path, bytes));
        const auto run = testing_support::runInChildMeasured([&] {
            ::alarm(120);  // a hang ends the child, and the case fails
            testing_support::limitAddressSpaceGrowth(kLimitKiB);
            engine::logging::startCapture();
            // As the player does it, in one thread (a forked child of a threaded test run cannot start
            // threads under the thread sanitizer): the file read once, the worker's refills of the ring
            // between the device's pulls of a frame's worth, which never wait.
            auto file = engine::FileService::get().readBytes(path);
            if (!file) return 5;
            engine::OggStream stream(std::move(*file), path);
            const bool skipped = logged("holds no audio data") || logged("not a readable");
            if (!stream.ok()) return c.outcome == Outcome::Skipped && skipped ? 0 : 1;
            auto ring = engine::SoundBuffer::ring(stream.frames(), engine::kStreamRingFrames, {});
            engine::Mixer mixer;
            mixer.add(1, ring, c.loop, 1.0f);
            std::vector<float> out(735 * 2);  // 1/60 s
            std::vector<int> finished;
            const double until = c.outcome == Outcome::Loops ? 3 * c.seconds : c.seconds + c.slack + 1;
            double clock = 0;
            while (finished.empty() && clock < until) {
                while (stream.fill(*ring, c.loop) == engine::OggStream::Fill::Added) {}
                mixer.mix(out, finished);
                clock += 1.0 / 60;
            }
            switch (c.outcome) {
                case Outcome::Plays: return !finished.empty() && std::abs(clock - c.seconds) < c.slack ? 0 : 2;
                case Outcome::Loops:
                    return finished.empty() && mixer.position(1) < c.seconds + c.slack && ring->passFrames() > 0 ? 0
                                                                                                                 : 3;
                case Outcome::Skipped:
                    return (c.loop ? finished.empty() : clock <= 1.0 / 60 + 1e-9) && ring->readable() == 0 &&
                                   logged("holds no audio data")
                               ? 0
                               : 4;
            }
            return 6;
        });
        EXPECT_EQ(run.status, 0) << c.what << " (" << bytes.size() << " bytes)";
        EXPECT_LT(run.grownKiB(), c.maxKiB) << c.what;
        std::printf("%s (%zu bytes): peak %ld KiB above the %ld KiB it started with\n", c.what, bytes.size(),
                    run.grownKiB(), run.startKiB);
    }
}

TEST(HostileFiles, StoredValuesThatCannotBeReadAreSetAsideAndTheAppGoesOn) {
    struct Case {
        const char* what;
        std::string outbox;
        size_t kept;    // feedbacks read from it
        bool setAside;  // moved to the damaged key and removed
    };
    const std::string entry = R"({"id":1,"query":[["review","Tolong"],["rating","5"]]})";
    const Case cases[] = {
        {"a million nested brackets", std::string(1000000, '['), 0, true},
        {"an outbox nested 65 deep inside",
         R"({"next":2,"entries":[)" + entry + R"(],"x":)" + std::string(64, '[') + std::string(64, ']') + "}", 0, true},
        {"cut short", R"({"next":2,"entries":[)" + entry, 0, true},
        {"JSON that is not an outbox", "[1,2,3]", 0, true},
        {"an outbox with one damaged entry", R"({"next":3,"entries":[)" + entry + R"(,{"id":2,"query":[1]}]})", 1,
         false},
        {"a whole outbox", R"({"next":2,"entries":[)" + entry + "]}", 1, false},
    };
    for (const auto& c : cases) {
        testing_support::TempDir dir;
        const int status = testing_support::runInChild([&] {
            engine::KeyValueStore::reset(dir / "settings.sqlite");
            auto& store = engine::KeyValueStore::get();
            store.setString(FeedbackService::kStoreKey, c.outbox);
            engine::logging::startCapture();
            if (FeedbackService::pendingCount() != c.kept) return 1;
            const bool setAside = store.getString(FeedbackService::kDamagedKey, "") == c.outbox &&
                                  store.getString(FeedbackService::kStoreKey, "").empty() && logged("set aside");
            if (setAside != c.setAside) return 2;
            // A second read (the next start) finds nothing left to trip over.
            return FeedbackService::pendingCount() == c.kept ? 0 : 3;
        });
        EXPECT_EQ(status, 0) << c.what;
    }
}

TEST(HostileFiles, PicturesAreReadByTheirDecodersHeadersAndKeptWithinTheBudget) {
    using namespace picture_fixtures;
    // Refused: turned down from its header, before any pixel memory is asked for. Fails: decoding
    // starts (the header is within the budget) and stops at the damage.
    // OutOfMemory: never a crash or an exception. Whether memory runs out at all under the limit depends
    // on what the process already holds (free heap and arenas left by earlier tests); when it does,
    // there is no picture and a log line, refused or failed depending on where it ran out.
    enum class Outcome { Decodes, Refused, Fails, OutOfMemory };
    struct Case {
        const char* what;
        std::function<Bytes()> make;  // runs in the parent
        Outcome outcome;
        long spareKiB = kLimitKiB;  // address space the child may still map
    };
    const Bytes jpeg = jpegOf(16, 16);
    const size_t scan = [&] {
        for (size_t i = 2; i + 3 < jpeg.size(); ++i)
            if (jpeg[i] == 0xff && jpeg[i + 1] == 0xda) return i + 2 + (size_t(jpeg[i + 2]) << 8 | jpeg[i + 3]);
        return jpeg.size();
    }();
    const Bytes headerless(jpeg.begin(), jpeg.begin() + long(jpegFrameAt(jpeg)));
    const Case cases[] = {
        {"JPEG hiding a 30000x30000 frame behind a standalone marker", jpegHidingItsFrame, Outcome::Refused},
        {"JPEG claiming 8192x8192 without its scan",
         [&] {
             Bytes b = withJpegFrameSize(jpeg, 8192, 8192);
             return Bytes(b.begin(), b.begin() + long(scan));
         },
         Outcome::Refused},
        {"JPEG without a frame header", [&] { return headerless; }, Outcome::Refused},
        {"progressive JPEG of 4096x4096, at the budget", [] { return jpegOf(4096, 4096, true); }, Outcome::Decodes},
        {"valid PNG of 8192x8192", [] { return blackPng(8192, 8192); }, Outcome::Refused},
        {"PNG of 4097x4096, just over the budget", [] { return blackPng(4097, 4096); }, Outcome::Refused},
        {"PNG of 4096x4096, at the budget", [] { return blackPng(4096, 4096); }, Outcome::Decodes},
        {"PNG of 4096x4096 when memory runs out", [] { return blackPng(4096, 4096); }, Outcome::OutOfMemory, 32 * 1024},
        {"truncated PNG claiming 8192x8192", [] { return pngHeaderOnly(8192, 8192); }, Outcome::Refused},
        {"PNG cut in its pixels",
         [] {
             Bytes b = blackPng(4000, 4000);
             return Bytes(b.begin(), b.begin() + 200);
         },
         Outcome::Fails},
        {"PNG with a text chunk inflating to 384 MB", pngWithTextBomb, Outcome::Decodes},
        {"GIF claiming 65535x65535", gifHeader, Outcome::Refused},
        {"PNM claiming 65535x65535", pnmHeader, Outcome::Refused},
        {"BMP claiming 65535x65535", bmpHeader, Outcome::Refused},
    };
    for (const auto& c : cases) {
        if (testing_support::kSanitized && c.spareKiB < kLimitKiB) continue;  // no address-space limit there
        const Bytes bytes = c.make();
        const auto run = testing_support::runInChildMeasured([&] {
            testing_support::limitAddressSpaceGrowth(c.spareKiB);
            engine::logging::startCapture();
            const auto picture = engine::decodePicture(bytes, "hostile");
            if (c.outcome == Outcome::Refused) return !picture && logged("refused") ? 0 : 1;
            if (c.outcome == Outcome::Fails) return !picture && logged("cannot decode") ? 0 : 1;
            if (c.outcome == Outcome::OutOfMemory)
                return picture || logged("cannot decode") || logged("refused") ? 0 : 1;
            const auto size = engine::readPictureHeaderSize(bytes);
            return picture && size && picture->width == size->width && picture->height == size->height ? 0 : 2;
        });
        EXPECT_EQ(run.status, 0) << c.what << " (" << bytes.size() << " bytes)";
        EXPECT_LT(run.grownKiB(), kLimitKiB) << c.what;
        std::printf("%s (%zu bytes): peak %ld KiB above the %ld KiB it started with\n", c.what, bytes.size(),
                    run.grownKiB(), run.startKiB);
    }
    // The header is read as libjpeg reads it: the real frame, not the one a marker walk lands on.
    const auto hidden = engine::readPictureHeaderSize(jpegHidingItsFrame());
    ASSERT_TRUE(hidden);
    EXPECT_EQ(hidden->width, 30000);
    EXPECT_EQ(hidden->height, 30000);
}

TEST(HostileFiles, AreRefusedWithBoundedMemory) {
    auto& manager = EncryptManager::getInstance();
    struct Case {
        const char* what;
        std::function<bool()> refused;  // runs in the child
    };
    const Case cases[] = {
        {"zlib bomb claiming 100 bytes",
         [&] {
             Bytes file = encryptedWithClaim(bomb(), 100);
             manager.decrypt(file);
             return file.empty();
         }},
        {"zlib bomb without a claim",
         [&] {
             auto out = assetformat::zlibInflate(bomb(), -1);
             return !out.has_value();
         }},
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
