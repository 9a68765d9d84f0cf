/*
 * Checks an address, then sends it down the first path that applies: the headless recorder, the
 * installed handler, or a new process. The check comes first, so the recorder and the handler
 * receive only addresses that passed it. The recorder and the program name are function-local
 * statics shared process-wide; the name has its own mutex, held just to copy or replace it.
 */
#include "engine/platform/link_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "engine/base/log.h"
#include "engine/platform/headless_recorder.h"

extern char** environ;

namespace engine {
namespace {
constexpr const char* kTag = "LinkOpener";

HeadlessRecorder<std::string, LinkOpener::Handler>& recorder() {
    static HeadlessRecorder<std::string, LinkOpener::Handler> r;
    return r;
}

std::mutex& programMutex() {
    static std::mutex m;
    return m;
}
std::string& programName() {
    static std::string name = "xdg-open";
    return name;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// A length of exactly 8192 bytes still passes. Control bytes such as a newline are refused
// anywhere; the cast keeps bytes from 0x80 up from comparing as negative, so they pass.
bool acceptable(std::string_view url) {
    if (url.size() > 8192) return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    return startsWithNoCase(url, "https://") || startsWithNoCase(url, "http://");
}
}  // namespace

// A variable set to an empty string counts as no display.
bool hasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && value[0]) return true;
    }
    return false;
}

void LinkOpener::setHandler(Handler handler) { recorder().setHandler(std::move(handler)); }

bool LinkOpener::open(std::string_view url) {
    if (!acceptable(url)) {
        log(kTag, "refused to open an address that is not http(s): %.80s", std::string(url).c_str());
        return false;
    }
    if (recorder().recordIfHeadless(std::string(url))) return true;
    if (Handler handler = recorder().handler()) return handler(std::string(url));
    std::string program;
    {
        std::lock_guard lock(programMutex());
        program = programName();
    }
    std::string address(url);
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself, so rc is logged rather than errno.
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        log(kTag, "cannot start %s: error %d", program.c_str(), rc);
        return false;
    }
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();  // reap it whenever it ends
    return true;
}

void LinkOpener::setHeadless(bool headless) { recorder().setHeadless(headless); }
bool LinkOpener::headless() { return recorder().headless(); }
std::vector<std::string> LinkOpener::opened() { return recorder().records(); }
void LinkOpener::clearOpened() { recorder().clear(); }

void LinkOpener::setProgram(std::string program) {
    std::lock_guard lock(programMutex());
    programName() = std::move(program);
}

}  // namespace engine
