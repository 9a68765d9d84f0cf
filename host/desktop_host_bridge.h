// The host bridge on the desktop: answers the app's host calls from this machine.
//
// Package name and store address come from the build settings; device model and system version from
// the machine; the device language from the locale (LC_ALL, LC_MESSAGES, LANG); the network state from
// the routing table. The rating page opens through the link opener. Captured pictures are copied into
// the user's Pictures folder (XDG user dirs, else ~/Pictures), never over an earlier one, then the copy's
// outcome (copied, or not copied and why) is posted to the main thread as the host's notification; a
// start removes what copies cut short left in that folder. Analytics events are appended as JSON lines to
// "analytics.jsonl" in the writable directory. In-app web pages are shown by WebKitGTK in a helper
// process (host/webkit_web_view.h) in a window, and by a null web view headless. Main thread.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "services/host_bridge.h"

struct DesktopHostSettings {
    std::string packageName;
    std::string ratePageUrl;
    // Where copies go; empty = the XDG Pictures folder.
    std::string picturesDir;
    // Overrides the locale's language, e.g. "en" or "id" (--lang).
    std::string language;
    // Reports no network connection whatever the machine has (--offline).
    bool offline = false;
    // The local date it reports, "YYYY-MM-DD" (--date); empty = the machine's.
    std::string date;
};

class DesktopHostBridge : public HostBridge {
public:
    // Copies under one name before a copy is refused ("name.png", "name-2.png", ...).
    static constexpr int kMaxSameNameCopies = 999;

    explicit DesktopHostBridge(DesktopHostSettings settings) : settings_(std::move(settings)) {}

    void showRate() override;
    void copyFileToSD(const std::string& sourcePath, const std::string& fileName) override;
    std::string getPackageName() override { return settings_.packageName; }
    std::string getDeviceModel() override;
    std::string getDeviceOSVersion() override;
    bool hasInternetAccess() override;
    int getDeviceCapabilityCode() override;
    bool isEqualLanguageCode(const std::string& code) override;
    std::string localDate() override { return settings_.date.empty() ? HostBridge::localDate() : settings_.date; }
    float getSoundDuration(const std::string& path) override;
    void addParameter(const std::string& key, const std::string& value) override;
    void addParameter(const std::string& key, int value) override;
    void logEvent(const std::string& name) override;
    // A WebKitGTK page in the app's window once setWebViewHelper was called; a null web view before.
    std::unique_ptr<engine::WebViewBackend> createWebView() override;
    // The helper program that shows pages (semba-webview) and the X11 window it shows them in.
    void setWebViewHelper(std::string helperPath, unsigned long parentWindow);

    // The locale's language and region, lower case ("id", "" / "zh", "hk").
    static std::pair<std::string, std::string> localeLanguage();
    // Whether a host language code ("IN", "EN", "ZH_rHK") names the given language and region.
    static bool codeMatches(const std::string& code, const std::string& language, const std::string& region);
    std::string picturesDir() const;
    // Whether a file name is a temporary file that a picture copy writes and renames when it is done.
    static bool isLeftoverCopy(const std::string& fileName);
    // Removes such files (regular files only) from the Pictures folder, left there by a copy cut short
    // (the app killed mid-write); nothing else in the folder is touched. Answers how many went.
    int removeLeftoverCopies() const;

private:
    DesktopHostSettings settings_;
    std::vector<std::pair<std::string, std::string>> pending_;  // analytics parameters, JSON-encoded values
    std::string webViewHelper_;
    unsigned long webViewParent_ = 0;
};
