// Unpacking the resource archive (declared in core/lumo_res.h).
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <thread>
#include <vector>

#include "config/settings.h"
#include "core/lumo_res.h"
#include "core/lumo_user_data.h"
#include "engine/base/log.h"
#include "engine/platform/file_service.h"
#include "engine/platform/key_value_store.h"
#include "services/lumo_analytics.h"
#include "tools/assetformat/resource_archive.h"

namespace fs = std::filesystem;

std::atomic<int> LumoRes::unzTotal{0};
std::atomic<int> LumoRes::unzProcessed{0};
std::atomic<bool> LumoRes::unzDone{false};

namespace {

constexpr const char* kTag = "LumoRes";
constexpr size_t kMaxNameBytes = 512;
constexpr size_t kChunkBytes = 256 * 1024;
constexpr const char* kArchiveName = "dat.zip";

std::atomic<bool> workerRunning{false};
std::atomic<bool> stopRequested{false};

// The first-start unpacking's worker thread: joined, never detached, so that it has ended before the
// services it uses (the file service, the store, OpenSSL) go away. Should the app end without
// stopUnpacking, the static's destruction stops and joins it still.
struct UnpackWorker {
    std::thread thread;
    ~UnpackWorker() { LumoRes::stopUnpacking(); }
};
UnpackWorker& unpackWorker() {
    static UnpackWorker worker;
    return worker;
}

struct ArchiveCloser {
    void operator()(zip_t* za) const { zip_discard(za); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;
struct EntryCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using Entry = std::unique_ptr<zip_file_t, EntryCloser>;

// A name that stays inside the target directory: relative, no "..", no drive letter.
bool isSafeName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameBytes) return false;
    if (name.front() == '/' || name.front() == '\\') return false;
    if (name.find("..") != std::string_view::npos) return false;
    const bool driveLetter = name.size() >= 2 && name[1] == ':' &&
                             ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
    return !driveLetter;
}

// A name that would land on one of the app's own files in the writable directory: the settings store
// and its journals, the analytics log, the archive being read, or anything under "internal/".
bool isReservedName(std::string_view name) {
    std::string normal;  // without "." and empty segments
    for (size_t at = 0; at <= name.size();) {
        const size_t end = std::min(name.find_first_of("/\\", at), name.size());
        const std::string_view segment = name.substr(at, end - at);
        if (!segment.empty() && segment != ".") normal.append(normal.empty() ? "" : "/").append(segment);
        at = end + 1;
    }
    const std::string store = engine::KeyValueStore::kFileName;
    for (const std::string& own :
         {store, store + "-wal", store + "-shm", store + "-journal", store + engine::KeyValueStore::kKeptSuffix,
          std::string(LumoAnalytics::kLocalFile),
          std::string(LumoAnalytics::kLocalFile) + LumoAnalytics::kDamagedSuffix, std::string(kArchiveName)})
        if (normal == own) return true;
    return normal == "internal" || normal.starts_with("internal/");
}

// A temporary file this unpacker writes (name + ".part-" + six characters from mkstemp).
bool isLeftover(const std::string& name) {
    const size_t at = name.rfind(".part-");
    if (at == std::string::npos || name.size() != at + 12) return false;
    return std::all_of(name.begin() + static_cast<long>(at) + 6, name.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0; });
}

bool isSymlink(zip_t* za, zip_uint64_t index) {
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) < 0) return true;
    return opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// Checks every entry before anything is written; answers the declared sizes.
