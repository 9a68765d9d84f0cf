/*
 * Holds the one installed bridge, pairs picture copies with their answers, and supplies the
 * recording bridge used by default. copyPicture() queues a callback and starts the copy;
 * copyAnswered() later takes the oldest callback and runs it. The pairing rests on order alone, so
 * a host has to answer copies in the order they were asked for.
 */
#include "services/host_bridge.h"

#include <ctime>

#include "engine/audio/audio_player.h"
#include "engine/platform/main_thread_queue.h"
#include "engine/ui/web_view.h"

namespace {
// Created on first use, so a bridge exists even before install() is called.
std::unique_ptr<HostBridge>& installed() {
    static std::unique_ptr<HostBridge> bridge = std::make_unique<RecordingHostBridge>();
    return bridge;
}
}  // namespace

HostBridge& HostBridge::get() { return *installed(); }

void HostBridge::install(std::unique_ptr<HostBridge> bridge) {
    // A null bridge is ignored, so get() can always dereference. Replacing a bridge destroys the
    // old one with its waiting callbacks, and references to it must not be used afterwards.
    if (bridge) installed() = std::move(bridge);
}

void HostBridge::copyPicture(const std::string& sourcePath, const std::string& fileName, CopyAnswer answer) {
    // Queued first: a host may answer before copyFileToSD returns.
    copyWaiters_.push_back(std::move(answer));
    copyFileToSD(sourcePath, fileName);
}

void HostBridge::copyAnswered(bool copied, const std::string& text) {
    // An answer nobody waits for, as after a direct copyFileToSD call, is dropped.
    if (copyWaiters_.empty()) return;
    // The callback leaves the queue before it runs, so it may itself ask for another copy. An
    // empty callback still takes its place in the queue and uses up one answer.
    CopyAnswer answer = std::move(copyWaiters_.front());
    copyWaiters_.pop_front();
    if (answer) answer(copied, text);
}

std::string HostBridge::localDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The date takes 10 characters and a terminator, 11 of the 16 bytes.
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

void RecordingHostBridge::showRate() { calls.push_back("showRate"); }
void RecordingHostBridge::copyFileToSD(const std::string& sourcePath, const std::string& fileName) {
    calls.push_back("copyFileToSD " + sourcePath + " " + fileName);
    // Without a set answer the copy is only recorded, and its callback stays in the queue.
    if (!copyAnswer) return;
    // Posted rather than called, so the answer arrives after the caller has returned. The outcome
    // is captured now; the bridge is looked up when the task runs.
    engine::MainThreadQueue::get().post([copied = *copyAnswer, fileName] {
        HostBridge::get().copyAnswered(copied, copied ? fileName : "the recording host refused the copy");
    });
}
std::string RecordingHostBridge::getPackageName() { return packageName; }
std::string RecordingHostBridge::getDeviceModel() { return deviceModel; }
std::string RecordingHostBridge::getDeviceOSVersion() { return osVersion; }
bool RecordingHostBridge::hasInternetAccess() { return internet; }
int RecordingHostBridge::getDeviceCapabilityCode() { return capabilityCode; }
bool RecordingHostBridge::isEqualLanguageCode(const std::string& code) { return code == deviceLanguage; }
std::string RecordingHostBridge::localDate() { return date.empty() ? HostBridge::localDate() : date; }
float RecordingHostBridge::getSoundDuration(const std::string& path) {
    calls.push_back("getSoundDuration " + path);
    return static_cast<float>(engine::AudioPlayer::get().duration(path));
}
void RecordingHostBridge::addParameter(const std::string& key, const std::string& value) {
    calls.push_back("addParameter " + key + "=" + value);
}
void RecordingHostBridge::addParameter(const std::string& key, int value) {
    calls.push_back("addParameter " + key + "=" + std::to_string(value));
}
void RecordingHostBridge::logEvent(const std::string& name) { calls.push_back("logEvent " + name); }

std::unique_ptr<engine::WebViewBackend> HostBridge::createWebView() {
    return std::make_unique<engine::NullWebViewBackend>();
}
