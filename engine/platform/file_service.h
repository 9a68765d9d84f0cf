// The file service: where the engine finds, reads and writes the files it uses.
//
// Every loader (pictures, fonts, sounds, particle files, texts) reads whole files as bytes through
// FileService::get(), never with fopen on an asset path, so a service installed by the product (for
// example one that decrypts) is transparent to all of them: a subclass replaces readBytes/readText and
// keeps everything else. Relative names are looked up in the search paths in order (the writable
// directory may be put first with addSearchPath(writablePath(), true)); absolute paths are used as
// they are; with no search paths a name is taken relative to the working directory. Reads answer
// std::nullopt when the file is missing or unreadable. Writes never leave a partial file under the
// final name: they go to a temporary file in the same directory, are flushed to the disk and renamed
// into place, so a full disk leaves the previous file (or none) behind. A write only ever puts a regular
// file where nothing or a regular file stood: a device node, FIFO, directory or symbolic link at the
// target is refused with a log line (a link is neither followed nor replaced).
//
// Threads: configure (install, search paths, writable path) on the main thread before loading starts;
// reads and writes may then run on loader and network threads as well.
#pragma once

#include <cstdint>
#include <functional>
#include <ios>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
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

    // The directory the app may write to, ending in '/': $XDG_DATA_HOME/NAME/ (or ~/.local/share/NAME/),
    // NAME being the app identity's name, unless overridden; created the first time it is asked for.
    const std::string& writablePath() const;
    void setWritablePath(const std::string& path);
    // The default above, without creating it.
    static std::string defaultWritablePath();

    // The path of the first match in the search paths, or "" when there is none.
    std::string fullPath(const std::string& name) const;
    bool exists(const std::string& name) const;

    // Whole-file reads refuse files larger than this, so no size past 2 GiB reaches an int.
    static constexpr std::streamoff kMaxReadBytes = 0x7fffffff;

    // The two whole-file reads that a product service may replace.
    virtual std::optional<std::vector<uint8_t>> readBytes(const std::string& name);
    virtual std::optional<std::string> readText(const std::string& name);

    // Receives a streamed file's content one piece at a time; answers false to stop the read.
    using ByteSink = std::function<bool(std::span<const uint8_t>)>;
    // The largest piece readStream hands on (a product service may hand on pieces of another size).
    static constexpr size_t kStreamPieceBytes = 256 * 1024;

    // The content readBytes would answer, handed to sink in pieces, in order, without the whole file in
    // memory (for files too big to hold, read on a worker). False when the file is missing, cannot be read
    // (logged), is damaged or sink answered false; the pieces handed on until then stand.
    virtual bool readStream(const std::string& name, const ByteSink& sink);
    // The size of that content, without reading it all where the file says it (a product service's
    // header); nullopt when the file is missing or unreadable.
    virtual std::optional<uint64_t> contentSize(const std::string& name);

    // Whether a whole-file write may replace what stands at path (nothing, or a regular file).
    static bool mayReplace(const std::string& path);
    // Whole-file writes to a path (not looked up in the search paths); false plus a log line on failure.
    [[nodiscard]] bool writeBytes(const std::string& path, std::span<const uint8_t> bytes);
    [[nodiscard]] bool writeText(const std::string& path, std::string_view text);
    // Appends to the end of a file, creating it when missing, under the same rule as the writes (only a
    // regular file, never through a link); false plus a log line on failure. For logs, not for saves.
    [[nodiscard]] bool appendText(const std::string& path, std::string_view text);
    // Creates the directory and its missing parents; true when it exists afterwards.
    [[nodiscard]] bool createDirectories(const std::string& path);
    // Removes one file; true when it existed and is gone.
    [[nodiscard]] bool removeFile(const std::string& path);

protected:
    // Reads the bytes of an already resolved path.
    std::optional<std::vector<uint8_t>> readRaw(const std::string& fullPath) const;

    // An already resolved path opened for a streaming read.
    class OpenFile {
    public:
        explicit OpenFile(const std::string& fullPath);
        ~OpenFile();
        OpenFile(const OpenFile&) = delete;
        OpenFile& operator=(const OpenFile&) = delete;
        bool isOpen() const { return fd_ >= 0; }
        uint64_t size() const { return size_; }
        // The last n bytes (all of them when the file is shorter); empty when they cannot be read.
        std::vector<uint8_t> tail(size_t n) const;
        // Hands bytes [0, length) to sink in pieces of kStreamPieceBytes; false when a read fails (logged)
        // or sink answers false.
        bool stream(uint64_t length, const ByteSink& sink) const;

    private:
        std::string path_;
        int fd_ = -1;
        uint64_t size_ = 0;
    };

private:
    std::vector<std::string> searchPaths_;
    mutable std::string writablePath_;  // empty: the default, fixed when first asked for
    mutable std::mutex writableMutex_;
    mutable bool writableReady_ = false;
};

}  // namespace engine
