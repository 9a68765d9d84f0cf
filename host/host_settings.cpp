#include "host/host_settings.h"

DesktopHostSettings desktopHostSettings(const std::string& language) {
    DesktopHostSettings s;
    s.packageName = "com.sembakids.oldmacdonald";
    s.ratePageUrl = "https://store.sembakids.example";
    s.language = language;
    return s;
}
