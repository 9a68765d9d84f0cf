/*
 * Takes its values from the build's constants on first use; reset overwrites the shared object in
 * place, so references stay valid.
 */
#include "app/app_settings.h"

#include "config/settings.h"

namespace {
AppSettings fromBuild() {
    namespace s = semba::settings;
    return {std::string(s::kAppVersion), std::string(s::kContentServerUrl), std::string(s::kContentServerKey)};
}
}  // namespace

AppSettings& AppSettings::get() {
    static AppSettings settings = fromBuild();
    return settings;
}

void AppSettings::reset() { get() = fromBuild(); }
