#include "engine/platform/file_service.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/base/log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
std::unique_ptr<FileService>& installed() {
    static std::unique_ptr<FileService> service = std::make_unique<FileService>();
    return service;
}
std::string withSlash(std::string p) {
    if (!p.empty() && p.back() != '/') p += '/';
    return p;
}
}  // namespace

FileService& FileService::get() { return *installed(); }

void FileService::install(std::unique_ptr<FileService> service) {
    if (!service) return;
    auto& current = installed();
    if (current) {
        service->searchPaths_ = current->searchPaths_;
        service->writablePath_ = current->writablePath_;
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

void FileService::setWritablePath(const std::string& path) { writablePath_ = withSlash(path); }

std::string FileService::fullPath(const std::string& name) const {
    if (name.empty()) return {};
    std::error_code ec;
    if (name.front() == '/') return fs::is_regular_file(name, ec) ? name : std::string();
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
    in.seekg(0);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
    return bytes;
}

std::optional<std::vector<uint8_t>> FileService::readBytes(const std::string& name) {
    std::string path = fullPath(name);
    if (path.empty()) return std::nullopt;
    return readRaw(path);
}

std::optional<std::string> FileService::readText(const std::string& name) {
    auto bytes = readBytes(name);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

bool FileService::writeBytes(const std::string& path, std::span<const uint8_t> bytes) {
    std::string tmp = path + ".tmp";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        log("FileService", "cannot write %s", path.c_str());
        return false;
    }
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = (std::fflush(f) == 0) && ok;
    ok = (std::fclose(f) == 0) && ok;
    std::error_code ec;
    if (ok) fs::rename(tmp, path, ec);
    if (!ok || ec) {
        fs::remove(tmp, ec);
        log("FileService", "writing %s failed", path.c_str());
        return false;
    }
    return true;
}

bool FileService::writeText(const std::string& path, std::string_view text) {
    return writeBytes(path, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

bool FileService::createDirectories(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    return fs::is_directory(path, ec);
}

bool FileService::removeFile(const std::string& path) {
    std::error_code ec;
    return fs::remove(path, ec);
}

}  // namespace engine
