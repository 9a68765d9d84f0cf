/*
 * Answers the app's host calls from files under /proc, /sys and /etc, environment variables and
 * the stored settings, with a fallback value where a source is missing. Picture copies run to the
 * end within the call, but their outcome is posted to the main thread queue. Analytics parameters
 * collect in a pending list until the next event writes them out as one JSON line and empties it.
 * Web pages need the helper path to be set first; without a working helper the caller gets a null
 * view.
 */
#include "host/desktop_host_bridge.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

#include "app/creative_wrapper_listener.h"
#include "engine/audio/audio_player.h"
#include "engine/base/log.h"
#include "engine/platform/file_service.h"
#include "engine/platform/link_opener.h"
#include "engine/platform/main_thread_queue.h"
#include "engine/ui/web_view.h"
#include "host/webkit_web_view.h"

namespace fs = std::filesystem;

namespace {

std::string lower(std::string s) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // bytes above 127 would be where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// A file that cannot be opened gives an empty string, which getDeviceModel takes as the sign to
// fall back.
std::string firstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The result includes the surrounding quotes, so it can be placed into a JSON line as it is, as a
// key or as a value.
std::string jsonString(const std::string& s) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.String(s.c_str(), static_cast<rapidjson::SizeType>(s.size()));
    return buffer.GetString();
}

}  // namespace

void DesktopHostBridge::showRate() {
    if (!engine::LinkOpener::open(settings_.ratePageUrl)) engine::log("host", "cannot open the rating page");
}

std::string DesktopHostBridge::picturesDir() const {
    if (!settings_.picturesDir.empty()) return settings_.picturesDir;
    const char* home = std::getenv("HOME");
    std::string base = home ? home : "/tmp";
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // The XDG user-dirs file names the Pictures folder, e.g. XDG_PICTURES_DIR="$HOME/Bilder".
    std::ifstream dirs((config && *config ? std::string(config) : base + "/.config") + "/user-dirs.dirs");
    for (std::string line; std::getline(dirs, line);) {
        const std::string key = "XDG_PICTURES_DIR=\"";
        // The size test guarantees a character after the opening quote, which is dropped as the
        // closing one. In XDG_PICTURES_DIR="$HOME/Bilder" the key takes 18 of 31 characters,
        // leaving the 12 of $HOME/Bilder; with HOME=/home/ana that becomes /home/ana/Bilder.
        if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1) continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.rfind("$HOME", 0) == 0) value = base + value.substr(5);
        return value;
    }
    return base + "/Pictures";
}

// Every return path posts one outcome, either the reason for a failure or the path finally
// written, which may differ from the requested name.
void DesktopHostBridge::copyFileToSD(const std::string& sourcePath, const std::string& fileName) {
    // The outcome is told on the main thread's next frame, as a phone's host tells it (the listener logs
    // a failure's reason).
    auto notCopied = [](std::string reason) {
        // The reason is moved into the posted task because that task runs after this call has
        // returned and its locals are gone.
        engine::MainThreadQueue::get().post(
            [reason = std::move(reason)] { CreativeWrapperListener::onCopyFileToSDFailed(reason); });
    };
    // Only the last part of the name is used, so a copy always lands inside the Pictures folder.
    std::string name = fs::path(fileName).filename().string();
    if (name.empty() || name == "." || name == "..") return notCopied("the picture has no file name");
    const std::string dir = picturesDir();
    auto& files = engine::FileService::get();
    std::error_code ec;
    // A link to a folder is accepted, since is_directory follows links. A link leading nowhere
    // exists only for symlink_status and is refused here.
    if (fs::exists(fs::symlink_status(dir, ec)) && !fs::is_directory(dir, ec))
        return notCopied(dir + " is not a folder");
    if (!files.createDirectories(dir)) return notCopied("the Pictures folder " + dir + " cannot be made");
    auto bytes = files.readBytes(sourcePath);
    if (!bytes) return notCopied("the captured picture " + sourcePath + " cannot be read");
    // An earlier picture under the same name is never replaced: the copy takes the next free
    // "name-2.png", "name-3.png", ...
    const fs::path stem = fs::path(name).stem(), extension = fs::path(name).extension();
    // Anything at a name takes it, a link (even one leading nowhere) or a FIFO included.
    auto taken = [](const std::string& path) {
        std::error_code error;
        return fs::exists(fs::symlink_status(path, error));
    };
    std::string target = (fs::path(dir) / name).string();
    // The plain name and the suffixes 2 to 999 make 999 candidates. The loop can also end because
    // n passed the limit, with the last candidate taken, so the name is tested once more
    // afterwards.
    for (int n = 2; taken(target) && n <= kMaxSameNameCopies; ++n)
        target = (fs::path(dir) / (stem.string() + "-" + std::to_string(n) + extension.string())).string();
    if (taken(target)) return notCopied("too many pictures named " + name);
    // The file service's line before this one says why the write failed (read-only, full, ...).
    if (!files.writeBytes(target, *bytes)) return notCopied("writing " + target + " failed");
    engine::MainThreadQueue::get().post([target] { CreativeWrapperListener::onCopyFileToSDSuccess(target); });
}

