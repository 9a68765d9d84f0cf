// The asset formats shared by the pipeline and the app: encrypted files, the resource archive with its
// marker, WAV reading and Ogg Vorbis encoding.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <vorbis/vorbisfile.h>
#include <zip.h>

#include <cstring>
#include <numeric>

#include "config/settings.h"
#include "tools/assetformat/asset_cipher.h"
#include "tools/assetformat/pcm.h"
#include "tools/assetformat/resource_archive.h"

namespace af = assetformat;

namespace {

// Bytes 7, 8, 9 and so on, wrapping from 255 to 0. Neighbouring bytes differ, so a lost, doubled
// or shifted byte shows up in a comparison.
af::Bytes counting(size_t n) {
    af::Bytes b(n);
    std::iota(b.begin(), b.end(), uint8_t(7));
    return b;
}

// Encrypts without adding padding, so the input must be a multiple of 16 bytes and the result has
// the same length. iv may be null for ECB, which uses none.
af::Bytes aes(const EVP_CIPHER* cipher, const uint8_t* key, const uint8_t* iv, const af::Bytes& in) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, cipher, nullptr, key, iv);
    // With OpenSSL's own padding left on, the final call would write one more block than out has
    // room for.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    af::Bytes out(in.size());
    int n = 0, f = 0;
    EVP_EncryptUpdate(ctx, out.data(), &n, in.data(), int(in.size()));
    EVP_EncryptFinal_ex(ctx, out.data() + n, &f);
    EVP_CIPHER_CTX_free(ctx);
    return out;
}

// A file in the encrypted format built by hand: the given (already padded) body and trailer fields.
af::Bytes handMade(const af::CipherKeys& keys, const af::Bytes& paddedBody, uint8_t contentFlags, int32_t size,
                   uint32_t first = 0x12345678) {
    // The body is encrypted with the asset key and iv in CBC mode; the trailer below is sealed
    // separately with a derived key, so a reader can examine it without touching the body.
    af::Bytes file = aes(EVP_aes_256_cbc(), keys.key.data(), keys.iv.data(), paddedBody);
    // Layout of the 16 bytes: 0 to 3 the first check word, 4 to 7 the second, 8 the content flags,
    // 9 to 12 the uncompressed size, and the last three stay zero.
    af::Bytes trailer(16, 0);
    // The two words belong together through the constant: a reader XORs them and takes the file
    // for encrypted only if the constant comes out. The value of first itself does not matter.
    const uint32_t second = first ^ keys.checkConstant;
    for (int i = 0; i < 4; ++i) {
        // Lowest byte first: 0x12345678 is stored as 78 56 34 12. The size is converted to
        // unsigned before shifting, so -1 becomes four ff bytes.
        trailer[size_t(i)] = uint8_t(first >> (8 * i));
        trailer[size_t(4 + i)] = uint8_t(second >> (8 * i));
        trailer[size_t(9 + i)] = uint8_t(uint32_t(size) >> (8 * i));
    }
    trailer[8] = contentFlags;
    const auto signKey = af::deriveSignKey(keys);
    // Exactly one AES block, so ECB has no neighbouring blocks to repeat, and the file grows by 16
    // bytes.
    const af::Bytes sealed = aes(EVP_aes_128_ecb(), signKey.data(), nullptr, trailer);
    file.insert(file.end(), sealed.begin(), sealed.end());
    return file;
}

// Adds 1 to 16 bytes, each holding the number added. 500 bytes leave a remainder of 4 and get 12;
// a length that already fits gets a full block of 16, so there is always a last byte to read the
// count from.
af::Bytes pkcs7(af::Bytes b) {
    const size_t pad = 16 - b.size() % 16;
    b.insert(b.end(), pad, uint8_t(pad));
    return b;
}

}  // namespace

TEST(AssetCipher, UsesTheBuildSettings) {
    const auto keys = af::appKeys();
    EXPECT_EQ(keys.flags, 0x50002u);
    EXPECT_EQ(keys.key, semba::settings::kAssetKey);
    EXPECT_EQ(keys.checkConstant, semba::settings::kAssetCheckConstant);
}

