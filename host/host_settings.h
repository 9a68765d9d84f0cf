// The desktop host's settings from the build (package name, store address); `servers`, when given,
// replaces the store's address (the rating page is then servers + "/app/" + package).
#pragma once

#include <string>

#include "host/desktop_host_bridge.h"

DesktopHostSettings desktopHostSettings(const std::string& language, const std::string& servers = "");
