/*
 * Builds the desktop bridge's settings from build constants and the arguments; fields not set here
 * keep their defaults.
 */
#include "host/host_settings.h"

#include "config/settings.h"

DesktopHostSettings desktopHostSettings(const std::string& language, const std::string& servers) {
    namespace settings = semba::settings;
    DesktopHostSettings s;
    s.packageName = std::string(settings::kPackageName);
    std::string store = servers.empty() ? std::string(settings::kStorePageUrl) : servers;
    while (!store.empty() && store.back() == '/') store.pop_back();
    s.ratePageUrl = store + "/app/" + s.packageName;
    s.language = language;
    return s;
}
