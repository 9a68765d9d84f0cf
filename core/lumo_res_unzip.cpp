// Unpacking the resource archive (declared in core/lumo_res.h).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "config/settings.h"
#include "core/lumo_res.h"
#include "core/lumo_user_data.h"
#include "engine/base/log.h"
#include "engine/platform/file_service.h"
#include "tools/assetformat/resource_archive.h"

namespace fs = std::filesystem;

std::atomic<int> LumoRes::unzTotal{0};
std::atomic<int> LumoRes::unzProcessed{0};
std::atomic<bool> LumoRes::unzDone{false};

namespace {

constexpr const char* kTag = "LumoRes";
constexpr size_t kMaxNameBytes = 512;
constexpr size_t kChunkBytes = 8192;

std::atomic<bool> workerRunning{false};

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
        if (!isSafeName(name) || isSymlink(za, i)) {
            engine::log(kTag, "archive entry %llu refused: unsafe name or link \"%.*s\"", static_cast<unsigned long long>(i),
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

// Streams one entry into a temporary file beside outPath and renames it into place when every declared
// byte was read and libzip found the CRC right (it checks at the end of the entry).
bool extractEntry(zip_t* za, zip_uint64_t index, zip_uint64_t declared, const std::string& password,
                  const std::string& outPath) {
    Entry entry(password.empty() ? zip_fopen_index(za, index, 0)
                                 : zip_fopen_index_encrypted(za, index, 0, password.c_str()));
    if (!entry) {
        engine::log(kTag, "cannot open archive entry for %s: %s", outPath.c_str(), zip_strerror(za));
        return false;
    }
    std::string tmp = outPath + ".part-XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        engine::log(kTag, "cannot create %s: %s", tmp.c_str(), std::strerror(errno));
        return false;
    }
    ::fchmod(fd, 0644);
    uint8_t chunk[kChunkBytes];
    zip_uint64_t total = 0;
    bool ok = true;
    while (ok) {
        const zip_int64_t n = zip_fread(entry.get(), chunk, sizeof chunk);
        if (n == 0) break;
        total += n > 0 ? static_cast<zip_uint64_t>(n) : 0;
        ok = n > 0 && total <= declared && writeAll(fd, chunk, static_cast<size_t>(n));
    }
    if (!ok || total != declared)
        engine::log(kTag, "archive entry for %s is damaged or the password is wrong: %s", outPath.c_str(),
                    zip_file_strerror(entry.get()));
    ok = ok && total == declared;
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(tmp.c_str(), outPath.c_str()) != 0) {
        engine::log(kTag, "cannot move %s into place: %s", outPath.c_str(), std::strerror(errno));
        ok = false;
    }
    if (!ok) ::unlink(tmp.c_str());
    return ok;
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

    for (zip_uint64_t i = 0; i < sizes->size(); ++i) {
        R::unzProcessed = static_cast<int>(i + 1);
        if (onEntry) onEntry(static_cast<int>(i + 1));
        const std::string name = zip_get_name(za.get(), i, ZIP_FL_ENC_RAW);
        const std::string outPath = target + name;
        if (name.back() == '/') {
            if (!ensureDirectory(withoutLastSeparator(outPath))) return false;
            continue;
        }
        if (!ensureDirectory(withoutLastSeparator(outPath))) return false;
        if (!extractEntry(za.get(), i, (*sizes)[i], password, outPath)) return false;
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

void LumoRes::unzipResources() {
    // The worker reads dat.zip, so a second start must not rewrite it underneath.
    if (workerRunning.load()) {
        engine::log(kTag, "an unpacking is already running");
        return;
    }
    unzDone = false;
    auto& files = engine::FileService::get();
    respath = LumoUserData::LoadStringData("resourcespath", "");
    if (respath.size() <= 4) {
        respath = files.writablePath() + "Resources/";
        LumoUserData::SaveStringData("resourcespath", respath);
    }
    const auto variable = files.readText("internal/data/log_xs.bdc");
    const auto packed = files.readBytes("internal/data/lumo.app");
    if (!variable || !packed) {
        engine::log(kTag, "the resource archive or its password file is missing");
        return;
    }
    const auto archive = assetformat::removeMarker(*packed, semba::settings::kArchiveMarker);
    const std::string zipPath = files.writablePath() + "dat.zip";
    if (!files.writeBytes(zipPath, archive)) return;
    workerRunning = true;
    std::string password = std::string(semba::settings::kArchivePasswordFixed) + *variable;
    std::thread([zipPath, password = std::move(password)] {
        const bool ok = unpack(zipPath, true, password, {});
        workerRunning = false;
        if (ok) unzDone = true;
    }).detach();
}