// The lengths sit on and around the 16-byte block limit, with an empty file at one end and 70001
// bytes, one more than a multiple of 16, at the other.
TEST(AssetCipher, RoundTripsEveryLengthWithAndWithoutCompression) {
    const auto keys = af::appKeys();
    for (size_t n : {0u, 1u, 15u, 16u, 17u, 4096u, 70001u}) {
        for (bool compress : {false, true}) {
            const af::Bytes content = counting(n);
            const auto file = af::encryptAsset(content, keys, compress);
            ASSERT_TRUE(file);
            EXPECT_EQ(file->size() % 16, 0u);
            af::SignInfo info;
            // Reads the trailer on its own, so a wrong flag or size is caught even if decryption
            // would cope with it. The size is that of the original content, whether or not it was
            // compressed.
            ASSERT_TRUE(af::parseSignInfo(*file, keys, af::deriveSignKey(keys), info)) << n;
            EXPECT_EQ(info.compressed(), compress);
            EXPECT_EQ(info.uncompressedSize, int32_t(n));
            EXPECT_EQ(af::decryptAsset(*file, keys), content) << n << " compress " << compress;
        }
    }
}

// The reader is handed plain files as well and must tell them apart by the trailer check alone.
// Returning them unchanged lets callers use one path for both kinds.
TEST(AssetCipher, PlainFilesPassThroughUnchanged) {
    const auto keys = af::appKeys();
    af::Bytes png = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    const af::Bytes more = counting(300);
    png.insert(png.end(), more.begin(), more.end());
    EXPECT_EQ(af::decryptAsset(png, keys), png);
    const af::Bytes tiny = counting(16);  // not longer than a trailer: always plain
    EXPECT_EQ(af::decryptAsset(tiny, keys), tiny);
    EXPECT_TRUE(af::decryptAsset({}, keys).empty());
}

TEST(AssetCipher, ContentFlagsOneTwoAndThreeMeanCompressed) {
    const auto keys = af::appKeys();
    const af::Bytes content = counting(500);
    // Built by hand because encryptAsset takes only a yes or no for compression and cannot be
    // asked for a particular flag value.
    for (uint8_t flags : {1, 2, 3}) {
        const auto file = handMade(keys, pkcs7(af::zlibDeflate(content)), flags, 500);
        EXPECT_EQ(af::decryptAsset(file, keys), content) << int(flags);
    }
    // The counterpart: flag 0 over a body that is not a zlib stream. Trying to inflate it would
    // fail, so the content only comes back if the flag is respected.
    const auto plainBody = handMade(keys, pkcs7(content), 0, 500);
    EXPECT_EQ(af::decryptAsset(plainBody, keys), content);
}

TEST(AssetCipher, UnknownUncompressedSizeStillInflates) {
    const auto keys = af::appKeys();
    const af::Bytes content(20000, 'a');  // compresses far more than four to one
    // A size of -1 tells the reader nothing about how much to allocate, and a buffer of a few
    // times the compressed length would be too small for 20000 bytes. The output has to grow while
    // inflating.
    EXPECT_EQ(af::decryptAsset(handMade(keys, pkcs7(af::zlibDeflate(content)), 1, -1), keys), content);
}

TEST(AssetCipher, DamagedFilesGiveEmptyContentOrStayPlain) {
    const auto keys = af::appKeys();
    // Padding byte 16 on a 16-byte body: nothing is left.
    EXPECT_TRUE(af::decryptAsset(handMade(keys, af::Bytes(16, 16), 0, 0), keys).empty());
    // A padding byte not below the body length.
    EXPECT_TRUE(af::decryptAsset(handMade(keys, af::Bytes(16, 200), 0, 0), keys).empty());
    // A truncated zlib stream.
    af::Bytes deflated = af::zlibDeflate(counting(5000));
    // The trailer still matches, so the file counts as encrypted. Failure then has to give empty
    // content, not the part that could be inflated and not the raw file.
    deflated.resize(deflated.size() / 2);
    EXPECT_TRUE(af::decryptAsset(handMade(keys, pkcs7(deflated), 1, 5000), keys).empty());
    // A trailer whose check words do not match: the file is plain and comes back as read.
    auto file = *af::encryptAsset(counting(64), keys, false);
    // The third byte from the end lies in the sealed trailer. One changed bit there scrambles the
    // whole decrypted block, so the check words no longer fit, and the file is treated as plain
    // instead of damaged.
    file[file.size() - 3] ^= 0x40;
    EXPECT_EQ(af::decryptAsset(file, keys), file);
}

// Only the upper half of flags changes between the three derivations. A count of 0 must give the
// same key as 1, while 5 must give another, which shows that the count is really used.
TEST(AssetCipher, ZeroIterationsStillDeriveOnce) {
    auto keys = af::appKeys();
    keys.flags = 0x00002;
    const auto zero = af::deriveSignKey(keys);
    keys.flags = 0x10002;
    EXPECT_EQ(zero, af::deriveSignKey(keys));
    keys.flags = 0x50002;
    EXPECT_NE(zero, af::deriveSignKey(keys));
}

