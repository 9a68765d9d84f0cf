// Shared machinery of the web client and the downloader (engine-internal).
//
// runGet() performs one HTTP(S) GET with libcurl on the calling worker thread: TLS verified, connect
// and total time-outs always set, no signals, http/https only (redirects included unless switched
// off), the body capped
// (a larger answer is aborted), and cancellable within about 50 ms. TransferThreads owns the worker
// threads of one client: destroying it cancels and joins them, and callbacks posted through it to the
// main-thread queue are dropped once the owner is gone.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine::http {

struct TransferOptions {
    std::chrono::milliseconds connectTimeout{10000};
    std::chrono::milliseconds totalTimeout{30000};
    size_t maxBodyBytes = 4u << 20;
    // Off: a redirect answer is returned as it is (the request's query is never sent on elsewhere).
    bool followRedirects = true;
};

struct TransferResult {
    bool completed = false;  // a whole HTTP answer arrived (any status)
    long status = 0;         // HTTP status, 0 when there was no answer
    std::string body;
    std::string error;  // why it did not complete, "" when it did
    bool cancelled = false;
};

// Call once on the main thread before any transfer thread starts (repeated calls are free).
void initOnce();
// With the network switched off (a host that plays a device without a connection), every transfer
// fails at once with the error "no network connection", as it would on a device that is offline.
// Any thread.
void setNetworkAvailable(bool available);
bool networkAvailable();
TransferResult runGet(const std::string& url, const TransferOptions& options, const std::atomic<bool>& cancel);

class TransferThreads {
public:
    TransferThreads();
    ~TransferThreads();
    TransferThreads(const TransferThreads&) = delete;
    TransferThreads& operator=(const TransferThreads&) = delete;

    // Runs work on a new worker thread; work should give up soon after cancelled() turns true.
    void start(std::function<void()> work);
    // Queues task for the main thread; it runs only if this owner still exists then.
    void postToMain(std::function<void()> task);
    const std::atomic<bool>& cancelled() const { return cancelled_; }
    size_t running() const;

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // read and written on the main thread
    std::atomic<bool> cancelled_{false};
    mutable std::mutex mutex_;
    std::vector<Worker> workers_;
};

}  // namespace engine::http
