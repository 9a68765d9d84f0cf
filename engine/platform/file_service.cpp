/*
 * Resolves names against an ordered list of directories, reads whole files or streams them in
 * pieces, and replaces files through a temporary sibling and a rename. Lookups meet in fullPath:
 * readBytes, readStream and contentSize resolve a name there first and then open the path it
 * answers, while the writing calls take their path as given. The writable directory is worked out
 * and created on first request under a mutex; the search paths have no lock, so they must be
 * settled before other threads read. install() carries both settings over to the new service.
 */
#include "engine/platform/file_service.h"

#include "engine/platform/app_identity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/base/log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
// Holds a plain service from the first call on; install() ignores null, so get() can dereference
// this without a check.
std::unique_ptr<FileService>& installed() {
    static std::unique_ptr<FileService> service = std::make_unique<FileService>();
    return service;
}
// An empty path stays empty, so as a search path it means the working directory; "assets" becomes
// "assets/".
std::string withSlash(std::string p) {
    if (!p.empty() && p.back() != '/') p += '/';
    return p;
}
// Writes all bytes to fd, retrying short writes and interruptions.
bool writeAll(int fd, std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes counts as failure, since retrying it could loop forever.
        if (n <= 0) return false;
        // After a short write the next one starts behind it: 60 of 100 bytes taken leaves 40 from
        // offset 60.
        done += static_cast<size_t>(n);
    }
    return true;
}
// Makes a rename durable by flushing the directory that holds it.
void syncDirectory(const fs::path& dir) {
    // A bare file name has an empty parent path, which stands for the working directory.
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
}  // namespace

FileService& FileService::get() { return *installed(); }

// The old service is destroyed here, so references from an earlier get() must not be used
// afterwards.
void FileService::install(std::unique_ptr<FileService> service) {
    if (!service) return;
    auto& current = installed();
    if (current) {
        service->searchPaths_ = current->searchPaths_;
        // Passing the path through the setter clears the ready flag, so the new service creates
        // the directory itself when first asked; an empty path still means the default.
        service->setWritablePath(current->writablePath_);
    }
    current = std::move(service);
}

void FileService::setSearchPaths(std::vector<std::string> paths) {
    searchPaths_.clear();
    for (auto& p : paths) searchPaths_.push_back(withSlash(std::move(p)));
}

void FileService::addSearchPath(const std::string& path, bool front) {
    std::string p = withSlash(path);
    if (front)
        searchPaths_.insert(searchPaths_.begin(), p);
    else
        searchPaths_.push_back(p);
}

std::string FileService::defaultWritablePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    // A relative XDG_DATA_HOME is ignored, as the result would depend on the working directory.
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        // With HOME=/home/me and the name Demo this leads to /home/me/.local/share/Demo/; without
        // HOME the base lies under /tmp.
        base = std::string(home && home[0] ? home : "/tmp") + "/.local/share";
    }
    return withSlash(base) + appIdentity().name + "/";
}

const std::string& FileService::writablePath() const {
    // This const getter fills in mutable members on its first call, and loader threads may make
    // that call at the same time.
    std::lock_guard lock(writableMutex_);
    if (!writableReady_) {
        // Set before the attempt, so a directory that cannot be created is logged once and not
        // tried again until setWritablePath.
        writableReady_ = true;
        if (writablePath_.empty()) writablePath_ = defaultWritablePath();
        std::error_code ec;
        fs::create_directories(writablePath_, ec);
        if (!fs::is_directory(writablePath_, ec))
            log("FileService", "cannot create the writable directory %s", writablePath_.c_str());
    }
    return writablePath_;
}

void FileService::setWritablePath(const std::string& path) {
    std::lock_guard lock(writableMutex_);
    writablePath_ = withSlash(path);
    writableReady_ = false;
}

// With the search paths "dlc/" and "base/", "a.png" is tried as dlc/a.png, then base/a.png.
// Directories do not match, and a path that cannot be examined counts as no match because errors
// go to ec.
std::string FileService::fullPath(const std::string& name) const {
    if (name.empty()) return {};
    std::error_code ec;
    if (name.front() == '/' || searchPaths_.empty()) return fs::is_regular_file(name, ec) ? name : std::string();
    for (const auto& dir : searchPaths_) {
        std::string candidate = dir + name;
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    return {};
}

bool FileService::exists(const std::string& name) const { return !fullPath(name).empty(); }

std::optional<std::vector<uint8_t>> FileService::readRaw(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size < 0) return std::nullopt;
    // Loaders hand sizes on as int (SDL, OpenSSL); nothing the app reads is anywhere near this big.
    if (size > kMaxReadBytes) {
        log("FileService", "refusing to read %s: %lld bytes is more than any file the app reads", path.c_str(),
            static_cast<long long>(size));
        return std::nullopt;
    }
    in.seekg(0);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // An empty file gives an empty vector, not nullopt; a read that ends early gives nullopt
    // rather than a partly filled buffer.
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
    return bytes;
}

std::optional<std::vector<uint8_t>> FileService::readBytes(const std::string& name) {
    std::string path = fullPath(name);
    if (path.empty()) return std::nullopt;
    return readRaw(path);
}