// With these flags there is no trailer to describe the body, so writer and reader have to be given
// the same flags; nothing in the file would reveal a mismatch.
TEST(AssetCipher, WithoutTrailerModeFlagBitZeroDecidesCompression) {
    auto keys = af::appKeys();
    const af::Bytes content = counting(333);
    for (uint32_t flags : {0u, 1u}) {
        keys.flags = flags;
        const auto file = af::encryptAsset(content, keys, false);
        ASSERT_TRUE(file);
        EXPECT_EQ(file->size() % 16, 0u);  // a body only, no trailer
        EXPECT_EQ(af::decryptAsset(*file, keys), content);
    }
}

// The reader in pieces gives what the whole-file reader gives, whatever the piece size.
TEST(AssetCipher, StreamingReaderMatchesTheWholeFileReaderInAnyPieces) {
    const auto keys = af::appKeys();
    const auto signKey = af::deriveSignKey(keys);
    af::Bytes noise(70001);
    // Long content without the 256-byte cycle of counting(). The unsigned product may grow as it
    // likes, since only eight bits of it are kept.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = uint8_t((i * 2654435761u) >> 13);
    for (const bool compress : {false, true}) {
        for (const af::Bytes& content : {counting(1), counting(300), noise}) {
            const af::Bytes file = *af::encryptAsset(content, keys, compress);
            // Sizes of 1, 15 and 257 cut across the 16-byte cipher blocks, so the reader must keep
            // a partial block between calls. The file size is larger than the body and leads to
            // one single feed.
            for (const size_t pieceBytes : {size_t{1}, size_t{15}, size_t{257}, size_t{65536}, file.size()}) {
                af::Bytes out;
                af::StreamDecryptor reader(keys, signKey, [&](std::span<const uint8_t> piece) {
                    out.insert(out.end(), piece.begin(), piece.end());
                    return true;
                });
                // The trailer comes last in the file but has to be handed over first, because it
                // says whether the body is encrypted at all and whether it must be inflated.
                ASSERT_TRUE(reader.start(file.size(), std::span(file).last(af::kTrailerBytes)));
                bool ok = true;
                // Feeds the body only and shortens the final piece. For 300 uncompressed bytes the
                // body is 304 long, so pieces of 257 give one of 257 and one of 47.
                for (size_t at = 0; ok && at < reader.bodyBytes(); at += pieceBytes)
                    ok = reader.feed(std::span(file).subspan(at, std::min(pieceBytes, reader.bodyBytes() - at)));
                EXPECT_TRUE(ok && reader.finish()) << compress << " " << content.size() << " " << pieceBytes;
                EXPECT_EQ(out, content) << compress << " " << content.size() << " " << pieceBytes;
            }
        }
    }
    // A plain file is not for it; a sink that stops ends the read.
    af::StreamDecryptor plain(keys, signKey, {});
    const af::Bytes plainFile = counting(100);
    // start refuses a file whose trailer does not check out, so the empty sink is never called.
    EXPECT_FALSE(plain.start(plainFile.size(), std::span(plainFile).last(af::kTrailerBytes)));
    const af::Bytes file = *af::encryptAsset(noise, keys, false);
    af::StreamDecryptor stopped(keys, signKey, [](std::span<const uint8_t>) { return false; });
    ASSERT_TRUE(stopped.start(file.size(), std::span(file).last(af::kTrailerBytes)));
    // A false from the sink has to come back through feed, so that a caller can break off in the
    // middle of a file.
    EXPECT_FALSE(stopped.feed(std::span(file).first(stopped.bodyBytes())));
}

// Uses removeMarker as the reference and compares the piecewise remover with it for each archive
// and piece size.
TEST(ResourceArchive, MarkerRemoverInPiecesMatchesRemoveMarker) {
    af::Bytes late = counting(25000);
    std::memcpy(late.data() + 20001, "Qz7Kp1", 6);
    // The marker sits in the normal place, at the last position that is searched, at the end of a
    // short archive and just outside the search range; the fifth archive is shorter than the
    // marker itself.
    const af::Bytes archives[] = {*af::insertMarker(counting(30000), "Qz7Kp1", 4711),
                                  *af::insertMarker(counting(30000), "Qz7Kp1", 19999),
                                  *af::insertMarker(counting(100), "Qz7Kp1", 4711), late, counting(3)};
    for (const af::Bytes& archive : archives) {
        // With single bytes the marker is spread over six calls. 20005 is 19999 + 6, so for the
        // second archive the first piece ends exactly where the marker does.
        for (const size_t pieceBytes : {size_t{1}, size_t{4096}, size_t{20005}, archive.size()}) {
            af::Bytes out;
            af::MarkerRemover remover("Qz7Kp1", [&](std::span<const uint8_t> piece) {
                out.insert(out.end(), piece.begin(), piece.end());
                return true;
            });
            bool ok = true;
            for (size_t at = 0; ok && at < archive.size(); at += pieceBytes)
                ok = remover.feed(std::span(archive).subspan(at, std::min(pieceBytes, archive.size() - at)));
            EXPECT_TRUE(ok && remover.finish());
            EXPECT_EQ(out, af::removeMarker(archive, "Qz7Kp1")) << archive.size() << " " << pieceBytes;
        }
    }
}

