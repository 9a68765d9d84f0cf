/*
 * Performs blocking HTTP GETs on worker threads and looks after those threads until they are
 * joined. A transfer is driven in short steps so that it notices its owner's cancel flag, and
 * results reach the main thread through a queued task that checks the same flag. A destroyed owner
 * passes its threads to one process-wide collector, which joins them later or at exit. The queue
 * and the file service must be constructed before that collector registers its exit handler.
 */
#include "engine/platform/http_transfer.h"

#include "engine/platform/app_identity.h"

#include <curl/curl.h>

#include <cstdlib>
#include <mutex>

#include "engine/platform/file_service.h"
#include "engine/platform/main_thread_queue.h"

namespace engine::http {
namespace {
// What the write callback needs from runGet. The flag overCap records why the callback aborted,
// because curl reports only a write error.
struct Sink {
    std::string* body;
    size_t cap;
    const std::atomic<bool>* cancel;
    bool overCap = false;
};

// Accepts a piece whole or aborts the transfer. With a cap of 1000 and 900 bytes held, 100 more
// fit exactly, while 101 set overCap and nothing is appended.
size_t collect(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    size_t n = size * count;
    if (sink->cancel->load()) return CURL_WRITEFUNC_ERROR;
    if (sink->body->size() + n > sink->cap) {
        sink->overCap = true;
        return CURL_WRITEFUNC_ERROR;
    }
    sink->body->append(data, n);
    return n;
}

// Frees a curl handle pair on every path out of runGet.
struct Handles {
    CURL* easy = curl_easy_init();
    CURLM* multi = curl_multi_init();
    ~Handles() {
        // The easy handle has to leave the multi handle before either is cleaned up, also when a
        // cancel ends the transfer halfway.
        if (multi && easy) curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        curl_multi_cleanup(multi);
    }
};
}  // namespace

namespace {
std::atomic<bool> gNetworkAvailable{true};
}  // namespace

// Read once as a transfer starts, so switching the network off does not stop those already under
// way.
void setNetworkAvailable(bool available) { gNetworkAvailable = available; }
bool networkAvailable() { return gNetworkAvailable; }

void initOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    MainThreadQueue::get();  // constructed first, so it outlives every client (static destruction order)
}

TransferResult runGet(const std::string& url, const TransferOptions& options, const std::atomic<bool>& cancel) {
    initOnce();
    TransferResult result;
    if (!networkAvailable()) {
        result.error = "no network connection";
        return result;
    }
    Handles h;
    if (!h.easy || !h.multi) {
        result.error = "out of memory";
        return result;
    }
    char errorText[CURL_ERROR_SIZE] = {};
    Sink sink{&result.body, options.maxBodyBytes, &cancel};
    CURL* e = h.easy;
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    // Without this, curl may use signals for name lookup time-outs, which does not work in a
    // program with several threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeout.count()));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(options.totalTimeout.count()));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, options.followRedirects ? 1L : 0L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");  // the cap applies to the decoded bytes
    // Refuses early when the server announces too large a size. Answers without a length, or that
    // grow when decoded, are caught in collect.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBodyBytes));
    const AppIdentity identity = appIdentity();
    const std::string agent = identity.name + "/" + identity.version;
    curl_easy_setopt(e, CURLOPT_USERAGENT, agent.c_str());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorText);
    curl_multi_add_handle(h.multi, e);

    int running = 1;
    // The poll sleeps for at most 50 ms, which bounds how late a cancel is noticed while the
    // connection is idle.
    while (running) {
        if (cancel.load()) {
            result.cancelled = true;
            result.error = "cancelled";
            return result;
        }
        if (curl_multi_perform(h.multi, &running) != CURLM_OK) break;
        if (running) curl_multi_poll(h.multi, nullptr, 0, 50, nullptr);
    }
    // Starts as a failure, so leaving the loop without a finished message is never taken for
    // success.
    CURLcode code = CURLE_FAILED_INIT;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(h.multi, &left))
        if (msg->msg == CURLMSG_DONE) code = msg->data.result;
    // Read before the outcome is judged, so an answer aborted for its size still carries its
    // status, such as 200.
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &result.status);
    // Success here means the transfer itself worked; a 404 also counts as completed and the caller
    // must look at the status.
    if (code == CURLE_OK) {
        result.completed = true;
        return result;
    }
    // A partial body is never handed out with an error. The cancel test below is needed because a
    // cancel seen in collect ends the loop as a plain write error.
    result.body.clear();
    if (sink.overCap || code == CURLE_FILESIZE_EXCEEDED)
        result.error = "answer larger than " + std::to_string(options.maxBodyBytes) + " bytes";
    else if (cancel.load())
        result.cancelled = true, result.error = "cancelled";
    else
        result.error = errorText[0] ? errorText : curl_easy_strerror(code);
    return result;
}