// Reads the name from its end. For "cat-20240131-120000-2.png.tmp-a1B2c3" the six characters and
// the mark come off first, then the groups 2, 120000 and 20240131, leaving "cat": a match.
// "cat-5.png.tmp-a1B2c3" has only one digit group and is not one.
bool DesktopHostBridge::isLeftoverCopy(const std::string& fileName) {
    // "<name>-<date>-<time>[-<n>].png" (a copy's name) + ".tmp-" + six letters or digits (the file
    // service's temporary name for a write in progress).
    constexpr std::string_view kMark = ".png.tmp-";
    constexpr size_t kUnique = 6;
    std::string_view rest = fileName;
    if (rest.size() < kMark.size() + kUnique) return false;
    const std::string_view unique = rest.substr(rest.size() - kUnique);
    if (!std::all_of(unique.begin(), unique.end(), [](unsigned char c) { return std::isalnum(c); })) return false;
    rest.remove_suffix(kUnique);
    if (!rest.ends_with(kMark)) return false;
    rest.remove_suffix(kMark.size());
    auto digits = [](std::string_view s) {
        return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
    };
    int groups = 0;  // the date, the time and the same-name number, counted from the end
    // Stopping at three groups keeps digits that belong to the picture's own name:
    // "cat-7-20240131-120000-2" leaves "cat-7".
    for (size_t dash; groups < 3 && (dash = rest.rfind('-')) != std::string_view::npos && digits(rest.substr(dash + 1));
         ++groups)
        rest = rest.substr(0, dash);
    return groups >= 2 && !rest.empty();
}

int DesktopHostBridge::removeLeftoverCopies() const {
    const std::string dir = picturesDir();
    std::error_code ec;
    int removed = 0;
    // The error code overloads keep a missing or unreadable folder from throwing; the loop just
    // ends and the count so far is returned.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code error;
        // is_regular_file follows links, so a link to a regular file would pass it; the separate
        // is_symlink test keeps links in place.
        if (!isLeftoverCopy(name) || !it->is_regular_file(error) || it->is_symlink(error)) continue;
        if (engine::FileService::get().removeFile(it->path().string())) {
            engine::log("host", "removed %s, left by a copy that did not finish", name.c_str());
            ++removed;
        }
    }
    return removed;
}

// Without a product name the answer is the processor architecture, such as "x86_64".
std::string DesktopHostBridge::getDeviceModel() {
    std::string model = firstLine("/sys/devices/virtual/dmi/id/product_name");
    if (!model.empty()) return model;
    utsname u{};
    return uname(&u) == 0 ? u.machine : "desktop";
}

std::string DesktopHostBridge::getDeviceOSVersion() {
    std::ifstream in("/etc/os-release");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
        std::string v = line.substr(12);
        // os-release values may be quoted. The length test keeps size() - 2 from wrapping round
        // when the value is a lone quote.
        if (v.size() >= 2 && v.front() == '"') v = v.substr(1, v.size() - 2);
        return v;
    }
    utsname u{};
    return uname(&u) == 0 ? std::string(u.sysname) + " " + u.release : "unknown";
}

bool DesktopHostBridge::hasInternetAccess() {
    if (settings_.offline) return false;
    // A default route in the routing table means the network can reach beyond this machine.
    std::ifstream routes("/proc/net/route");
    std::string line;
    std::getline(routes, line);  // header
    while (std::getline(routes, line)) {
        std::istringstream fields(line);
        std::string iface, destination;
        fields >> iface >> destination;
        if (destination == "00000000" && iface != "lo") return true;
    }
    return false;
}

