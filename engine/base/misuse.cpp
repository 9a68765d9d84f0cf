/*
 * Formats each report into a fixed buffer, then uses a process-wide set of texts seen so far to
 * decide whether it reaches the log.
 */
#include "engine/base/misuse.h"

#include <atomic>
#include <cassert>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>

#include "engine/base/log.h"

namespace engine {

namespace {
std::atomic<int> gReported{0};
}

int misuseCount() { return gReported.load(); }

void misuse(const char* where, const char* format, ...) {
    // Counted before the duplicate check, so repeats count too.
    ++gReported;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    static std::mutex lock;
    static std::set<std::string> told;
    bool first;
    {
        std::lock_guard<std::mutex> hold(lock);
        // The key is the formatted text, cut at 511 characters, so different arguments make
        // different messages. The lock ends before logging.
        first = told.insert(std::string(where) + ": " + text).second;
    }
    if (first) log("misuse", "%s: %s", where, text);
#ifndef NDEBUG
    std::fprintf(stderr, "misuse: %s: %s\n", where, text);
    assert(!"misuse");
#endif
}

}  // namespace engine
