// The host bridge on a device: every host call is a static method of the host application's classes,
// called through JNI by class path, method name and signature.
//
// The Java VM is the one that loaded the library (JNI_OnLoad). A call from a thread the VM does not
// know attaches it first. A Java exception in a host method is logged and cleared, and the call
// answers the default value (empty text, false, 0, -1 seconds). Main thread (the engine's).
#pragma once

#include <jni.h>

#include <string>

#include "services/host_bridge.h"

class JniHostBridge : public HostBridge {
public:
    static constexpr const char* kWrapperClass = "com/rezizerodi/wrapper/CreativeWrapper";
    static constexpr const char* kAnalyticsClass = "com/rezizerodi/library/FirebaseWrapper";

    explicit JniHostBridge(JavaVM* vm) : vm_(vm) {}

    void showRate() override;
    void copyFileToSD(const std::string& sourcePath, const std::string& fileName) override;
    std::string getPackageName() override;
    std::string getDeviceModel() override;
    std::string getDeviceOSVersion() override;
    bool hasInternetAccess() override;
    int getDeviceCapabilityCode() override;
    bool isEqualLanguageCode(const std::string& code) override;
    float getSoundDuration(const std::string& path) override;
    void addParameter(const std::string& key, const std::string& value) override;
    void addParameter(const std::string& key, int value) override;
    void logEvent(const std::string& name) override;

    // The phone host's link opener and notice, static methods of the engine's Java class.
    static constexpr const char* kEngineClass = "com/semba/engine/Engine";
    bool openUrl(const std::string& url);
    void showMessage(const std::string& title, const std::string& text);

private:
    struct Call;
    JavaVM* vm_;
};
