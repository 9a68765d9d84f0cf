// Reading encrypted assets through the app's file service against OpenSSL EVP + zlib on the same files
// (generated ones, and the whole shipped asset tree beside the program),
// and the app's first-start road (the packaged archive decrypted, its marker removed, unpacked) against
// Info-ZIP `unzip -P` on the same archive as a plain ZIP, each into a fresh directory every time. Both
// pairs run in the same process on the same bytes; the ratios (ours relative to the reference, > 1 =
// faster) are printed at the end.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "config/settings.h"
#include "core/encrypt_manager.h"
#include "core/lumo_res.h"
#include "engine/base/log.h"
#include "tests/unit/temp_dir.h"
#include "tools/assetformat/resource_archive.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

// The suffix is the same text that Fixture writes, encrypted, to LumoRes::kPasswordFile, so change
// both together. The whole string locks the archive and is also what unzip gets after -P.
const std::string kPassword = std::string(semba::settings::kArchivePasswordFixed) + "bench";

// Content that compresses like the app's texts, particle files and sound data (about 3:1), and content
// that does not (already compressed pictures and sounds).
Bytes compressible(size_t n, std::mt19937& rng) {
    static const char* words[] = {"moo ", "oink ", "cluck ", "\"x\": 12.5, ", "farm ", "E-I-E-I-O\n", "<frame/>"};
    Bytes out;
    while (out.size() < n) {
        // The 7 is the number of entries in words and has to follow any change to that list.
        const char* w = words[rng() % 7];
        out.insert(out.end(), w, w + std::strlen(w));
        // A random digit after each word breaks up the repeats, so the text doesn't deflate far
        // better than real content.
        out.push_back(static_cast<uint8_t>('0' + rng() % 10));
    }
    // The last word may run past n, so the surplus is cut and callers can count on exactly n
    // bytes.
    out.resize(n);
    return out;
}
Bytes incompressible(size_t n, std::mt19937& rng) {
    Bytes out(n);
    for (auto& b : out) b = static_cast<uint8_t>(rng());
    return out;
}

