// Encrypted asset reading through the installed file service: transparency, the trailer and padding
// rules, inflate failures, the capped reservation, key/IV fitting and the sign-key derivation.
#include "core/encrypt_manager.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <fstream>
#include <thread>

#include "config/settings.h"
#include "engine/base/log.h"
#include "test_support.h"
#include "tools/assetformat/cryptk.h"

namespace {

using Bytes = std::vector<uint8_t>;
using testing_support::TempDir;

Bytes bytesOf(std::string_view s) { return Bytes(s.begin(), s.end()); }

// The stream is a temporary, so it closes and flushes at the end of the statement and a test can
// read the file back at once. Writing to an existing name replaces its content, which lets a loop
// reuse one file name.
void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Reference cipher calls, written against OpenSSL directly so the tests do not lean on the code they check.
Bytes aes(const EVP_CIPHER* cipher, bool encrypt, const uint8_t* key, const uint8_t* iv, const Bytes& in) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // One extra block of room, because OpenSSL may write up to a block more than it was given in
    // an update.
    Bytes out(in.size() + 16);
    int n = 0, f = 0;
    EVP_CipherInit_ex(ctx, cipher, nullptr, key, iv, encrypt);
    // With cipher padding off the input has to be a whole number of 16-byte blocks. Callers pad
    // the body themselves, which is what lets them seal a body whose padding is wrong on purpose.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_CipherUpdate(ctx, out.data(), &n, in.data(), static_cast<int>(in.size()));
    EVP_CipherFinal_ex(ctx, out.data() + n, &f);
    EVP_CIPHER_CTX_free(ctx);
    // The buffer is cut to what the two calls wrote. For whole blocks without padding that is the
    // input length again.
    out.resize(static_cast<size_t>(n + f));
    return out;
}

Bytes deflated(const Bytes& in) {
    // compressBound gives the worst-case size, so compress cannot run out of room. It then
    // overwrites size with the real length, which the resize below depends on.
    uLongf size = compressBound(static_cast<uLong>(in.size()));
    Bytes out(size);
    compress(out.data(), &size, in.data(), static_cast<uLong>(in.size()));
    out.resize(size);
    return out;
}

Bytes pkcs7(Bytes body) {
    // The pad is 1 to 16 bytes, each holding the pad length. A 35-byte body gets 13 bytes of value
    // 13 and becomes 48; a body that already fills its blocks gets a whole extra block of 16s.
    const size_t pad = 16 - body.size() % 16;
    body.insert(body.end(), pad, static_cast<uint8_t>(pad));
    return body;
}

// What a test can vary in a trailer. The defaults describe an uncompressed body with no claimed
// size (-1) and check words that match.
struct TrailerFields {
    uint8_t contentFlags = 0;
    int32_t uncompressedSize = -1;
    bool validCheck = true;
};

// An encrypted file from an already padded plain body and a trailer, under the app's key material.
Bytes sealed(const Bytes& paddedBody, const TrailerFields& t) {
    // The key material is read from the manager at the time of the call, so trailer mode must
    // already be set up there. Without it the sign key is empty and the trailer could not be
    // encrypted.
    const auto& m = EncryptManager::getInstance();
    Bytes file = aes(EVP_aes_256_cbc(), true, m.key().data(), m.iv().data(), paddedBody);
    Bytes trailer(16, 0);
    const uint32_t first = 0x12345678;
    // A trailer counts as genuine when the two words XOR to the check constant. Clearing
    // validCheck flips the lowest bit of the second word, so the result misses by a single bit.
    const uint32_t second = first ^ semba::settings::kAssetCheckConstant ^ (t.validCheck ? 0u : 1u);
    // Words are stored lowest byte first: 0x12345678 becomes 78 56 34 12. Bytes 0-3 and 4-7 hold
    // the check words, 8 the content flags and 9-12 the claimed size; 13-15 stay zero.
    for (int i = 0; i < 4; ++i) {
        trailer[i] = static_cast<uint8_t>(first >> (8 * i));
        trailer[4 + i] = static_cast<uint8_t>(second >> (8 * i));
        trailer[9 + i] = static_cast<uint8_t>(static_cast<uint32_t>(t.uncompressedSize) >> (8 * i));
    }
    trailer[8] = t.contentFlags;
    // The trailer is one block under its own key and mode, independent of the CBC chain of the
    // body, so it can be decoded without touching the body.
    const Bytes sealedTrailer = aes(EVP_aes_128_ecb(), true, m.signKey().data(), nullptr, trailer);
    file.insert(file.end(), sealedTrailer.begin(), sealedTrailer.end());
    return file;
}

