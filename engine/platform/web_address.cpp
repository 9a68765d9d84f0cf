/*
 * Splits a URL with libcurl, then accepts or refuses it part by part. parse() screens the raw text
 * before libcurl sees it and puts scheme and host in lower case before checking them, so
 * isOnDomain() can compare plain bytes.
 */
#include "engine/platform/web_address.h"

#include <curl/curl.h>

#include <memory>

namespace engine {

namespace {
struct UrlDeleter {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

// Copies one part out of the handle and frees libcurl's own string; a part the address lacks comes
// back as nullopt.
std::optional<std::string> part(CURLU* u, CURLUPart which, unsigned flags = 0) {
    char* text = nullptr;
    if (curl_url_get(u, which, &text, flags) != CURLUE_OK || !text) return std::nullopt;
    std::string value(text);
    curl_free(text);
    return value;
}

bool plainHost(const std::string& host) {
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        for (size_t i = 1; i + 1 < host.size(); ++i) {
            char c = host[i];
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == ':' || c == '.')) return false;
        }
        return true;
    }
    if (host.empty()) return false;
    // Starting as if after a dot makes a leading dot count as an empty label, so ".a" fails just
    // as "a..b" does.
    char previous = '.';
    for (char c : host) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.')) return false;
        if (c == '.' && previous == '.') return false;  // an empty label
        previous = c;
    }
    return previous != '.';
}
}  // namespace

std::optional<WebAddress> WebAddress::parse(std::string_view url) {
    // A zero byte is refused here too, which keeps c_str() below from cutting the text short.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f || c == '\\') return std::nullopt;
    std::unique_ptr<CURLU, UrlDeleter> u(curl_url());
    if (!u || curl_url_set(u.get(), CURLUPART_URL, std::string(url).c_str(), 0) != CURLUE_OK) return std::nullopt;
    WebAddress a;
    auto scheme = part(u.get(), CURLUPART_SCHEME);
    if (!scheme) return std::nullopt;
    for (char& c : *scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (*scheme != "http" && *scheme != "https") return std::nullopt;
    if (part(u.get(), CURLUPART_USER) || part(u.get(), CURLUPART_PASSWORD)) return std::nullopt;
    auto host = part(u.get(), CURLUPART_HOST);
    if (!host) return std::nullopt;
    for (char& c : *host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Drops one dot only: "a.b." becomes "a.b", while "a.b.." keeps a dot and plainHost() refuses
    // it.
    if (host->size() > 1 && host->back() == '.') host->pop_back();
    if (!plainHost(*host)) return std::nullopt;
    // With this flag libcurl supplies 443 for https when no port is written; the query without it,
    // below, tells whether one was.
    auto port = part(u.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (!port) return std::nullopt;
    a.scheme = *scheme;
    a.host = *host;
    a.port = std::atoi(port->c_str());
    a.portGiven = part(u.get(), CURLUPART_PORT).has_value();
    return a;
}

bool WebAddress::isOnDomain(std::string_view domain) const {
    if (domain.empty()) return false;
    if (host == domain) return true;
    // The dot before the suffix is required: "x.b.c" is on "b.c", "xb.c" is not. domain must be in
    // lower case, as host is.
    return host.size() > domain.size() && host.compare(host.size() - domain.size(), domain.size(), domain) == 0 &&
           host[host.size() - domain.size() - 1] == '.';
}

}  // namespace engine
