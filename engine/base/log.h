// The engine's printf-style debug log.
//
// Every line carries a tag ("main", "KeyValueStore", ...). Lines go to stderr unless silenced, and can be
// captured in memory so that tests and scripted runs can read what was logged. Any thread may log.
#pragma once

#include <string>
#include <vector>

namespace engine {

struct LogLine {
    std::string tag;
    std::string text;
};

#if defined(__GNUC__)
#define ENGINE_PRINTF(fmt_index, first_arg) __attribute__((format(printf, fmt_index, first_arg)))
#else
#define ENGINE_PRINTF(fmt_index, first_arg)
#endif

void log(const char* tag, const char* format, ...) ENGINE_PRINTF(2, 3);

namespace logging {
// Keeps every line in memory from now on (until stopCapture).
void startCapture();
void stopCapture();
std::vector<LogLine> captured();
void clearCaptured();
// Whether lines are also written to stderr (on by default).
void setEchoToStderr(bool on);
}  // namespace logging

}  // namespace engine