// The span only points into the array passed in, so that array must outlive it. The settings
// constants used here do.
std::span<const uint8_t> view(const auto& array) { return {array.data(), array.size()}; }

// Runs each test against the process-wide file service with an encrypting one installed. Packaged
// files and writable files live in two separate temporary directories, so a test can tell which
// copy was read.
class EncryptedFiles : public ::testing::Test {
protected:
    void SetUp() override {
        oldWritable_ = engine::FileService::get().writablePath();
        engine::FileService::get().setWritablePath(writable_.path());
        engine::FileService::get().setSearchPaths({packaged_.path()});
        // The paths are set first because this call logs the writable path and puts that directory
        // in front of the search paths. In 0x50002 the low bits select trailer mode and the upper
        // 16 bits give 5 rounds for the sign key.
        EncryptManager::getInstance().setEncryptEnabled(true, view(semba::settings::kAssetKey),
                                                        view(semba::settings::kAssetIv), 0x50002);
    }
    void TearDown() override {
        // Installing a service carries the old paths over, so they have to be reset afterwards.
        // Otherwise later tests would look in this fixture's temporary directories.
        engine::FileService::install(std::make_unique<engine::FileService>());
        engine::FileService::get().setSearchPaths({});
        engine::FileService::get().setWritablePath(oldWritable_);
    }
    void put(const std::string& name, const Bytes& bytes) { writeFile(packaged_ / name, bytes); }
    static std::optional<Bytes> read(const std::string& name) { return engine::FileService::get().readBytes(name); }
    // Whether the streaming read went to the end, and what it handed on.
    static std::pair<bool, Bytes> readStreamed(const std::string& name) {
        Bytes out;
        // Returning true asks for the next piece. After a failure out may hold the pieces
        // delivered before the damage was met, so callers should compare it only when the first
        // member is true.
        const bool whole = engine::FileService::get().readStream(name, [&](std::span<const uint8_t> piece) {
            out.insert(out.end(), piece.begin(), piece.end());
            return true;
        });
        return {whole, out};
    }

    TempDir packaged_, writable_;
    std::string oldWritable_;
};

TEST_F(EncryptedFiles, EveryLoaderReadsDecryptedContentThroughTheInstalledService) {
    // Makes sure the encrypting service is really in place, since the rest of the test is about
    // what it does to the reads.
    ASSERT_NE(dynamic_cast<FileUtilsEncrypt*>(&engine::FileService::get()), nullptr);
    const Bytes text = bytesOf("{\"particles\": 40, \"texture\": \"star.png\"}\n");
    Bytes large(70000);
    // The pattern repeats every 251 bytes, which shares no factor with 16 or other power-of-two
    // sizes. A block lost, doubled or moved therefore shows up in the comparison.
    for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<uint8_t>((i * 7) % 251);
    const auto keys = assetformat::appKeys();
    put("plain.json", *assetformat::encryptAsset(text, keys, false));
    put("packed.bin", *assetformat::encryptAsset(large, keys, true));

    EXPECT_EQ(read("plain.json"), text);
    EXPECT_EQ(read("packed.bin"), large);
    EXPECT_EQ(engine::FileService::get().readText("plain.json"), std::string(text.begin(), text.end()));
    // A missing file is nullopt, which differs from the empty content that a damaged file gives.
    EXPECT_EQ(read("missing.png"), std::nullopt);
    // The streaming read and the content size tell the same, the size without decrypting.
    EXPECT_EQ(readStreamed("packed.bin"), std::make_pair(true, large));
    EXPECT_EQ(engine::FileService::get().contentSize("packed.bin"), large.size());
    EXPECT_EQ(engine::FileService::get().contentSize("plain.json"), text.size());
    EXPECT_FALSE(readStreamed("missing.png").first);
    EXPECT_EQ(engine::FileService::get().contentSize("missing.png"), std::nullopt);
}

