/*
 * Runs each GET on a worker thread and hands the answer back to the main thread through the
 * worker's link. The query overload builds the full URL first and then takes the same path. A
 * cancelled transfer ends without log line or callback; a failed one is logged and still reported
 * to the callback.
 */
#include "engine/platform/web_client.h"

#include "engine/base/log.h"

namespace engine {

WebClient::WebClient() : WebClient(Options{}) {}
WebClient::WebClient(Options options) : options_(options) {}
WebClient::~WebClient() = default;

WebClient& WebClient::shared() {
    http::initOnce();
    static WebClient client;
    return client;
}

void WebClient::get(const std::string& url, Callback done) {
    // The worker holds copies and its link only: the client may be destroyed while it runs.
    threads_.start([options = options_, url, done = std::move(done)](const http::TransferThreads::Link& link) mutable {
        http::TransferResult r = http::runGet(url, options, link.cancelled());
        if (r.cancelled) return;
        // The query may carry access keys: only the address without it goes to the log.
        if (!r.completed) log("WebClient", "GET %s failed: %s", url.substr(0, url.find('?')).c_str(), r.error.c_str());
        if (!done) return;
        // Moves body and error out of r, so the log line above has to come first.
        HttpResponse response{r.completed, r.status, std::move(r.body), std::move(r.error)};
        link.postToMain([done = std::move(done), response = std::move(response)] { done(response); });
    });
}

void WebClient::get(const std::string& url, const Query& query, Callback done) {
    get(withQuery(url, query), std::move(done));
}

std::string WebClient::percentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Unsigned keeps c >> 4 within 0 to 15: byte 0xE9 gives indices 14 and 9, hence "%E9".
        auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// Leaves url itself unencoded, and unchanged when the query is empty. "p?a=1" with b = "x y" gives
// "p?a=1&b=x%20y".
std::string WebClient::withQuery(std::string_view url, const Query& query) {
    std::string out(url);
    char separator = out.find('?') == std::string::npos ? '?' : '&';
    for (const auto& [name, value] : query) {
        out += separator;
        out += percentEncode(name);
        out += '=';
        out += percentEncode(value);
        separator = '&';
    }
    return out;
}

}  // namespace engine
