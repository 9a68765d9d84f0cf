// The file service: where the engine finds and reads every file it loads.
//
// Every loader (pictures, fonts, sounds, particle files, texts) reads whole files as bytes through
// FileService::get(), never with fopen on an asset path, so a service installed by the product (for
// example one that decrypts) is transparent to all of them. Names are looked up in the search paths in
// order; absolute paths are used as they are. Reads answer std::nullopt when the file is missing or
// unreadable. Main thread, except where a loader documents otherwise.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

class FileService {
public:
    virtual ~FileService() = default;

    // The installed service (a plain one until something else is installed).
    static FileService& get();
    // Replaces the installed service; the new one keeps the search paths and writable path of the old.
    static void install(std::unique_ptr<FileService> service);

    void setSearchPaths(std::vector<std::string> paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }

    // The directory the app may write to, ending in '/'.
    const std::string& writablePath() const { return writablePath_; }
    void setWritablePath(const std::string& path);

    // The path of the first match in the search paths, or "" when there is none.
    std::string fullPath(const std::string& name) const;
    bool exists(const std::string& name) const;

    // The two whole-file reads that a product service may replace.
    virtual std::optional<std::vector<uint8_t>> readBytes(const std::string& name);
    virtual std::optional<std::string> readText(const std::string& name);

    // Writes go to a temporary name in the same directory, are flushed, then renamed into place.
    [[nodiscard]] bool writeBytes(const std::string& path, std::span<const uint8_t> bytes);
    [[nodiscard]] bool writeText(const std::string& path, std::string_view text);
    [[nodiscard]] bool createDirectories(const std::string& path);
    [[nodiscard]] bool removeFile(const std::string& path);

protected:
    // Reads the bytes of an already resolved path.
    std::optional<std::vector<uint8_t>> readRaw(const std::string& fullPath) const;

private:
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
};

}  // namespace engine