TEST_F(EncryptedFiles, PlainPngIsReturnedByteForByte) {
    std::ifstream in(std::string(SEMBA_FIXTURE_DIR) + "/tiny.png", std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const Bytes png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file must be longer than one trailer. Then it is the check words that mark it as plain,
    // and not its length.
    ASSERT_GT(png.size(), 16u);
    put("tiny.png", png);
    EXPECT_EQ(read("tiny.png"), png);
    EXPECT_EQ(readStreamed("tiny.png"), std::make_pair(true, png));
    EXPECT_EQ(engine::FileService::get().contentSize("tiny.png"), png.size());
}

TEST_F(EncryptedFiles, TrailerAndPaddingCases) {
    const Bytes content = bytesOf("Old MacDonald had a farm, E-I-E-I-O");
    const Bytes z = deflated(content);
    Bytes badPad = pkcs7(content);
    // The padded body is 48 bytes, so a pad of 200 cannot be removed. The expected result is empty
    // content, and the streaming read still counts it as whole.
    badPad.back() = 200;  // padding byte beyond the body
    // Already two full blocks, so it is sealed without further padding and its last byte is taken
    // as the pad length.
    Bytes zeroPad(32, 'a');
    zeroPad.back() = 0;  // padding byte 0 keeps the whole body
    Bytes brokenZ = z;
    // The byte lies behind the two-byte zlib header, so the stream starts out well formed and
    // fails while inflating.
    brokenZ[4] ^= 0xff;
    const Bytes truncatedZ(z.begin(), z.begin() + static_cast<long>(z.size() / 2));
    struct Case {
        const char* what;
        Bytes file;
        Bytes expected;
        bool damaged = false;  // the streaming read says so
    };
    const Bytes sixteen(16, 0x5a);
    // Either of the two low content flags means compressed. The claimed size is an upper limit,
    // not a promise: for the 35-byte content, claims of 3 and 34 are damage, INT32_MAX passes, and
    // -1 sets no limit. In the last truncated case the claim of 100 is large enough, so the
    // failure comes from the cut stream alone.
    const Case cases[] = {
        {"flags 0: not compressed", sealed(pkcs7(content), {0, -1}), content},
        {"flags 1: compressed", sealed(pkcs7(z), {1, int32_t(content.size())}), content},
        {"flags 2: compressed", sealed(pkcs7(z), {2, int32_t(content.size())}), content},
        {"flags 3: compressed", sealed(pkcs7(z), {3, int32_t(content.size())}), content},
        {"size -1 still inflates", sealed(pkcs7(z), {1, -1}), content},
        {"size claimed too small: more than claimed is damage", sealed(pkcs7(z), {1, 3}), {}, true},
        {"size claimed one byte short", sealed(pkcs7(z), {1, int32_t(content.size()) - 1}), {}, true},
        {"huge claimed size", sealed(pkcs7(z), {1, INT32_MAX}), content},
        {"16-byte body with padding 16 is empty", sealed(Bytes(16, 16), {0, -1}), {}},
        {"padding byte not below the body length", sealed(badPad, {0, -1}), {}},
        {"padding byte 0 keeps the body", sealed(zeroPad, {0, -1}), zeroPad},
        {"broken zlib stream gives empty content", sealed(pkcs7(brokenZ), {1, -1}), {}, true},
        {"truncated zlib stream gives empty content", sealed(pkcs7(truncatedZ), {1, 100}), {}, true},
        {"wrong check words: plain file", sealed(pkcs7(content), {0, -1, false}),
         sealed(pkcs7(content), {0, -1, false})},
        {"16 bytes: plain file", sixteen, sixteen},
        {"empty file", {}, {}},
    };
    // Each case goes through the byte, text and streaming reads. The first two report damage as
    // empty content; the streaming read alone reports it through its result.
    for (const auto& c : cases) {
        put("case.bin", c.file);
        EXPECT_EQ(read("case.bin"), c.expected) << c.what;
        auto text = engine::FileService::get().readText("case.bin");
        EXPECT_EQ(text, std::string(c.expected.begin(), c.expected.end())) << c.what << " (text)";
        const auto [whole, streamed] = readStreamed("case.bin");
        EXPECT_EQ(whole, !c.damaged) << c.what << " (streamed)";
        // On damage the pieces already handed on are unspecified here, so they are not compared.
        if (whole) { EXPECT_EQ(streamed, c.expected) << c.what << " (streamed)"; }
    }
    // A body that is not a whole number of blocks cannot be decrypted.
    Bytes ragged = sealed(pkcs7(content), {0, -1});
    // Dropping the first byte leaves 63 of 64 bytes. The last 16 are untouched, so the trailer
    // still checks out and the fault is the 47-byte body.
    ragged.erase(ragged.begin());
    put("ragged.bin", ragged);
    EXPECT_EQ(read("ragged.bin"), Bytes{});
    EXPECT_FALSE(readStreamed("ragged.bin").first);
}

TEST(CryptkInflate, ClaimedSizeOnlySizesACappedReservation) {
    const Bytes content(1000, 'x');
    const Bytes z = deflated(content);
    cryptk::streambuf out;
    ASSERT_TRUE(cryptk::zlib_inflate(z.data(), z.size(), out, INT32_MAX));
    EXPECT_EQ(Bytes(out.data(), out.data() + out.size()), content);
    // The claim of INT32_MAX must not turn into an allocation of that size; the compressed length
    // bounds it instead.
    EXPECT_LE(out.capacity(), z.size() * cryptk::kMaxRatio);
    // Without a claim the buffer grows as the stream demands; a stream that goes past its claim is damaged.
    Bytes big(300000);
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i / 1000 + i % 7);
    const Bytes bigZ = deflated(big);
    // 300000 is the exact size and fits, one less does not. Zero is a real claim that nothing may
    // follow, unlike -1, which claims nothing.
    for (int32_t claim : {-1, 300000, 299999, 1, 0}) {
        // The old byte shows that the output is replaced and not appended to, and that a failure
        // clears it as well.
        std::vector<uint8_t> grown{9};
        const bool fits = claim < 0 || claim >= 300000;
        EXPECT_EQ(cryptk::zlib_inflate(bigZ.data(), bigZ.size(), grown, claim), fits) << claim;
        EXPECT_EQ(grown, fits ? big : Bytes{}) << claim;
    }
    // A claim is honoured up to kMaxRatio times the input and up to kMaxReserve overall. Without a
    // claim the guess is four times the input, 400 for 100 bytes; a claim of 5000 is below both
    // caps and is used as it is.
    EXPECT_EQ(cryptk::inflateReservation(100, INT32_MAX), 100 * cryptk::kMaxRatio);
    EXPECT_EQ(cryptk::inflateReservation(size_t{1} << 30, INT32_MAX), cryptk::kMaxReserve);
    EXPECT_EQ(cryptk::inflateReservation(100, -1), 400u);
    EXPECT_EQ(cryptk::inflateReservation(100, 5000), 5000u);
}