std::optional<std::vector<zip_uint64_t>> checkEntries(zip_t* za, zip_uint64_t count) {
    std::vector<zip_uint64_t> sizes(count);
    for (zip_uint64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(za, i, ZIP_FL_ENC_RAW);
        const std::string_view name = raw ? raw : "";
        if (isReservedName(name)) {
            engine::log(kTag, "archive entry \"%.*s\" refused: it would replace one of the app's own files",
                        static_cast<int>(std::min<size_t>(name.size(), kMaxNameBytes)), name.data());
            return std::nullopt;
        }
        if (!isSafeName(name) || isSymlink(za, i)) {
            engine::log(kTag, "archive entry %llu refused: unsafe name or link \"%.*s\"",
                        static_cast<unsigned long long>(i),
                        static_cast<int>(std::min<size_t>(name.size(), kMaxNameBytes)), name.data());
            return std::nullopt;
        }
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, i, 0, &st) < 0 || !(st.valid & ZIP_STAT_SIZE) || st.size > LumoRes::kMaxEntryBytes) {
            engine::log(kTag, "archive entry %s refused: size unknown or above the limit", raw);
            return std::nullopt;
        }
        sizes[i] = st.size;
    }
    return sizes;
}

// Whether the target has room for the entries (declared sizes, in whole blocks), counting the files
// that they replace as freed; logs when it has not.
bool hasRoomFor(zip_t* za, const std::vector<zip_uint64_t>& sizes, const std::string& target) {
    struct statvfs disk {};
    if (::statvfs(target.c_str(), &disk) != 0) return true;  // unknown: let the writes tell
    const uint64_t block = disk.f_frsize ? disk.f_frsize : 4096;
    uint64_t needed = 64 * 1024, mostReplaced = 0;
    for (zip_uint64_t i = 0; i < sizes.size(); ++i) {
        const uint64_t bytes = (sizes[i] + block - 1) / block * block;
        std::error_code ec;
        const std::string outPath = target + zip_get_name(za, i, ZIP_FL_ENC_RAW);
        const uint64_t existing = fs::is_regular_file(fs::symlink_status(outPath, ec)) ? fs::file_size(outPath, ec) : 0;
        needed += bytes > existing ? bytes - existing : 0;
        // While a file is replaced, its old and new copies are both there.
        mostReplaced = std::max(mostReplaced, std::min(bytes, existing));
    }
    needed += mostReplaced;
    const uint64_t free = static_cast<uint64_t>(disk.f_bavail) * block;
    if (free >= needed) return true;
    engine::log(kTag, "not enough free space to unpack into %s: %llu KiB needed, %llu KiB free", target.c_str(),
                static_cast<unsigned long long>(needed / 1024), static_cast<unsigned long long>(free / 1024));
    return false;
}

bool writeAll(int fd, const uint8_t* bytes, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, bytes, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        bytes += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// Creates the temporary file tmp (a mkstemp pattern, filled in) as an ordinary readable file; -1 plus a
// log line when it cannot.
int createTemporary(std::string& tmp) {
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        engine::log(kTag, "cannot create %s: %s", tmp.c_str(), std::strerror(errno));
        return -1;
    }
    ::fchmod(fd, 0644);
    return fd;
}

// Closes the temporary file written so far and, when that writing went well (ok), renames it to outPath;
// otherwise removes it. Answers whether outPath now holds it.
bool finishTemporary(int fd, const std::string& tmp, const std::string& outPath, bool ok) {
    if (::close(fd) != 0 && ok) {
        engine::log(kTag, "cannot write %s: %s", outPath.c_str(), std::strerror(errno));
        ok = false;
    }
    if (ok && ::rename(tmp.c_str(), outPath.c_str()) != 0) {
        engine::log(kTag, "cannot move %s into place: %s", outPath.c_str(), std::strerror(errno));
        ok = false;
    }
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}

// The traditional PKWARE decryption of ZIP entries. libzip has it too, but updates its keys through one
// zlib crc32 call per byte, which made the unpacking slower than unzip; this is the same cipher on
// zlib's CRC table.
class TraditionalDecryptor {
public:
    explicit TraditionalDecryptor(std::string_view password) {
        for (char c : password) update(static_cast<uint8_t>(c));
    }
    void decrypt(uint8_t* bytes, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            const uint32_t t = key2_ | 2;
            const auto plain = static_cast<uint8_t>(bytes[i] ^ static_cast<uint8_t>((t * (t ^ 1)) >> 8));
            update(plain);
            bytes[i] = plain;
        }
    }

