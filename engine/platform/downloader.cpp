/*
 * Turns each download request into one worker thread that fetches the whole body into memory and
 * then writes it to disk. The outcome travels back as a task on the main-thread queue, where the
 * matching callback is looked up and run. The worker reaches the downloader only inside those
 * posted tasks, which are dropped once it is destroyed.
 */
#include "engine/platform/downloader.h"

#include <filesystem>

#include "engine/base/log.h"
#include "engine/platform/file_service.h"

namespace engine {

Downloader::Downloader() : Downloader(Options{}) {}
Downloader::Downloader(Options options) : options_(options) {}
Downloader::~Downloader() = default;

void Downloader::createDownloadFileTask(const std::string& url, const std::string& storagePath,
                                        const std::string& identifier) {
    DownloadTask task{url, storagePath, identifier};
    http::TransferOptions transfer{options_.connectTimeout, options_.totalTimeout, options_.maxBytes};
    // The worker holds copies and its link only: the downloader may be destroyed while it runs.
    threads_.start([this, transfer, task = std::move(task)](const http::TransferThreads::Link& link) {
        http::TransferResult r = http::runGet(task.url, transfer, link.cancelled());
        // A cancelled transfer ends silently: no file, no log line and no callback.
        if (r.cancelled || link.cancelled()) return;
        std::string error = r.error;
        long status = r.status;
        if (r.completed && status >= 400) {
            error = "HTTP status " + std::to_string(status);
        } else if (r.completed) {
            std::string dir = std::filesystem::path(task.storagePath).parent_path().string();
            auto& files = FileService::get();
            // A bare name such as "a.bin" has no parent path, so directory creation is skipped.
            if (dir.empty() || files.createDirectories(dir)) {
                auto* bytes = reinterpret_cast<const uint8_t*>(r.body.data());
                if (files.writeBytes(task.storagePath, {bytes, r.body.size()})) {
                    link.postToMain([this, task] {
                        // Calls a copy, so a handler may replace the callback while it runs.
                        if (auto done = onFileTaskSuccess) done(task);
                    });
                    return;
                }
            }
            error = "cannot write " + task.storagePath;
            // The server did answer, with 200 for instance, but zero marks the failure as a local
            // one.
            status = 0;
        }
        log("Downloader", "%s -> %s failed: %s", task.url.c_str(), task.storagePath.c_str(), error.c_str());
        link.postToMain([this, task, status, error] {
            if (auto failed = onTaskError) failed(task, status, error);
        });
    });
}

}  // namespace engine
