/*
 * Formats a message, then echoes it to stderr, keeps it in a list, or both, as two switches say.
 * One mutex guards the switches and the list. Stopping a capture keeps its lines until they are
 * cleared.
 */
#include "engine/base/log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {
std::mutex gMutex;
bool gCapture = false;
bool gEcho = true;
std::vector<LogLine> gLines;
}  // namespace

void log(const char* tag, const char* format, ...) {
    // Formatted before locking, on the caller's own stack; text beyond 2047 characters is cut off.
    char buffer[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::lock_guard lock(gMutex);
    if (gEcho) std::fprintf(stderr, "[%s] %s\n", tag, buffer);
    if (gCapture) gLines.push_back({tag, buffer});
}

namespace logging {
void startCapture() {
    std::lock_guard lock(gMutex);
    gCapture = true;
}
void stopCapture() {
    std::lock_guard lock(gMutex);
    gCapture = false;
}
std::vector<LogLine> captured() {
    std::lock_guard lock(gMutex);
    return gLines;
}
void clearCaptured() {
    std::lock_guard lock(gMutex);
    gLines.clear();
}
void setEchoToStderr(bool on) {
    std::lock_guard lock(gMutex);
    gEcho = on;
}
}  // namespace logging

}  // namespace engine