private:
    uint32_t crc(uint32_t c, uint8_t b) const { return static_cast<uint32_t>(table_[(c ^ b) & 0xff]) ^ (c >> 8); }
    void update(uint8_t plain) {
        key0_ = crc(key0_, plain);
        key1_ = (key1_ + (key0_ & 0xff)) * 134775813u + 1;
        key2_ = crc(key2_, static_cast<uint8_t>(key1_ >> 24));
    }

    const z_crc_t* table_ = get_crc_table();
    uint32_t key0_ = 0x12345678, key1_ = 0x23456789, key2_ = 0x34567890;
};

constexpr size_t kEncryptionHeaderBytes = 12;

// The byte that ends a right password's decrypted encryption header: the top byte of the CRC, or (for
// entries written with a data descriptor) of the DOS modification time.
bool headerCheckPasses(uint8_t check, const zip_stat_t& st) {
    if (check == static_cast<uint8_t>(st.crc >> 24)) return true;
    struct tm local {};
    return (st.valid & ZIP_STAT_MTIME) && localtime_r(&st.mtime, &local) &&
           check == static_cast<uint8_t>((local.tm_hour << 3) | (local.tm_min >> 3));
}

struct Chunks {
    std::vector<uint8_t> raw = std::vector<uint8_t>(kChunkBytes);
    std::vector<uint8_t> out = std::vector<uint8_t>(kChunkBytes);
};

struct Inflater {
    z_stream zs{};
    bool ready = false;
    ~Inflater() {
        if (ready) inflateEnd(&zs);
    }
};

