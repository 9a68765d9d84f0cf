// Shared machinery of the web client and the downloader (engine-internal).
//
// runGet() performs one HTTP(S) GET with libcurl on the calling worker thread: TLS verified, connect
// and total time-outs always set, no signals, http/https only (redirects included unless switched
// off), the body capped
// (a larger answer is aborted), and cancellable within about 50 ms. TransferThreads starts the worker
// threads of one client: destroying it cancels them and returns at once, without waiting for them. A
// worker keeps only its Link (the cancel flag and the way to the main thread), never its owner, and
// ends on its own soon after; what it posts to the main-thread queue is dropped once the owner is
// gone. Workers left running by a destroyed owner are joined at process exit, before the main-thread
// queue and the file service go away.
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
    struct Shared {
        std::atomic<bool> cancelled{false};  // set on the main thread when the owner is destroyed
    };

public:
    // What a worker holds of its owner; valid for as long as the worker runs.
    class Link {
    public:
        const std::atomic<bool>& cancelled() const { return shared_->cancelled; }
        // Queues task for the main thread; it runs only if the owner still exists then.
        void postToMain(std::function<void()> task) const;

    private:
        friend class TransferThreads;
        explicit Link(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
        std::shared_ptr<Shared> shared_;
    };

    TransferThreads();
    ~TransferThreads();
    TransferThreads(const TransferThreads&) = delete;
    TransferThreads& operator=(const TransferThreads&) = delete;

    // Runs work on a new worker thread; work should give up soon after link.cancelled() turns true and
    // must not touch the owner (it may be gone).
    void start(std::function<void(const Link& link)> work);
    size_t running() const;
    // How many workers destroyed owners have handed on to be joined later, since the process began
    // (a destroyed owner waits for none of them). For tests.
    static size_t handedOn();

    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

private:
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    mutable std::mutex mutex_;
    std::vector<Worker> workers_;
};

}  // namespace engine::http