TEST(CryptkInflate, AnErrorLeavesNoPartialOutput) {
    Bytes content(200000);
    for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<uint8_t>(i * i >> 5);
    Bytes z = deflated(content);
    z[z.size() / 2] ^= 0x55;  // well after inflate has produced output
    // Two of the outputs start with old content, so the checks below also prove that a failed call
    // does not leave the caller with stale data.
    std::string text = "old";
    std::vector<uint8_t> bytes{1, 2, 3};
    cryptk::streambuf buf;
    EXPECT_FALSE(cryptk::zlib_inflate(z.data(), z.size(), text));
    EXPECT_FALSE(cryptk::zlib_inflate(z.data(), z.size(), bytes));
    EXPECT_FALSE(cryptk::zlib_inflate(z.data(), z.size(), buf));
    EXPECT_TRUE(text.empty());
    EXPECT_TRUE(bytes.empty());
    EXPECT_TRUE(buf.empty());
    // Zero capacity means the storage was released, not just the size reset.
    EXPECT_EQ(buf.capacity(), 0u);
}

TEST(CryptkStreambuf, GrowsToOneAndAHalfTimesTheNeedAndFreesWhenEmptied) {
    cryptk::streambuf buf;
    const Bytes hundred(100, 7);
    ASSERT_TRUE(buf.append(hundred.data(), hundred.size()));
    EXPECT_EQ(buf.size(), 100u);
    // The first append needs 100 bytes and reserves 150. The second brings the need to 140 and
    // fits; the third needs 160, and growth follows the need, not the old capacity: 160 * 1.5 =
    // 240.
    EXPECT_EQ(buf.capacity(), 150u);
    ASSERT_TRUE(buf.append(hundred.data(), 40));
    EXPECT_EQ(buf.capacity(), 150u);  // fits, no growth
    ASSERT_TRUE(buf.append(hundred.data(), 20));
    EXPECT_EQ(buf.capacity(), 240u);
    cryptk::streambuf moved = std::move(buf);
    EXPECT_EQ(moved.size(), 160u);
    // Clearing frees the memory, so data() is null afterwards and an old pointer into the buffer
    // must not be used.
    moved.clear();
    EXPECT_EQ(moved.data(), nullptr);
    EXPECT_EQ(moved.capacity(), 0u);
}

