// Analytics: screen and event names reported to the host's analytics service.
//
// Event names go out with "v4_" in front. logScreen remembers the screen as the current one, adds the
// parameter "item_category" = "screen" and logs the screen name as an event. Main thread.
#pragma once

#include <string>

struct AnalyticsScreen {
    static std::string CURRENT_SCREEN;
};

class LumoAnalytics {
public:
    static void addParameter(const std::string& key, const std::string& value);
    static void addParameter(const std::string& key, int value);
    static void logEvent(const std::string& name);
    static void logScreen(const std::string& name);
};