TEST(ResourceArchive, MarkerGoesInAtItsPositionAndComesOutAgain) {
    const af::Bytes zip = counting(30000);
    const auto marked = af::insertMarker(zip, "Qz7Kp1", 4711);
    ASSERT_TRUE(marked);
    EXPECT_EQ(marked->size(), zip.size() + 6);
    EXPECT_EQ(std::memcmp(marked->data() + 4711, "Qz7Kp1", 6), 0);
    EXPECT_EQ(af::removeMarker(*marked, "Qz7Kp1"), zip);
    // Beyond the end of a small archive the marker goes at the end.
    const auto small = af::insertMarker(counting(100), "Qz7Kp1", 4711);
    ASSERT_TRUE(small);
    EXPECT_EQ(af::removeMarker(*small, "Qz7Kp1"), counting(100));
}

TEST(ResourceArchive, MarkerRulesAtTheEdges) {
    // The packer refuses when the reader would find the marker earlier.
    af::Bytes zip = counting(1000);
    // The reader takes the first match. With the same six bytes already at 10 it would cut there
    // and leave the inserted marker at 500 in place, so insertion has to be refused.
    std::memcpy(zip.data() + 10, "Qz7Kp1", 6);
    EXPECT_FALSE(af::insertMarker(zip, "Qz7Kp1", 500));
    // Start positions 0 to 19999 are searched, so 20000 is the first one a reader would miss.
    EXPECT_FALSE(af::insertMarker(counting(30000), "Qz7Kp1", 20000));
    // No marker within the first 20000 start positions: the first six bytes go.
    af::Bytes late = counting(25000);
    std::memcpy(late.data() + 20001, "Qz7Kp1", 6);
    const af::Bytes out = af::removeMarker(late, "Qz7Kp1");
    // Six bytes are dropped whether or not a marker was found, so an archive that was never marked
    // does not survive removal intact.
    EXPECT_EQ(out, af::Bytes(late.begin() + 6, late.end()));
}

TEST(ResourceArchive, EntriesNeedThePassword) {
    const std::vector<af::ArchiveEntry> entries = {
        {"Resources/", {}}, {"Resources/sfx/", {}}, {"Resources/sfx/touch.ogg", counting(5000)}};
    const auto bytes = af::packArchive(entries, "fixedpart1234567variable");
    ASSERT_TRUE(bytes);

    zip_error_t err;
    // The zero means libzip does not free the buffer: it still belongs to bytes, which must
    // outlive the open archive.
    zip_source_t* src = zip_source_buffer_create(bytes->data(), bytes->size(), 0, &err);
    zip_t* za = zip_open_from_source(src, ZIP_RDONLY, &err);
    ASSERT_NE(za, nullptr);
    // Directory entries count as well: two of them and one file.
    EXPECT_EQ(zip_get_num_entries(za, 0), 3);
    // A wrong password is refused by the header check, or (for about one archive in 256, whose random
    // encryption header happens to pass it) when the entry's data is read and checked.
    if (zip_file_t* wrong = zip_fopen_encrypted(za, "Resources/sfx/touch.ogg", 0, "wrong")) {
        af::Bytes junk(6000);
        const zip_int64_t got = zip_fread(wrong, junk.data(), junk.size());
        // zip_fread returns -1 on failure; without the lower limit of 0 that would turn into an
        // enormous size.
        junk.resize(size_t(std::max<zip_int64_t>(got, 0)));
        EXPECT_TRUE(got < 0 || junk != counting(5000));
        zip_fclose(wrong);
    }
    zip_file_t* f = zip_fopen_encrypted(za, "Resources/sfx/touch.ogg", 0, "fixedpart1234567variable");
    ASSERT_NE(f, nullptr);
    // Larger than the entry's 5000 bytes, so an entry that came out too long would be noticed too.
    af::Bytes read(6000);
    const zip_int64_t n = zip_fread(f, read.data(), read.size());
    read.resize(size_t(std::max<zip_int64_t>(n, 0)));
    EXPECT_EQ(read, counting(5000));
    zip_fclose(f);
    // Closes the archive without writing anything, and releases the source that it took over when
    // it was opened.
    zip_discard(za);
}

