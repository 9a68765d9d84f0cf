/*
 * Keeps one changeable set of build-given settings and decides which web addresses belong to the
 * maker. The set is filled from the generated constants on first use; reset() assigns fresh values
 * into the same object, so references from get() stay valid. useServers() rewrites the addresses
 * and the domain together, and isMakerPage() judges pages by that domain.
 */
#include "services/app_settings.h"

#include "config/settings.h"
#include "engine/platform/web_address.h"

namespace {
AppSettings fromBuild() {
    namespace s = semba::settings;
    AppSettings a;
    a.appVersion = s::kAppVersion;
    a.contentServerUrl = s::kContentServerUrl;
    a.contentServerKey = s::kContentServerKey;
    a.crossPromoServerUrl = s::kCrossPromoServerUrl;
    a.feedbackServerUrl = s::kFeedbackServerUrl;
    a.moreAppsServerUrl = s::kMoreAppsPageUrl;
    a.storeServerUrl = s::kStorePageUrl;
    a.makerDomain = s::kMakerDomain;
    a.pageExitMarker = s::kPageExitMarker;
    return a;
}

bool hostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == ':' || c == '[' || c == ']';
}
}  // namespace

AppSettings& AppSettings::get() {
    static AppSettings settings = fromBuild();
    return settings;
}

void AppSettings::reset() { get() = fromBuild(); }

bool AppSettings::useServers(const std::string& base) {
    std::string url = base;
    while (!url.empty() && url.back() == '/') url.pop_back();
    size_t scheme = url.rfind("http://", 0) == 0 ? 7 : url.rfind("https://", 0) == 0 ? 8 : 0;
    if (scheme == 0) return false;
    size_t hostEnd = url.find('/', scheme);
    std::string host = url.substr(scheme, hostEnd == std::string::npos ? std::string::npos : hostEnd - scheme);
    if (host.empty() || url.find_first_of("?#@ \t\r\n") != std::string::npos) return false;
    for (char c : host)
        if (!hostCharacter(c)) return false;
    contentServerUrl = crossPromoServerUrl = feedbackServerUrl = moreAppsServerUrl = storeServerUrl = url;
    makerDomain = host;
    return true;
}

bool AppSettings::isMakerPage(const std::string& url) const {
    const auto maker = engine::WebAddress::parse("http://" + makerDomain + "/");
    const auto page = engine::WebAddress::parse(url);
    // A domain holding one of these characters would be parsed as more than a host, so it matches
    // no page.
    if (!maker || !page || makerDomain.find_first_of("/?#@") != std::string::npos) return false;
    return page->isOnDomain(maker->host) && (!maker->portGiven || page->port == maker->port);
}