// Streams one entry into a temporary file beside outPath: its stored bytes read as they are from the
// archive, decrypted and inflated here in pieces, and renamed into place only when every declared byte
// came out and the CRC is right.
bool extractEntry(zip_t* za, zip_uint64_t index, zip_uint64_t declared, const std::string& password,
                  const std::string& outPath, Chunks& chunks) {
    zip_stat_t st;
    zip_stat_init(&st);
    const zip_uint64_t needed = ZIP_STAT_CRC | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
    if (zip_stat_index(za, index, 0, &st) < 0 || (st.valid & needed) != needed) {
        engine::log(kTag, "archive entry for %s is damaged: %s", outPath.c_str(), zip_strerror(za));
        return false;
    }
    const bool encrypted = st.encryption_method != ZIP_EM_NONE;
    const bool deflated = st.comp_method == ZIP_CM_DEFLATE;
    if ((encrypted && st.encryption_method != ZIP_EM_TRAD_PKWARE) || (!deflated && st.comp_method != ZIP_CM_STORE)) {
        engine::log(kTag, "archive entry for %s is stored in a way this reader does not know", outPath.c_str());
        return false;
    }
    if (encrypted && password.empty()) {
        engine::log(kTag, "archive entry for %s is encrypted and no password was given", outPath.c_str());
        return false;
    }
    Entry entry(zip_fopen_index(za, index, ZIP_FL_ENCRYPTED | ZIP_FL_COMPRESSED));
    if (!entry) {
        engine::log(kTag, "cannot open archive entry for %s: %s", outPath.c_str(), zip_strerror(za));
        return false;
    }
    Inflater inflater;
    if (deflated) inflater.ready = inflateInit2(&inflater.zs, -MAX_WBITS) == Z_OK;
    if (deflated && !inflater.ready) return false;
    TraditionalDecryptor cipher(password);
    size_t headerLeft = encrypted ? kEncryptionHeaderBytes : 0;
    uint8_t header[kEncryptionHeaderBytes];

    std::string tmp = outPath + ".part-XXXXXX";
    const int fd = createTemporary(tmp);
    if (fd < 0) return false;
    zip_uint64_t total = 0;
    uLong crc = crc32(0L, Z_NULL, 0);
    bool ended = !deflated, ok = true;
    // Hands on what came out of the entry; false when that is more than declared or cannot be written.
    auto put = [&](const uint8_t* bytes, size_t n) {
        if ((total += n) > declared) {
            engine::log(kTag, "archive entry for %s is damaged: more data than its declared size", outPath.c_str());
            return false;
        }
        crc = crc32_z(crc, bytes, n);
        if (writeAll(fd, bytes, n)) return true;
        engine::log(kTag, "cannot write %s: %s", outPath.c_str(), std::strerror(errno));
        return false;
    };
    // Exactly the stored size is read: libzip checks the CRC of a stored entry's raw bytes when asked for
    // more, which for an encrypted entry are not the content (the CRC of the content is checked below).
    for (zip_uint64_t rawLeft = st.comp_size; ok && rawLeft > 0;) {
        const zip_int64_t got =
            zip_fread(entry.get(), chunks.raw.data(), std::min<zip_uint64_t>(rawLeft, chunks.raw.size()));
        if (got == 0) break;
        if (got < 0) {
            engine::log(kTag, "archive entry for %s cannot be read: %s", outPath.c_str(),
                        zip_file_strerror(entry.get()));
            ok = false;
            break;
        }
        rawLeft -= static_cast<zip_uint64_t>(got);
        uint8_t* data = chunks.raw.data();
        size_t n = static_cast<size_t>(got);
        if (encrypted) cipher.decrypt(data, n);
        if (headerLeft > 0) {
            const size_t take = std::min(headerLeft, n);
            std::copy_n(data, take, header + kEncryptionHeaderBytes - headerLeft);
            data += take;
            n -= take;
            if ((headerLeft -= take) == 0 && !headerCheckPasses(header[kEncryptionHeaderBytes - 1], st)) {
                engine::log(kTag, "archive entry for %s: the password is wrong", outPath.c_str());
                ok = false;
                break;
            }
        }
        if (!deflated) {
            ok = n == 0 || put(data, n);
            continue;
        }
        z_stream& zs = inflater.zs;
        zs.next_in = data;
        zs.avail_in = static_cast<uInt>(n);
        while (ok && !ended && zs.avail_in > 0) {
            zs.next_out = chunks.out.data();
            zs.avail_out = static_cast<uInt>(chunks.out.size());
            const int rc = inflate(&zs, Z_NO_FLUSH);
            if (rc != Z_OK && rc != Z_STREAM_END) {
                engine::log(kTag, "archive entry for %s is damaged or the password is wrong: %s", outPath.c_str(),
                            zs.msg ? zs.msg : "inflate failed");
                ok = false;
                break;
            }
            ended = rc == Z_STREAM_END;
            const size_t out = chunks.out.size() - zs.avail_out;
            ok = out == 0 || put(chunks.out.data(), out);
        }
    }
    if (ok && (!ended || headerLeft > 0 || total != declared)) {
        engine::log(kTag, "archive entry for %s is damaged: less data than its declared size", outPath.c_str());
        ok = false;
    }
    if (ok && crc != st.crc) {
        engine::log(kTag, "archive entry for %s is damaged or the password is wrong: CRC error", outPath.c_str());
        ok = false;
    }
    return finishTemporary(fd, tmp, outPath, ok);
}

bool ensureDirectory(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (fs::is_directory(dir, ec)) return true;
    engine::log(kTag, "cannot create the directory %s", dir.c_str());
    return false;
}

std::string withoutLastSeparator(const std::string& path) {
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

// Removes the repaired archive of an earlier attempt and the temporary files of an interrupted write of it.
void removeEarlierArchives(const std::string& dir) {
    std::error_code ec;
    const std::string tmpPrefix = std::string(kArchiveName) + ".tmp-";
    std::vector<fs::path> found;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if ((name == kArchiveName || name.starts_with(tmpPrefix)) && it->is_regular_file(ec) && !it->is_symlink(ec))
            found.push_back(it->path());
    }
    for (const auto& path : found) fs::remove(path, ec);
}

