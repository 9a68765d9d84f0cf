// The desktop host's settings from the build (package name, store address).
#pragma once

#include <string>

#include "host/desktop_host_bridge.h"

DesktopHostSettings desktopHostSettings(const std::string& language);
