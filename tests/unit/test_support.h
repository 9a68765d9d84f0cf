// Small helpers shared by the unit tests: a scratch directory, draining the main-thread queue with a
// deadline, and running a piece of code in a child process under a file-size limit (a full disk).
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "engine/platform/main_thread_queue.h"
#include "tests/unit/temp_dir.h"

namespace testing_support {

// Runs the main-thread queue until done() holds or the deadline passes; answers done().
inline bool drainUntil(const std::function<bool()>& done,
                       std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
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

struct ChildRun {
    int status = -1;    // body's result, or -1 if it crashed
    long startKiB = 0;  // the child's resident memory when body started
    long peakKiB = 0;   // its peak resident memory up to the end of body
    long grownKiB() const { return peakKiB - startKiB; }
};
// This process's resident memory now.
inline long residentKiB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
inline constexpr bool kSanitized = __has_feature(address_sanitizer) || __has_feature(thread_sanitizer);
#else
inline constexpr bool kSanitized = false;
#endif

// From now on this process may map at most growthKiB more address space than it has now, so that an
// allocation of what a file claims fails (and must be handled) instead of being made and left untouched.
// The sanitizers reserve their shadow memory up front, so under them it does nothing. Use only inside
// runInChild or runInChildMeasured.
inline void limitAddressSpaceGrowth(long growthKiB) {
    if (kSanitized) return;
    long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
        std::fclose(f);
    }
    const rlim_t bytes = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + rlim_t(growthKiB) * 1024;
    rlimit limit{bytes, RLIM_INFINITY};
    ::setrlimit(RLIMIT_AS, &limit);
}

// Runs body in a forked child and measures how far its resident memory rises while body runs.
inline ChildRun runInChildMeasured(const std::function<int()>& body) {
    int channel[2];
    if (::pipe(channel) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        long sizes[2] = {residentKiB(), 0};
        const int result = body();
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        sizes[1] = usage.ru_maxrss;
        (void)!::write(channel[1], sizes, sizeof sizes);
        std::_Exit(result);
    }
    ::close(channel[1]);
    long sizes[2] = {0, 0};
    const bool reported = ::read(channel[0], sizes, sizeof sizes) == static_cast<ssize_t>(sizeof sizes);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!reported) return {};
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, sizes[0], sizes[1]};
}

// The built asset tree (plain): SEMBA_ASSET_DIR when set (the sanitizer build reads the main build's),
// otherwise this build's own.
inline std::string builtAssetDir() {
    const char* env = std::getenv("SEMBA_ASSET_DIR");
    return env ? env : SEMBA_BUILD_ASSET_DIR;
}

}  // namespace testing_support