// Streams the packaged archive through the file service (which decrypts it) and the marker's removal
// into zipPath: under a temporary name first, renamed into place once whole. Not flushed to the disk:
// it is read at once and removed after the unpacking, and a copy lost to a crash is made again.
bool writeRepairedArchive(const std::string& zipPath) {
    std::string tmp = zipPath + ".tmp-XXXXXX";
    const int fd = createTemporary(tmp);
    if (fd < 0) return false;
    bool written = true;
    assetformat::MarkerRemover repair(semba::settings::kArchiveMarker, [&](std::span<const uint8_t> piece) {
        written = writeAll(fd, piece.data(), piece.size());
        if (!written) engine::log(kTag, "cannot write %s: %s", zipPath.c_str(), std::strerror(errno));
        return written;
    });
    bool ok = engine::FileService::get().readStream(LumoRes::kPackagedArchive, [&](std::span<const uint8_t> piece) {
        return repair.feed(piece);
    }) && repair.finish();
    if (!ok && written) engine::log(kTag, "the resource archive %s cannot be read", LumoRes::kPackagedArchive);
    return finishTemporary(fd, tmp, zipPath, ok);
}

// Removes the temporary files that an unpacking killed half-way left: beside each file the archive
// holds, "<its name>.part-XXXXXX". Only those names are looked for, in the folders the archive writes
// to (never a walk over the tree, never through a link), so nothing of anybody else's is touched.
void removeLeftovers(zip_t* za, zip_uint64_t count, const std::string& target) {
    std::map<std::string, std::set<std::string>> namesByFolder;
    for (zip_uint64_t i = 0; i < count; ++i) {
        const std::string name = zip_get_name(za, i, ZIP_FL_ENC_RAW);
        if (name.empty() || name.back() == '/') continue;
        const std::string outPath = target + name;
        namesByFolder[withoutLastSeparator(outPath)].insert(outPath.substr(outPath.find_last_of("/\\") + 1));
    }
    std::error_code ec;
    std::vector<fs::path> found;
    for (const auto& [folder, names] : namesByFolder) {
        if (fs::is_symlink(folder, ec) || !fs::is_directory(folder, ec)) continue;
        for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
            const std::string file = it->path().filename().string();
            if (isLeftover(file) && names.contains(file.substr(0, file.rfind(".part-"))) && it->is_regular_file(ec) &&
                !it->is_symlink(ec))
                found.push_back(it->path());
        }
    }
    for (const auto& path : found)
        if (fs::remove(path, ec)) engine::log(kTag, "removed %s, left by an unpacking that was cut off", path.c_str());
}

// unzipFile without the final unzDone = true, so that the worker can first say it has ended.
bool unpack(const std::string& path, bool deleteAfter, const std::string& password,
            const std::function<void(int entry)>& onEntry) {
    using R = LumoRes;
    const size_t cut = path.find_last_of("/\\");
    if (cut == std::string::npos) return false;
    const std::string target = path.substr(0, cut + 1);

    int error = 0;
    Archive za(zip_open(path.c_str(), ZIP_RDONLY, &error));
    if (!za) {
        engine::log(kTag, "cannot open the archive %s (libzip error %d)", path.c_str(), error);
        return false;
    }
    const zip_int64_t count = zip_get_num_entries(za.get(), 0);
    if (count < 0 || count > INT_MAX) return false;
    R::unzProcessed = 0;
    R::unzTotal = static_cast<int>(count);
    const auto sizes = checkEntries(za.get(), static_cast<zip_uint64_t>(count));
    if (!sizes) return false;
    removeLeftovers(za.get(), static_cast<zip_uint64_t>(count), target);
    if (!hasRoomFor(za.get(), *sizes, target)) return false;

    Chunks chunks;
    for (zip_uint64_t i = 0; i < sizes->size(); ++i) {
        if (stopRequested) {
            engine::log(kTag, "the unpacking was stopped after %llu of %zu entries (the app is ending)",
                        static_cast<unsigned long long>(i), sizes->size());
            return false;
        }
        R::unzProcessed = static_cast<int>(i + 1);
        if (onEntry) onEntry(static_cast<int>(i + 1));
        const std::string name = zip_get_name(za.get(), i, ZIP_FL_ENC_RAW);
        const std::string outPath = target + name;
        if (name.back() == '/') {
            if (!ensureDirectory(withoutLastSeparator(outPath))) return false;
            continue;
        }
        if (!ensureDirectory(withoutLastSeparator(outPath))) return false;
        if (!extractEntry(za.get(), i, (*sizes)[i], password, outPath, chunks)) return false;
    }
    za.reset();
    if (deleteAfter) std::remove(path.c_str());
    return true;
}

}  // namespace

