#include "host/host_settings.h"

#include "config/settings.h"

DesktopHostSettings desktopHostSettings(const std::string& language) {
    namespace settings = semba::settings;
    DesktopHostSettings s;
    s.packageName = std::string(settings::kPackageName);
    s.ratePageUrl = std::string(settings::kStorePageUrl) + "/app/" + s.packageName;
    s.language = language;
    return s;
}
