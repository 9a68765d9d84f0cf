// The host bridge: services the device's host application offers to the app.
//
// The app calls the installed HostBridge synchronously on the main thread. The desktop host installs
// one that answers from this machine; tests and headless runs install a RecordingHostBridge that keeps
// every call and answers with settable values. Until something is installed, a recording bridge with
// its defaults answers. Notifications from the host (pause, resume, picture copied or not) go the other
// way, through CreativeWrapperListener; the copy's answer reaches whoever asked for the copy through
// copyPicture and copyAnswered (answers come in the order the copies were asked for).
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class WebViewBackend;
}

class HostBridge {
public:
    virtual ~HostBridge() = default;

    static HostBridge& get();
    static void install(std::unique_ptr<HostBridge> bridge);

    virtual void showRate() = 0;
    // Copies `sourcePath` into the shared picture storage as `fileName`, then notifies the app.
    virtual void copyFileToSD(const std::string& sourcePath, const std::string& fileName) = 0;
    // The host's answer to a copy: whether the picture is in the picture storage, and the host's text
    // (where it went, or why it is not there).
    using CopyAnswer = std::function<void(bool copied, const std::string& text)>;
    // copyFileToSD whose answer goes to `answer`.
    void copyPicture(const std::string& sourcePath, const std::string& fileName, CopyAnswer answer);
    // The host's notification of a finished copy: hands it to the oldest copy still waiting, if any.
    void copyAnswered(bool copied, const std::string& text);
    virtual std::string getPackageName() = 0;
    virtual std::string getDeviceModel() = 0;
    virtual std::string getDeviceOSVersion() = 0;
    virtual bool hasInternetAccess() = 0;
    virtual int getDeviceCapabilityCode() = 0;
    virtual bool isEqualLanguageCode(const std::string& code) = 0;
    // The device's local date, "YYYY-MM-DD" (by default the machine's clock in its time zone).
    virtual std::string localDate();
    // Length of a sound file in seconds (negative when unknown).
    virtual float getSoundDuration(const std::string& path) = 0;
    // Analytics: parameters added before an event belong to it.
    virtual void addParameter(const std::string& key, const std::string& value) = 0;
    virtual void addParameter(const std::string& key, int value) = 0;
    virtual void logEvent(const std::string& name) = 0;
    // The browser behind an in-app web page (engine/ui/web_view.h); a null one unless the host has its
    // own.
    virtual std::unique_ptr<engine::WebViewBackend> createWebView();

private:
    std::deque<CopyAnswer> copyWaiters_;
};

// Keeps every call as a line ("showRate", "copyFileToSD a b", "logEvent v4_x", ...).
class RecordingHostBridge : public HostBridge {
public:
    std::vector<std::string> calls;
    // How a copy is answered on the next frame, as a host does: copied, not copied, or not at all (a
    // host that reports no failures).
    std::optional<bool> copyAnswer = true;
    std::string packageName = "com.example.app";
    std::string deviceModel = "test-device";
    std::string osVersion = "test-os";
    bool internet = false;
    int capabilityCode = 0;
    std::string deviceLanguage = "EN";
    std::string date;  // the local date it reports; empty: the machine's

    void showRate() override;
    void copyFileToSD(const std::string& sourcePath, const std::string& fileName) override;
    std::string getPackageName() override;
    std::string getDeviceModel() override;
    std::string getDeviceOSVersion() override;
    bool hasInternetAccess() override;
    int getDeviceCapabilityCode() override;
    bool isEqualLanguageCode(const std::string& code) override;
    std::string localDate() override;
    float getSoundDuration(const std::string& path) override;
    void addParameter(const std::string& key, const std::string& value) override;
    void addParameter(const std::string& key, int value) override;
    void logEvent(const std::string& name) override;
};