TEST_F(EncryptedFiles, FileInTheWritableDirectoryWinsOverThePackagedOne) {
    const auto keys = assetformat::appKeys();
    put("voice.txt", *assetformat::encryptAsset(bytesOf("packaged"), keys, false));
    // The two copies have the same name but different content and packing, so the text read back
    // tells which directory was used.
    writeFile(writable_ / "voice.txt", *assetformat::encryptAsset(bytesOf("unpacked"), keys, true));
    // The fixture listed just the packaged directory; the manager's setup put this one in front.
    EXPECT_EQ(engine::FileService::get().searchPaths().front(), writable_.path());
    EXPECT_EQ(read("voice.txt"), bytesOf("unpacked"));
}

TEST_F(EncryptedFiles, SetupLogsTheWritablePath) {
    engine::logging::startCapture();
    // The fixture's own setup ran before the capture began, so it is repeated here to get its log
    // line.
    EncryptManager::getInstance().setEncryptEnabled(true, view(semba::settings::kAssetKey),
                                                    view(semba::settings::kAssetIv), 0x50002);
    engine::logging::stopCapture();
    // A copy, taken before the captured lines are cleared so that they do not show up in another
    // test's count.
    const auto lines = engine::logging::captured();
    engine::logging::clearCaptured();
    const std::string expected = "Writable Path:" + writable_.path();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return l.text == expected; }));
    // Writable directory once, at the front.
    const auto& paths = engine::FileService::get().searchPaths();
    EXPECT_EQ(paths.front(), writable_.path());
    // This was the second setup in a row, and it must not list the directory twice.
    EXPECT_EQ(std::count(paths.begin(), paths.end(), writable_.path()), 1);
}

TEST_F(EncryptedFiles, EmptyKeyInstallsThePassThroughService) {
    const Bytes file = *assetformat::encryptAsset(bytesOf("still sealed"), assetformat::appKeys(), false);
    put("sealed.bin", file);
    auto& m = EncryptManager::getInstance();
    const auto pathsBefore = engine::FileService::get().searchPaths();
    // An empty key outweighs the true argument: the manager ends up disabled with its flags at 0,
    // and files come back as stored. The IV alone changes nothing.
    m.setEncryptEnabled(true, {}, view(semba::settings::kAssetIv), 0x50002);
    EXPECT_NE(dynamic_cast<FileUtilsNoEncrypt*>(&engine::FileService::get()), nullptr);
    EXPECT_FALSE(m.enabled());
    EXPECT_EQ(m.flags(), 0u);
    EXPECT_EQ(read("sealed.bin"), file);
    EXPECT_EQ(engine::FileService::get().searchPaths(), pathsBefore);
}

// The sign key computed independently: S := IV, K := first n key bytes (zero-filled); R rounds of
// S := AES-128(K, S), K := S.
Bytes referenceSignKey(const Bytes& key32, const Bytes& iv16, size_t n, unsigned rounds) {
    Bytes k(16, 0);
    // At most 16 key bytes are used and the rest stay zero, so a start length of 3 gives three key
    // bytes and thirteen zeros.
    std::copy_n(key32.begin(), std::min<size_t>(n, 16), k.begin());
    Bytes s = iv16;
    // A round count of 0 still runs one round, so the result is never the bare IV.
    for (unsigned r = 0; r < std::max(1u, rounds); ++r) {
        // The block is encrypted under the current key and then becomes that key. From the second
        // round on, key and block are the same 16 bytes.
        s = aes(EVP_aes_128_ecb(), true, k.data(), nullptr, s);
        k = s;
    }
    return s;
}

