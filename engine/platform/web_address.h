// An address of the web taken apart by libcurl's URL parser, for deciding where a page may go.
//
// parse() answers only for an http or https address with a host and no user name or password; the
// host comes back in lower case without a trailing dot, and only when it is plain ASCII (letters,
// digits, "-" and "." with no empty label, punycode for international names) or a bracketed IPv6
// address. Anything else (other schemes, no host, spaces, backslashes, control characters) is no
// address. Thread-safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct WebAddress {
    std::string scheme;  // "http" or "https"
    std::string host;
    int port = 0;            // the port used: the one given, else the scheme's own
    bool portGiven = false;  // the address names its port

    static std::optional<WebAddress> parse(std::string_view url);

    // Whether the host is `domain` itself or one of its subdomains (it ends in "." + domain).
    bool isOnDomain(std::string_view domain) const;
};

}  // namespace engine
