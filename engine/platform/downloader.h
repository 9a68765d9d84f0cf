// The downloader: fetches a file from an address to a path, on a worker thread.
//
// createDownloadFileTask() returns at once; the transfer runs on a worker thread (libcurl, TLS
// verified, time-outs and a size cap from Options) and its outcome is posted to the main thread:
// onFileTaskSuccess after the complete file is in place, onTaskError otherwise (an HTTP status of 400
// or more counts as an error). The destination appears only when complete: the body is written to a
// temporary file, flushed and renamed (missing parent directories are created). Destroying the
// downloader returns at once: it cancels its transfers without waiting for their threads, which end on
// their own soon after, write nothing once they see the cancel (a transfer that completed just before
// may still put its whole file in place) and deliver no callback. Set the callbacks on the main thread; they are read
// when a result is delivered.
#pragma once

#include <functional>
#include <string>

#include "engine/platform/http_transfer.h"

namespace engine {

struct DownloadTask {
    std::string url;
    std::string storagePath;
    std::string identifier;
};

class Downloader {
public:
    struct Options {
        std::chrono::milliseconds connectTimeout{10000};
        std::chrono::milliseconds totalTimeout{120000};
        size_t maxBytes = 32u << 20;
    };

    Downloader();
    explicit Downloader(Options options);
    ~Downloader();
    Downloader(const Downloader&) = delete;
    Downloader& operator=(const Downloader&) = delete;

    void createDownloadFileTask(const std::string& url, const std::string& storagePath,
                                const std::string& identifier = {});

    std::function<void(const DownloadTask& task)> onFileTaskSuccess;
    // httpStatus is the answer's status when one began to arrive (404, or 200 for a body over the cap),
    // 0 when none did (no connection, time-out) and when the file could not be written.
    std::function<void(const DownloadTask& task, long httpStatus, const std::string& message)> onTaskError;

private:
    Options options_;
    http::TransferThreads threads_;
};

}  // namespace engine