TEST_F(EncryptedFiles, KeyAndIvAreFittedAndTheSignKeyDerived) {
    Bytes longKey(40);
    for (size_t i = 0; i < longKey.size(); ++i) longKey[i] = static_cast<uint8_t>(i + 1);
    const Bytes shortKey{9, 8, 7, 6, 5};
    Bytes longIv(20, 0xaa);
    const Bytes shortIv{1, 2, 3};
    const Bytes defaultIv(semba::settings::kAssetDefaultIv.begin(), semba::settings::kAssetDefaultIv.end());
    // Cuts long input and fills short input with zeros: the 5-byte key becomes 9 8 7 6 5 and 27
    // zeros.
    auto fitted = [](const Bytes& b, size_t n) {
        Bytes out(n, 0);
        std::copy_n(b.begin(), std::min(n, b.size()), out.begin());
        return out;
    };
    struct Case {
        const char* what;
        Bytes key, iv;
        int flags;
        Bytes expectKey, expectIv;
        // How many key bytes the sign key starts from. It is not simply the fitted key cut to 16:
        // the 5-byte key starts with 3 bytes, 9 8 7.
        size_t startKeyLength;
    };
    const Case cases[] = {
        {"long key, long IV, 5 rounds", longKey, longIv, 0x50002, fitted(longKey, 32), fitted(longIv, 16), 16},
        {"short key, short IV", shortKey, shortIv, 0x50002, fitted(shortKey, 32), fitted(shortIv, 16), 3},
        {"no IV: default IV", longKey, {}, 0x20002, fitted(longKey, 32), defaultIv, 16},
        {"zero rounds still derive once", longKey, longIv, 0x00002, fitted(longKey, 32), fitted(longIv, 16), 16},
    };
    auto& m = EncryptManager::getInstance();
    // The same manager is set up again for each case, so the short key after the long one also
    // shows that no bytes of the earlier key remain.
    for (const auto& c : cases) {
        m.setEncryptEnabled(true, c.key, c.iv, c.flags);
        EXPECT_EQ(Bytes(m.key().begin(), m.key().end()), c.expectKey) << c.what;
        EXPECT_EQ(Bytes(m.iv().begin(), m.iv().end()), c.expectIv) << c.what;
        const Bytes sign(m.signKey().begin(), m.signKey().end());
        // The round count is the upper half of the flags: 0x50002 gives 5, 0x20002 gives 2 and
        // 0x00002 gives 0.
        EXPECT_EQ(sign, referenceSignKey(c.expectKey, c.expectIv, c.startKeyLength, unsigned(c.flags) >> 16)) << c.what;
    }
    m.setEncryptEnabled(true, longKey, longIv, 0x1);  // no trailer mode: no sign key
    EXPECT_TRUE(m.signKey().empty());
}

TEST_F(EncryptedFiles, WithoutTrailerModeEveryFileIsABody) {
    auto& m = EncryptManager::getInstance();
    const Bytes content = bytesOf("no trailer here, only a body");
    // With flags 0 the body is taken as it is, with 1 it is inflated after decryption. Neither
    // mode looks for a trailer.
    for (int flags : {0, 1}) {
        m.setEncryptEnabled(true, view(semba::settings::kAssetKey), view(semba::settings::kAssetIv), flags);
        const Bytes body = flags ? pkcs7(deflated(content)) : pkcs7(content);
        // The body is encrypted directly, after the setup above, because sealed() needs the sign
        // key that these modes do not have.
        put("body.bin", aes(EVP_aes_256_cbc(), true, m.key().data(), m.iv().data(), body));
        EXPECT_EQ(read("body.bin"), content) << "flags " << flags;
        EncryptManager::SignInfo info;
        // A bit set beforehand shows that the parser adds to the flags and does not overwrite
        // them: 0x80 becomes 0x83 with flags 1 and stays 0x80 with flags 0.
        info.contentFlags = 0x80;
        // Three bytes are too few for a trailer, yet parsing succeeds because none is expected.
        const Bytes any(3, 0);
        EXPECT_TRUE(m.parseSignInfo(any.data(), any.size(), info));
        EXPECT_EQ(info.contentFlags, flags ? 0x83 : 0x80);
        EXPECT_EQ(info.uncompressedSize, -1);
    }
}

TEST_F(EncryptedFiles, ConcurrentReadsOnSeveralThreadsAgree) {
    Bytes content(50000);
    for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<uint8_t>(i % 97);
    put("shared.bin", *assetformat::encryptAsset(content, assetformat::appKeys(), true));
    std::atomic<int> good{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&] {
            // Threads only count matches and the check is made after the joins. A missing file
            // compares unequal to the content and so counts as a failure too; 4 threads with 20
            // reads each make 80.
            for (int i = 0; i < 20; ++i) good += read("shared.bin") == content;
        });
    for (auto& r : readers) r.join();
    EXPECT_EQ(good.load(), 80);
}

}  // namespace
