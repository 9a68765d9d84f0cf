// One exit status for command-line usage errors across the tools: --help prints its text and leaves
// with 0, every parse or validation error prints CLI11's message and leaves with 2.
#pragma once

#include <CLI/CLI.hpp>

namespace assetformat {
constexpr int kUsageError = 2;
}

#define SEMBA_PARSE_COMMAND_LINE(app, argc, argv) \
    try {                                         \
        (app).parse((argc), (argv));              \
    } catch (const CLI::ParseError& e) { return (app).exit(e) == 0 ? 0 : assetformat::kUsageError; }
