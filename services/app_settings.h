// The settings the app reads at run time that come from the build: the application's version, the
// maker's servers (the content server with its access key, the cross-promotion server, the feedback
// endpoint, the servers of the more-apps and store pages), the maker's domain name and the link target
// that closes an in-app page.
//
// AppSettings::get() starts from config/settings.json (through the generated header); tests and the
// host may change a value, for example to point the servers at a loopback server, and
// AppSettings::reset() brings the build's values back. Main thread.
#pragma once

#include <string>

struct AppSettings {
    std::string appVersion;
    // Server base addresses: no trailing "/"; paths start with "/".
    std::string contentServerUrl;
    std::string contentServerKey;
    std::string crossPromoServerUrl;
    std::string feedbackServerUrl;
    std::string moreAppsServerUrl;
    std::string storeServerUrl;
    // The maker's host name, with a port when the servers name one ("127.0.0.1:8080").
    std::string makerDomain;
    std::string pageExitMarker;

    static AppSettings& get();
    static void reset();
    // Points every server at one base address ("http://127.0.0.1:8080"; a trailing "/" is dropped) and
    // takes the maker's domain from its host. Only http and https addresses with a host and no query
    // are taken; otherwise nothing changes and the answer is false.
    [[nodiscard]] bool useServers(const std::string& base);
    // Whether `url` is a page of the maker, which may be shown inside the app: an http or https address
    // whose parsed host is the maker's domain or one of its subdomains, on the maker's port when the
    // domain names one. Tricks of the text (the domain in the path, the query or a user name) do not count.
    bool isMakerPage(const std::string& url) const;
};