// The stream is a temporary, so it is flushed and closed when the statement ends and the file can
// be read straight after. No directories are made here; callers create them first.
void write(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Built once, through fixture(). Besides writing the files it sets process-wide state: the search
// path, the writable path and the asset keys. The reference reader takes its keys from there too,
// so nothing encrypted can be read before this has run.
struct Fixture {
    testing_support::TempDir scratch;  // a fresh directory, removed with the fixture
    // Has to stay below scratch, since members are initialised in the order they are declared.
    std::string dir = scratch.path();
    std::vector<std::string> names;
    // Size of the content before deflating and encrypting: 100 files of 500000 bytes make
    // 50000000. The read benchmarks abort when their total differs from it.
    size_t contentBytes = 0;
    std::string archive;
    // Size of the ZIP itself, not of what it unpacks to, so the throughput shown for the unpacking
    // pair is in archive bytes.
    size_t archiveBytes = 0;

    Fixture() {
        engine::logging::setEchoToStderr(false);
        fs::create_directories(dir + "assets");
        // The fixed seed gives the same bytes in every run, which keeps results comparable between
        // runs.
        std::mt19937 rng(7);
        const auto keys = assetformat::appKeys();
        std::vector<assetformat::ArchiveEntry> entries;
        for (int i = 0; i < 100; ++i) {
            const bool packed = i % 2 == 0;  // half compressible and deflated, half stored as they are
            const Bytes content = packed ? compressible(500000, rng) : incompressible(500000, rng);
            const std::string name = "asset" + std::to_string(i) + (packed ? ".plist" : ".png");
            write(dir + "assets/" + name, *assetformat::encryptAsset(content, keys, packed));
            names.push_back(name);
            contentBytes += content.size();
            // The first 40 files also go into the archive: 20 compressible and 20 not, 20000000
            // bytes before packing.
            if (i < 40) entries.push_back({"Resources/sfx/" + name, content});
        }
        const Bytes zip = *assetformat::packArchive(entries, kPassword);
        archiveBytes = zip.size();
        // The plain ZIP for the reference, and the same ZIP packaged as the app ships it.
        archive = dir + "dat.zip";
        write(archive, zip);
        const auto marked =
            *assetformat::insertMarker(zip, semba::settings::kArchiveMarker, semba::settings::kArchiveMarkerPosition);
        fs::create_directories(dir + "assets/internal/data");
        // The ZIP is already compressed, so it is only encrypted, with deflating off. The password
        // text below goes through both steps.
        write(dir + "assets/" + LumoRes::kPackagedArchive, *assetformat::encryptAsset(marked, keys, false));
        const std::string variable = "bench";
        write(dir + "assets/" + LumoRes::kPasswordFile,
              *assetformat::encryptAsset(Bytes(variable.begin(), variable.end()), keys, true));

        engine::FileService::get().setWritablePath(dir + "writable");
        engine::FileService::get().setSearchPaths({dir + "assets"});
        const auto& key = semba::settings::kAssetKey;
        const auto& iv = semba::settings::kAssetIv;
        EncryptManager::getInstance().setEncryptEnabled(true, {key.data(), key.size()}, {iv.data(), iv.size()},
                                                        static_cast<int>(semba::settings::kAssetFlags));
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// Fastest single pass in seconds for each key, filled by timed and timedIntoFresh. The keys are
// repeated as plain strings in main, and a key that doesn't match there drops its ratio line
// without a message.
std::map<std::string, double> bestSeconds;

// Takes its own time inside the library's loop, because the ratios use the fastest pass while the
// library reports an average. The library may call a benchmark several times while it settles the
// iteration count; the minimum holds across those calls.
template <class Body>
void timed(benchmark::State& state, const char* key, size_t bytes, Body body) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        body();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // emplace stores only the first time for a key. With passes of 0.120, 0.110 and 0.130 s
        // the first is inserted, the second lowers it to 0.110 and the third leaves it.
        auto [it, fresh] = bestSeconds.emplace(key, s);
        if (!fresh) it->second = std::min(it->second, s);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_ReadEncrypted_FileService(benchmark::State& state) {
    auto& f = fixture();
    timed(state, "read.ours", f.contentBytes, [&] {
        size_t total = 0;
        for (const auto& name : f.names) total += engine::FileService::get().readBytes(name)->size();
        if (total != f.contentBytes) std::abort();
    });
}

// The reference: whole-file read, then EVP for the trailer and the body and zlib's uncompress into a
// buffer of the claimed size.
Bytes referenceRead(const std::string& path) {
    const auto& m = EncryptManager::getInstance();
    std::FILE* fp = std::fopen(path.c_str(), "rb");
    std::fseek(fp, 0, SEEK_END);
    Bytes file(static_cast<size_t>(std::ftell(fp)));
    std::fseek(fp, 0, SEEK_SET);
    if (std::fread(file.data(), 1, file.size(), fp) != file.size()) std::abort();
    std::fclose(fp);

    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // As decoded below, the file's last 16 bytes hold two words whose XOR marks an encrypted
    // asset, flags in byte 8 and the unpacked size in bytes 9 to 12. The buffer is twice that long
    // because EVP may write up to one block more than its input.
    uint8_t trailer[32];
    int n = 0, fin = 0;
    EVP_DecryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, m.signKey().data(), nullptr);
    // With padding on, EVP would hold the only block back until the final call and trailer would
    // still be unset when it is read below.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_DecryptUpdate(ctx, trailer, &n, file.data() + file.size() - 16, 16);
    uint32_t first, second;
    std::memcpy(&first, trailer, 4);
    std::memcpy(&second, trailer + 4, 4);
    if ((first ^ second) != semba::settings::kAssetCheckConstant) {  // a plain file is read as it is
        EVP_CIPHER_CTX_free(ctx);
        return file;
    }
    uint32_t claimed;
    std::memcpy(&claimed, trailer + 9, 4);

    const size_t bodyLength = file.size() - 16;
    Bytes body(bodyLength);
    EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, m.key().data(), m.iv().data());
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_DecryptUpdate(ctx, body.data(), &n, file.data(), static_cast<int>(bodyLength));
    EVP_DecryptFinal_ex(ctx, body.data() + n, &fin);
    EVP_CIPHER_CTX_free(ctx);
    // Padding is off in EVP, so it is stripped by hand: the last byte tells how many bytes to
    // drop. A body of 4096 bytes ending in 5 becomes 4091.
    body.resize(bodyLength - body.back());
    // With both low flag bits clear the body was stored without compression and is already the
    // content.
    if ((trailer[8] & 3) == 0) return body;
    Bytes out(claimed);
    // Goes in as the room in out and comes back as the length really written, which is why out is
    // resized afterwards.
    uLongf outLen = claimed;
    if (uncompress(out.data(), &outLen, body.data(), static_cast<uLong>(body.size())) != Z_OK) std::abort();
    out.resize(outLen);
    return out;
}

void BM_ReadEncrypted_OpenSslZlib(benchmark::State& state) {
    auto& f = fixture();
    timed(state, "read.ref", f.contentBytes, [&] {
        size_t total = 0;
        for (const auto& name : f.names) total += referenceRead(f.dir + "assets/" + name).size();
        if (total != f.contentBytes) std::abort();
    });
}

// The shipped asset tree beside the program (encrypted pictures and texts, fonts), every file of it.
struct Shipped {
    std::string root;
    std::vector<std::string> names;
    size_t contentBytes = 0;
};

const Shipped& shipped() {
    static const Shipped s = [] {
        Shipped out;
        std::error_code ec;
        const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        out.root = fs::weakly_canonical(exe.parent_path() / ".." / "package" / "assets").string() + "/";
        // A missing tree sets ec and ends the walk at once, leaving names empty; the shipped
        // benchmarks then skip themselves.
        for (auto it = fs::recursive_directory_iterator(out.root, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (it->is_regular_file()) out.names.push_back(fs::relative(it->path(), out.root).string());
        fixture();  // the keys
        // An untimed pass of the reference reader sets the expected total, so the file service is
        // checked against it by size.
        for (const auto& name : out.names) out.contentBytes += referenceRead(out.root + name).size();
        return out;
    }();
    return s;
}

void BM_ReadShipped_FileService(benchmark::State& state) {
    const Shipped& s = shipped();
    if (s.names.empty()) return state.SkipWithError("no shipped asset tree beside the program");
    // Must come after shipped(), whose first call may build the fixture and so point the search
    // path at the generated files.
    engine::FileService::get().setSearchPaths({s.root});
    timed(state, "shipped.ours", s.contentBytes, [&] {
        size_t total = 0;
        for (const auto& name : s.names) total += engine::FileService::get().readBytes(name)->size();
        if (total != s.contentBytes) std::abort();
    });
    // The file service is shared by the whole process, so the path goes back to the generated
    // assets for the benchmarks that run later.
    engine::FileService::get().setSearchPaths({fixture().dir + "assets"});
}

void BM_ReadShipped_OpenSslZlib(benchmark::State& state) {
    const Shipped& s = shipped();
    if (s.names.empty()) return state.SkipWithError("no shipped asset tree beside the program");
    timed(state, "shipped.ref", s.contentBytes, [&] {
        size_t total = 0;
        for (const auto& name : s.names) total += referenceRead(s.root + name).size();
        if (total != s.contentBytes) std::abort();
    });
}

// body(dir) timed, each time into a new empty directory that is made and removed outside the time.
template <class Body>
void timedIntoFresh(benchmark::State& state, const char* key, size_t bytes, Body body) {
    auto& f = fixture();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // round starts at 0 again on each call, but names can be reused because every directory is
        // removed after its pass.
        const std::string fresh = f.dir + key + std::to_string(round++) + "/";
        fs::create_directories(fresh);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        body(fresh);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        auto [it, first] = bestSeconds.emplace(key, s);
        if (!first) it->second = std::min(it->second, s);
        fs::remove_all(fresh);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_FirstStartUnpack_Ours(benchmark::State& state) {
    timedIntoFresh(state, "unzip.ours", fixture().archiveBytes, [&](const std::string& fresh) {
        if (!LumoRes::unpackPackaged(fresh)) std::abort();
    });
}

void BM_Unpack_InfoZip(benchmark::State& state) {
    auto& f = fixture();
    timedIntoFresh(state, "unzip.ref", f.archiveBytes, [&](const std::string& fresh) {
        // The measured time includes starting the shell and unzip. The -o stops unzip from waiting
        // for an answer about overwriting, and the quotes keep the password and paths whole in the
        // shell.
        const std::string cmd = "unzip -qq -o -P '" + kPassword + "' '" + f.archive + "' -d '" + fresh + "'";
        if (std::system(cmd.c_str()) != 0) std::abort();
    });
}

BENCHMARK(BM_ReadEncrypted_FileService)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReadEncrypted_OpenSslZlib)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReadShipped_FileService)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReadShipped_OpenSslZlib)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// Wall-clock time is used for this pair because unzip works in a child process, whose CPU time
// isn't counted as this program's.
BENCHMARK(BM_FirstStartUnpack_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Unpack_InfoZip)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    auto ratio = [](const char* what, const char* ours, const char* ref, double goal) {
        // A filtered or skipped benchmark leaves no entry. Checking first also keeps operator[]
        // from adding a zero that would be divided by.
        if (!bestSeconds.count(ours) || !bestSeconds.count(ref)) return;
        // Reference over ours: 120 ms against 100 ms prints 1.20x. The goal is only printed and
        // doesn't change the exit code.
        const double r = bestSeconds[ref] / bestSeconds[ours];
        std::printf("%s: ours %.1f ms, reference %.1f ms, speed ratio %.2fx (goal >= %.2fx)\n", what,
                    bestSeconds[ours] * 1e3, bestSeconds[ref] * 1e3, r, goal);
    };
    ratio("read+decrypt+inflate 50 MB vs OpenSSL EVP + zlib", "read.ours", "read.ref", 0.9);
    ratio("read the shipped asset tree vs OpenSSL EVP + zlib", "shipped.ours", "shipped.ref", 0.9);
    ratio("first start (decrypt, marker, unpack) vs unzip -P", "unzip.ours", "unzip.ref", 1.0);
    fs::remove_all(fixture().dir);
    return 0;
}
