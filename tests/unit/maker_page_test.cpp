// Which addresses count as the maker's pages (shown inside the app): decided on the address as libcurl
// parses it, so the maker's name in the path, the query, a user name or a lookalike host does not count.
#include <gtest/gtest.h>

#include "engine/platform/web_address.h"
#include "services/app_settings.h"

namespace {

struct Case {
    const char* domain;
    const char* url;
    bool inside;
};

TEST(MakerPage, OnlyTheParsedHostOfAnHttpAddressDecides) {
    const Case cases[] = {
        {"sembakids.example", "https://sembakids.example/", true},
        {"sembakids.example", "https://store.sembakids.example/com.x/android?lang=en", true},
        {"sembakids.example", "http://a.b.sembakids.example/x", true},
        {"sembakids.example", "HTTPS://STORE.SembaKids.Example/x", true},
        {"sembakids.example", "https://store.sembakids.example./x", true},
        {"sembakids.example", "https://sembakids.example:8443/x", true},
        // The name elsewhere in the text.
        {"sembakids.example", "https://x.site/?sembakids.example", false},
        {"sembakids.example", "https://x.site/sembakids.example", false},
        {"sembakids.example", "https://x.site/#.sembakids.example", false},
        {"sembakids.example", "https://sembakids.example.evil.site/", false},
        {"sembakids.example", "https://evilsembakids.example/", false},
        // User names and passwords, and backslashes read differently by browsers.
        {"sembakids.example", "http://sembakids.example@evil/", false},
        {"sembakids.example", "http://sembakids.example:pw@evil/", false},
        {"sembakids.example", "http://u@store.sembakids.example/", false},
        {"sembakids.example", "http://evil\\@sembakids.example/", false},
        // International names: only the ASCII (punycode) form is a host, and it must be the maker's.
        {"sembakids.example", "https://xn--smbakids-c2a.example/", false},
        {"sembakids.example", "https://s\xd0\xb5mbakids.example/", false},
        {"sembakids.example", "https://xn--80ak6aa92e.sembakids.example/", true},
        // Other schemes and no host.
        {"sembakids.example", "file:///etc/passwd", false},
        {"sembakids.example", "file://sembakids.example/etc/passwd", false},
        {"sembakids.example", "javascript:alert('sembakids.example')", false},
        {"sembakids.example", "data:text/html,sembakids.example", false},
        {"sembakids.example", "ftp://sembakids.example/", false},
        {"sembakids.example", "http://", false},
        {"sembakids.example", "http://:80/x", false},
        // Extra slashes are skipped, by browsers as by the parser: this is the maker's host.
        {"sembakids.example", "http:///sembakids.example", true},
        {"sembakids.example", "http://.sembakids.example/", false},
        {"sembakids.example", "http://x..sembakids.example/", false},
        {"sembakids.example", "sembakids.example/page", false},
        {"sembakids.example", "", false},
        {"sembakids.example", "https://sembakids.example/a b", false},
        // A maker domain with a port (the servers on this machine): host and port must both match.
        {"127.0.0.1:47020", "http://127.0.0.1:47020/brand/semba?lang=en", true},
        {"127.0.0.1:47020", "http://127.0.0.1:47021/brand/semba", false},
        {"127.0.0.1:47020", "http://127.0.0.1/brand/semba", false},
        {"127.0.0.1:47020", "http://example.invalid/x?127.0.0.1:47020", false},
        {"127.0.0.1:47020", "http://127.0.0.1:47020@example.invalid/", false},
        {"", "https://sembakids.example/", false},
    };
    for (const Case& c : cases) {
        AppSettings settings;
        settings.makerDomain = c.domain;
        EXPECT_EQ(settings.isMakerPage(c.url), c.inside) << c.domain << " / " << c.url;
    }
}

TEST(MakerPage, TheParsedAddressKeepsTheHostAndThePortUsed) {
    auto a = engine::WebAddress::parse("HTTP://Store.SembaKids.Example.:8080/x?y#z");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->scheme, "http");
    EXPECT_EQ(a->host, "store.sembakids.example");
    EXPECT_EQ(a->port, 8080);
    EXPECT_TRUE(a->portGiven);
    auto b = engine::WebAddress::parse("https://[::1]/");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->host, "[::1]");
    EXPECT_EQ(b->port, 443);
    EXPECT_FALSE(b->portGiven);
}

}  // namespace