int DesktopHostBridge::getDeviceCapabilityCode() {
    // 1 = a low-capability machine: a single core.
    return sysconf(_SC_NPROCESSORS_ONLN) < 2 ? 1 : 0;
}

// The first variable that is set and not empty wins. "zh_HK.UTF-8" loses its encoding, then splits
// into "zh" and "hk"; "C" becomes "en" with no region. With none of them set, both parts are
// empty.
std::pair<std::string, std::string> DesktopHostBridge::localeLanguage() {
    std::string locale;
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) {
            locale = v;
            break;
        }
    }
    locale = locale.substr(0, locale.find_first_of(".@"));
    size_t sep = locale.find_first_of("_-");
    std::string language = lower(locale.substr(0, sep));
    std::string region = sep == std::string::npos ? "" : lower(locale.substr(sep + 1));
    if (language == "c" || language == "posix") language = "en";
    return {language, region};
}

// Expects language and region already in lower case; only the code is lowered here. "ZH_rHK"
// splits at "_r" into "zh" and "hk" and needs both to match, while a code without a region matches
// its language in every region.
bool DesktopHostBridge::codeMatches(const std::string& code, const std::string& language, const std::string& region) {
    std::string c = lower(code);
    size_t r = c.find("_r");
    std::string codeLanguage = c.substr(0, r);
    std::string codeRegion = r == std::string::npos ? "" : c.substr(r + 2);
    // Indonesian has two codes: the older "in" and the current "id".
    bool sameLanguage = codeLanguage == language || (codeLanguage == "in" && language == "id");
    return sameLanguage && (codeRegion.empty() || codeRegion == region);
}

bool DesktopHostBridge::isEqualLanguageCode(const std::string& code) {
    auto [language, region] = localeLanguage();
    if (!settings_.language.empty()) {
        language = lower(settings_.language);
        // The locale's region does not belong to the overriding language. With it cleared, codes
        // that carry a region no longer match.
        region.clear();
    }
    return codeMatches(code, language, region);
}

float DesktopHostBridge::getSoundDuration(const std::string& path) {
    return static_cast<float>(engine::AudioPlayer::get().duration(path));
}

// Values are stored already encoded, so logEvent can join text and numbers without knowing their
// types; numbers go in without quotes.
void DesktopHostBridge::addParameter(const std::string& key, const std::string& value) {
    pending_.emplace_back(key, jsonString(value));
}

void DesktopHostBridge::addParameter(const std::string& key, int value) {
    pending_.emplace_back(key, std::to_string(value));
}

// A call after addParameter("level", 3) appends a line such as
// {"event":"play","time":1700000000000,"params":{"level":3}}, with the time in milliseconds since
// 1970.
void DesktopHostBridge::logEvent(const std::string& name) {
    std::string line = "{\"event\":" + jsonString(name) + ",\"time\":" +
                       std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count()) +
                       ",\"params\":{";
    for (size_t i = 0; i < pending_.size(); ++i) {
        if (i > 0) line.push_back(',');
        line.append(jsonString(pending_[i].first)).append(":").append(pending_[i].second);
    }
    line += "}}\n";
    // Cleared before the write and whatever its result, so one event's parameters never leak into
    // the next.
    pending_.clear();
    auto& files = engine::FileService::get();
    (void)files.appendText(files.writablePath() + "analytics.jsonl", line);  // a failure is logged there
}

void DesktopHostBridge::setWebViewHelper(std::string helperPath, unsigned long parentWindow) {
    webViewHelper_ = std::move(helperPath);
    webViewParent_ = parentWindow;
}

std::unique_ptr<engine::WebViewBackend> DesktopHostBridge::createWebView() {
    if (!webViewHelper_.empty() && ::access(webViewHelper_.c_str(), X_OK) == 0) {
        auto view = std::make_unique<WebKitWebView>(webViewHelper_, webViewParent_);
        // A helper that did not start is dropped here and the null view takes its place, so the
        // caller gets an object in each case.
        if (view->started()) return view;
    }
    return std::make_unique<engine::NullWebViewBackend>();
}
