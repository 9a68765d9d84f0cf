// Whole-file reads and writes for the command-line tools (not for the app, which reads through its file
// service). Writes go to a temporary name beside the target and are renamed into place, so a failed or
// interrupted tool never leaves a half-written output that a later build would take as finished.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace assetformat {

std::optional<std::vector<uint8_t>> readFile(const std::string& path);
[[nodiscard]] bool writeFile(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace assetformat