namespace {
// Joins finished workers now and then, and at process exit every worker of a destroyed owner. It is
// never destroyed, so an owner destroyed late in the exit still finds it (and then joins at once).
class Reaper {
public:
    void adopt(std::vector<TransferThreads::Worker> workers) {
        std::lock_guard lock(mutex_);
        // After the exit join nobody would come back for these threads, and destroying a joinable
        // std::thread terminates the process.
        if (closed_) {
            for (auto& w : workers) w.thread.join();  // cancelled: each ends within about 50 ms
            return;
        }
        joinFinished(workers_);
        handedOn_ += workers.size();
        for (auto& w : workers) workers_.push_back(std::move(w));
    }
    size_t handedOn() {
        std::lock_guard lock(mutex_);
        return handedOn_;
    }
    void joinAll() {
        std::lock_guard lock(mutex_);
        // Set under the same lock that adopt takes, so a late owner either gets its workers into
        // the list before this join or joins them itself.
        closed_ = true;
        for (auto& w : workers_) w.thread.join();
        workers_.clear();
    }
    // Joins and removes the workers that have finished (quick: their threads have returned).
    static void joinFinished(std::vector<TransferThreads::Worker>& workers) {
        std::erase_if(workers, [](TransferThreads::Worker& w) {
            if (!w.done->load()) return false;
            w.thread.join();
            return true;
        });
    }

private:
    std::mutex mutex_;
    bool closed_ = false;
    size_t handedOn_ = 0;
    std::vector<TransferThreads::Worker> workers_;
};

Reaper& reaper() {
    static Reaper* const made = [] {
        // Made first, so they outlive the workers joined at exit (exit runs in reverse order).
        MainThreadQueue::get();
        FileService::get();
        auto* r = new Reaper;
        // By the time this runs the static pointer is set, so the call returns the existing
        // collector.
        std::atexit([] { reaper().joinAll(); });
        return r;
    }();
    return *made;
}
}  // namespace

void TransferThreads::Link::postToMain(std::function<void()> task) const {
    // The flag is tested when the task runs, not when it is queued. The captured pointer keeps the
    // flag alive after the owner is gone.
    MainThreadQueue::get().post([shared = shared_, task = std::move(task)] {
        if (!shared->cancelled) task();
    });
}

TransferThreads::TransferThreads() {
    initOnce();
    reaper();
}

TransferThreads::~TransferThreads() {
    // Raised before the hand-over, so workers start to give up and tasks already queued are
    // dropped.
    shared_->cancelled = true;
    std::vector<Worker> workers;
    {
        std::lock_guard lock(mutex_);
        workers.swap(workers_);
    }
    reaper().adopt(std::move(workers));
}

// Joins finished workers first, so the list does not grow with every transfer. An exception must
// not escape work, since that would terminate the process.
void TransferThreads::start(std::function<void(const Link&)> work) {
    std::lock_guard lock(mutex_);
    Reaper::joinFinished(workers_);
    // Shared by the thread and its Worker entry, because the entry may move to the collector while
    // the thread still runs.
    auto done = std::make_shared<std::atomic<bool>>(false);
    workers_.push_back({std::thread([work = std::move(work), link = Link(shared_), done] {
                            work(link);
                            *done = true;
                        }),
                        done});
}

size_t TransferThreads::handedOn() { return reaper().handedOn(); }

size_t TransferThreads::running() const {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    // Finished workers stay listed until the next start, so they are left out: three entries with
    // one done give 2.
    for (const auto& w : workers_) n += !w.done->load();
    return n;
}

}  // namespace engine::http
