// Small helpers shared by the unit tests: a scratch directory, draining the main-thread queue with a
// deadline, and running a piece of code in a child process under a file-size limit (a full disk).
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "engine/platform/main_thread_queue.h"

namespace testing_support {

class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "semba-test-XXXXXX").string();
        path_ = ::mkdtemp(tmpl.data());
        path_ += '/';
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + name; }

private:
    std::string path_;
};

// Runs the main-thread queue until done() holds or the deadline passes; answers done().
inline bool drainUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
    auto end = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        engine::MainThreadQueue::get().drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// From now on no file of this process may grow beyond maxFileBytes: writes past it fail with EFBIG, as
// on a full disk. Use only inside runInChild.
inline void limitFileSizes(rlim_t maxFileBytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{maxFileBytes, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

// Runs body in a forked child; answers its exit status (body's result), or -1 if it crashed.
inline int runInChild(const std::function<int()>& body) {
    pid_t pid = ::fork();
    if (pid == 0) std::_Exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The built asset tree (plain): SEMBA_ASSET_DIR when set (the sanitizer build reads the main build's),
// otherwise this build's own.
inline std::string builtAssetDir() {
    const char* env = std::getenv("SEMBA_ASSET_DIR");
    return env ? env : SEMBA_BUILD_ASSET_DIR;
}

}  // namespace testing_support
