#include "engine/platform/link_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/base/log.h"

extern char** environ;

namespace engine {
namespace {
constexpr const char* kTag = "LinkOpener";

struct State {
    std::mutex mutex;
    std::optional<bool> headless;
    std::string program = "xdg-open";
    std::vector<std::string> opened;
};
State& state() {
    static State s;
    return s;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

bool acceptable(std::string_view url) {
    if (url.size() > 8192) return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    return startsWithNoCase(url, "https://") || startsWithNoCase(url, "http://");
}
}  // namespace

bool hasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && value[0]) return true;
    }
    return false;
}

bool LinkOpener::open(std::string_view url) {
    if (!acceptable(url)) {
        log(kTag, "refused to open an address that is not http(s): %.80s", std::string(url).c_str());
        return false;
    }
    auto& s = state();
    std::string program;
    {
        std::lock_guard lock(s.mutex);
        if (s.headless.value_or(!hasDisplay())) {
            s.opened.emplace_back(url);
            return true;
        }
        program = s.program;
    }
    std::string address(url);
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        log(kTag, "cannot start %s: error %d", program.c_str(), rc);
        return false;
    }
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();  // reap it whenever it ends
    return true;
}

void LinkOpener::setHeadless(bool headless) {
    std::lock_guard lock(state().mutex);
    state().headless = headless;
}

bool LinkOpener::headless() {
    std::lock_guard lock(state().mutex);
    return state().headless.value_or(!hasDisplay());
}

void LinkOpener::setProgram(std::string program) {
    std::lock_guard lock(state().mutex);
    state().program = std::move(program);
}

std::vector<std::string> LinkOpener::opened() {
    std::lock_guard lock(state().mutex);
    return state().opened;
}

void LinkOpener::clearOpened() {
    std::lock_guard lock(state().mutex);
    state().opened.clear();
}

}  // namespace engine