TEST(Pcm, WavRoundTripAndDamagedInput) {
    af::Pcm pcm;
    pcm.sampleRate = 22050;
    pcm.channels = 2;
    pcm.samples = {0.0f, 0.5f, -0.5f, 1.0f, 0.25f, -1.0f};
    const auto wav = af::writeWav(pcm);
    auto back = af::readWav(wav);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->sampleRate, 22050);
    EXPECT_EQ(back->channels, 2);
    ASSERT_EQ(back->samples.size(), 6u);
    // One step of a 16-bit sample is about 0.00003, so 1e-4 allows for rounding and nothing more,
    // including at both ends of the range.
    for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(back->samples[i], pcm.samples[i], 1e-4);

    // A streamed writer's data size (larger than the file) is cut to what is there.
    auto streamed = wav;
    // Offset 40 holds the size of the data chunk in a plain 44-byte WAV header; it now reads as
    // 0xffffffff.
    std::memset(&streamed.at(40), 0xff, 4);
    streamed.resize(streamed.size() - 4);  // and the last frame is missing
    back = af::readWav(streamed);
    ASSERT_TRUE(back);
    // Six samples of two bytes make 12; with 4 bytes cut off, 8 remain and give four samples, or
    // two whole stereo frames.
    EXPECT_EQ(back->samples.size(), 4u);

    std::string why;
    // Twenty bytes end inside the header, so there is no format to read. The reason is written to
    // why, which may also be left out, as in the call below.
    EXPECT_FALSE(af::readWav(af::Bytes(wav.begin(), wav.begin() + 20), &why));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(af::readWav(counting(100)));
}

namespace {
// Borrows the bytes and keeps a read position. Both it and the data must live until ov_clear,
// since vorbisfile goes on reading through the pointer.
struct MemoryFile {
    const af::Bytes* data;
    size_t at = 0;
};
// Behaves like fread: it returns whole items, and 0 at the end of the data, which vorbisfile takes
// as the end of the stream.
size_t memRead(void* out, size_t size, size_t count, void* source) {
    auto* m = static_cast<MemoryFile*>(source);
    const size_t n = std::min(size * count, m->data->size() - m->at);
    std::memcpy(out, m->data->data() + m->at, n);
    m->at += n;
    return n / size;
}
}  // namespace

TEST(Pcm, VorbisEncodingDecodesToTheSameLengthAndChannels) {
    struct Case {
        af::Pcm pcm;
        int channels;
    };
    af::Pcm stereo;
    stereo.channels = 2;
    stereo.samples.assign(44100 * 2, 0.0f);  // one second of stereo silence
    const Case cases[] = {{af::makeStandinTone(1.5), 1}, {af::makeNote(440.0), 1}, {stereo, 2}};
    for (const auto& c : cases) {
        const auto ogg = af::encodeVorbis(c.pcm, 0.4f, {{"TITLE", "stand-in test"}});
        ASSERT_TRUE(ogg);
        MemoryFile file{&*ogg};
        OggVorbis_File vf;
        // Without seek, close and tell functions vorbisfile treats the source as a stream to be
        // read once, and ov_clear has no file to close.
        ov_callbacks cb{memRead, nullptr, nullptr, nullptr};
        ASSERT_EQ(ov_open_callbacks(&file, &vf, nullptr, 0, cb), 0);
        EXPECT_EQ(ov_info(&vf, -1)->channels, c.channels);
        EXPECT_EQ(ov_info(&vf, -1)->rate, c.pcm.sampleRate);
        const char* title = vorbis_comment_query(ov_comment(&vf, -1), "TITLE", 0);
        ASSERT_NE(title, nullptr);
        EXPECT_STREQ(title, "stand-in test");
        long total = 0;
        char buffer[4096];
        int section = 0;
        // Asks for little-endian signed 16-bit samples. The result is a number of bytes; 0 marks
        // the end and a negative value an error, and both stop the loop.
        for (long n; (n = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section)) > 0;) total += n;
        // Bytes are turned into frames: 176400 for the stereo second, divided by 2 and by 2
        // channels, is 44100. The count must match exactly, so the codec's block padding may not
        // show up as extra sound.
        EXPECT_EQ(total / 2 / c.channels, long(c.pcm.samples.size()) / c.channels);
        ov_clear(&vf);
    }
}
