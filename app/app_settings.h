// The settings the app reads at run time that come from the build: the application's version and the
// maker's content server (address and access key).
//
// AppSettings::get() starts from config/settings.json (through the generated header); tests and the
// host may change a value, for example to point the content server at a loopback server, and
// AppSettings::reset() brings the build's values back. Main thread.
#pragma once

#include <string>

struct AppSettings {
    std::string appVersion;
    std::string contentServerUrl;  // no trailing "/"; report paths start with "/"
    std::string contentServerKey;

    static AppSettings& get();
    static void reset();
};
