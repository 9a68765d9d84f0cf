// Whole-file reads and writes for the command-line tools (not for the app, which reads through its file
// service). Writes go to a temporary name beside the target and are renamed into place, so a failed or
// interrupted tool never leaves a half-written output that a later build would take as finished.
// runProgram starts another program of the pipeline directly with an argument vector (no shell), so no
// text handed to it can become a command or an option.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace assetformat {

std::optional<std::vector<uint8_t>> readFile(const std::string& path);
[[nodiscard]] bool writeFile(const std::string& path, std::span<const uint8_t> bytes);
// Runs args[0] (looked up on PATH) with args and waits; its standard output goes to stdoutPath when one is
// given. The exit status, or -1 when the program could not be started or did not exit normally.
int runProgram(const std::vector<std::string>& args, const std::string& stdoutPath = {});

}  // namespace assetformat