// Goes through the virtual readBytes, so a subclass that replaces just that one changes the text
// read here too.
std::optional<std::string> FileService::readText(const std::string& name) {
    auto bytes = readBytes(name);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

// The type and size are taken from the open descriptor, so they describe the very file that is
// read later, even if the path is replaced meanwhile.
FileService::OpenFile::OpenFile(const std::string& fullPath) : path_(fullPath) {
    fd_ = ::open(fullPath.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd_);
        // Marks the object as not open, which also keeps the destructor from closing the
        // descriptor twice.
        fd_ = -1;
    }
    if (fd_ >= 0) size_ = static_cast<uint64_t>(st.st_size);
}

FileService::OpenFile::~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::vector<uint8_t> FileService::OpenFile::tail(size_t n) const {
    // Clamping keeps the offset below from going under zero: of a 10-byte file, 4 bytes start at
    // offset 6 and a request for 20 starts at 0.
    n = static_cast<size_t>(std::min<uint64_t>(n, size_));
    std::vector<uint8_t> out(n);
    const ssize_t got = ::pread(fd_, out.data(), n, static_cast<off_t>(size_ - n));
    if (got != static_cast<ssize_t>(n)) out.clear();
    return out;
}

// A length of 600 KiB arrives as 256, 256 and 88 KiB when no read falls short. pread takes its own
// offset, so tail() and stream() do not disturb each other.
bool FileService::OpenFile::stream(uint64_t length, const ByteSink& sink) const {
    std::vector<uint8_t> piece(static_cast<size_t>(std::min<uint64_t>(length, kStreamPieceBytes)));
    for (uint64_t at = 0; at < length;) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(length - at, piece.size()));
        const ssize_t got = ::pread(fd_, piece.data(), want, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) continue;
        // End of file before length means the file shrank after it was opened; errno says nothing
        // then, hence the separate text.
        if (got <= 0) {
            log("FileService", "cannot read %s: %s", path_.c_str(), got < 0 ? std::strerror(errno) : "it got shorter");
            return false;
        }
        if (!sink({piece.data(), static_cast<size_t>(got)})) return false;
        at += static_cast<uint64_t>(got);
    }
    return true;
}

bool FileService::readStream(const std::string& name, const ByteSink& sink) {
    const std::string path = fullPath(name);
    if (path.empty()) return false;
    const OpenFile file(path);
    return file.isOpen() && file.stream(file.size(), sink);
}

std::optional<uint64_t> FileService::contentSize(const std::string& name) {
    const std::string path = fullPath(name);
    if (path.empty()) return std::nullopt;
    const OpenFile file(path);
    if (!file.isOpen()) return std::nullopt;
    return file.size();
}

// Whether a whole-file write may put a regular file at path: nothing there yet, or a regular file. A
// device node, a FIFO, a directory or a symbolic link (even one to a regular file) is never replaced.
bool FileService::mayReplace(const std::string& path) {
    struct stat st {};
    // Only a missing entry counts as free; a path that cannot be examined for another reason is
    // refused.
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    return S_ISREG(st.st_mode);
}

bool FileService::writeBytes(const std::string& path, std::span<const uint8_t> bytes) {
    if (!mayReplace(path)) {
        log("FileService", "cannot write %s: something other than a regular file is there", path.c_str());
        return false;
    }
    // Being in the target's directory keeps the rename within one file system, and mkstemp's
    // unique name keeps two writers apart.
    std::string tmp = path + ".tmp-XXXXXX";
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        log("FileService", "cannot write %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    ::fchmod(fd, 0644);  // mkstemp makes the file private; saved files are ordinary ones
    // The bytes are flushed before the rename; otherwise a crash could leave the final name
    // pointing at incomplete content.
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    // Kept now because close, unlink and the log call may overwrite errno.
    int savedErrno = errno;
    // close comes first in the expression so that the descriptor is released even when writing
    // failed.
    ok = (::close(fd) == 0) && ok;
    // Checked again just before the rename: the target may have changed while the bytes were written.
    if (ok && !mayReplace(path)) {
        // mayReplace leaves no fitting errno for this refusal, so one is chosen for the log line.
        savedErrno = EEXIST;
        ok = false;
    } else if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
        savedErrno = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        log("FileService", "writing %s failed: %s", path.c_str(), std::strerror(savedErrno));
        return false;
    }
    syncDirectory(fs::path(path).parent_path());
    return true;
}

bool FileService::writeText(const std::string& path, std::string_view text) {
    return writeBytes(path, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

bool FileService::appendText(const std::string& path, std::string_view text) {
    // Non-blocking, so a FIFO without a reader is refused instead of hanging the caller.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        log("FileService", "cannot append to %s: %s", path.c_str(),
            fd < 0 ? std::strerror(errno) : "something other than a regular file is there");
        if (fd >= 0) ::close(fd);
        return false;
    }
    // Appending goes straight to the file, so a failure halfway leaves the part already written.
    bool ok = writeAll(fd, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    const int savedErrno = errno;
    ok = (::close(fd) == 0) && ok;
    if (!ok) log("FileService", "appending to %s failed: %s", path.c_str(), std::strerror(savedErrno));
    return ok;
}

bool FileService::createDirectories(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // The final state decides, so a directory that was already there also answers true.
    if (fs::is_directory(path, ec)) return true;
    log("FileService", "cannot create the directory %s", path.c_str());
    return false;
}

bool FileService::removeFile(const std::string& path) {
    std::error_code ec;
    // fs::remove would also delete an empty directory, so directories are turned away first.
    if (fs::is_directory(path, ec)) return false;
    return fs::remove(path, ec);
}

}  // namespace engine
