// The web client: asynchronous HTTP(S) GET requests whose answers arrive on the main thread.
//
// get() returns at once; the request runs on a worker thread (libcurl) and its callback is posted
// through the main-thread queue, which the director drains every frame. TLS certificates are verified;
// the connect and total time-outs and the cap on the body size come from Options (a larger answer is
// aborted and reported as failed). Query names and values are percent-encoded. Destroying the client
// returns at once: it cancels its requests without waiting for their threads and drops callbacks not
// yet delivered. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/platform/http_transfer.h"

namespace engine {

struct HttpResponse {
    bool succeeded = false;  // a complete HTTP answer arrived (any status; check status)
    long status = 0;         // HTTP status code, 0 when no answer began to arrive
    std::string body;
    std::string error;  // why no answer arrived, "" when one did
};

class WebClient {
public:
    using Options = http::TransferOptions;
    using Query = std::vector<std::pair<std::string, std::string>>;
    using Callback = std::function<void(const HttpResponse&)>;

    WebClient();
    explicit WebClient(Options options);
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    // A process-wide client for fire-and-forget reports.
    static WebClient& shared();

    void get(const std::string& url, Callback done = nullptr);
    void get(const std::string& url, const Query& query, Callback done = nullptr);
    // Requests whose worker is still running.
    size_t inFlight() const { return threads_.running(); }

    // RFC 3986: everything except letters, digits and "-._~" becomes %XX.
    static std::string percentEncode(std::string_view text);
    // url followed by "?" (or "&" when it has a query already) and name=value pairs, encoded.
    static std::string withQuery(std::string_view url, const Query& query);

private:
    Options options_;
    http::TransferThreads threads_;
};

}  // namespace engine