bool LumoRes::unzipFile(const std::string& path, bool deleteAfter, const std::string& password,
                        const std::function<void(int entry)>& onEntry) {
    unzDone = false;
    const bool ok = unpack(path, deleteAfter, password, onEntry);
    if (ok) unzDone = true;
    return ok;
}

bool LumoRes::getUnzIsRunning() { return workerRunning.load(); }

std::string LumoRes::getUnzipProgress() {
    const int total = unzTotal.load();
    const int processed = unzProcessed.load();
    if (total >= 1 && processed == total) return "(done)";
    char text[32];
    std::snprintf(text, sizeof text, "(%d/%d)", processed, total);
    return text;
}

std::string LumoRes::basename(const std::string& path) {
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(0, cut);
}

std::string LumoRes::checkedResourcesPath(const std::string& stored) {
    std::error_code ec;
    const std::string own = engine::FileService::get().writablePath() + kResourcesFolder;
    if (stored.size() <= 4 || stored == own || fs::is_directory(stored, ec)) return stored;
    // The stored path names a place that is gone: the data directory was moved or copied elsewhere, and
    // the resources moved with it.
    engine::log(kTag, "resources path %s is gone; using %s", stored.c_str(), own.c_str());
    LumoUserData::SaveStringData("resourcespath", own);
    // Not there either: have the splash screen unpack them again at the next start.
    if (!fs::is_directory(own, ec)) LumoUserData::SaveBoolData("assetLoaded", false);
    return own;
}

void LumoRes::unzipResources() {
    // The worker writes and reads dat.zip, so a second start must not rewrite it underneath.
    if (workerRunning.load()) {
        engine::log(kTag, "an unpacking is already running");
        return;
    }
    unzDone = false;
    unzProcessed = 0;
    unzTotal = 0;
    auto& files = engine::FileService::get();
    respath = checkedResourcesPath(LumoUserData::LoadStringData("resourcespath", ""));
    if (respath.size() <= 4) {
        respath = files.writablePath() + kResourcesFolder;
        LumoUserData::SaveStringData("resourcespath", respath);
    }
    if (!files.exists(kPasswordFile) || !files.exists(kPackagedArchive)) {
        engine::log(kTag, "the resource archive or its password file is missing");
        return;
    }
    // Everything else (reading, decrypting, repairing, unpacking) is the worker's: the splash screen
    // only polls the counters.
    auto& worker = unpackWorker();
    if (worker.thread.joinable()) worker.thread.join();  // an earlier one that has ended
    workerRunning = true;
    worker.thread = std::thread([dir = files.writablePath()] {
        const bool ok = unpackPackaged(dir);
        workerRunning = false;
        if (ok) unzDone = true;
    });
}

void LumoRes::stopUnpacking() {
    auto& worker = unpackWorker();
    if (!worker.thread.joinable()) return;
    stopRequested = true;
    worker.thread.join();
    stopRequested = false;
}

bool LumoRes::unpackPackaged(const std::string& dir) {
    auto& files = engine::FileService::get();
    const auto variable = files.readText(kPasswordFile);
    if (!variable) {
        engine::log(kTag, "the password file of the resource archive cannot be read");
        return false;
    }
    // What an earlier attempt left (its archive, a half-written copy of it) would take the room this
    // one needs.
    removeEarlierArchives(dir);
    const std::string zipPath = dir + kArchiveName;
    const bool ok = writeRepairedArchive(zipPath) &&
                    unpack(zipPath, true, std::string(semba::settings::kArchivePasswordFixed) + *variable, {});
    // A failed attempt leaves no copy of the archive taking room (on a full disk, all of it).
    if (!ok) removeEarlierArchives(dir);
    return ok;
}
