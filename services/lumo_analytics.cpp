/*
 * Forwards analytics calls to whichever host bridge is installed at that moment and remembers the
 * current screen's name.
 */
#include "services/lumo_analytics.h"

#include "services/host_bridge.h"

std::string AnalyticsScreen::CURRENT_SCREEN = "none_current_screen_recorded";

void LumoAnalytics::addParameter(const std::string& key, const std::string& value) {
    HostBridge::get().addParameter(key, value);
}

void LumoAnalytics::addParameter(const std::string& key, int value) { HostBridge::get().addParameter(key, value); }

void LumoAnalytics::logEvent(const std::string& name) { HostBridge::get().logEvent("v4_" + name); }

void LumoAnalytics::logScreen(const std::string& name) {
    AnalyticsScreen::CURRENT_SCREEN = name;
    // Must precede logEvent, because the bridge assigns parameters to the event that follows them.
    addParameter("item_category", "screen");
    logEvent(name);
}
