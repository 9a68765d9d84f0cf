// The desktop host's command line.
#pragma once

#include <optional>
#include <string>

#include "engine/base/math.h"

struct CommandLine {
    bool headless = false;
    std::string script;      // headless: steps and checks to run
    double seconds = 5;      // headless without a script: how long to run
    std::string dataDir;     // writable directory; empty = the XDG data directory
    std::string assetDir;    // where the asset tree is; empty = next to the program
    std::string language;    // device language the host reports ("id", "en"); empty = the locale
    bool offline = false;    // the host reports no network connection
    engine::Size size{1280, 720};
    bool sizeGiven = false;
    std::string screenshot;  // headless: the last frame as PNG
    std::string screen;      // start on this screen instead of the splash screen ("song")
    std::string record;      // render the song screen with its sound to this video file (headless)
    bool secondsGiven = false;
};

// Parses argv; on --help or an error prints to stdout/stderr and answers the exit code to leave with.
std::optional<int> parseCommandLine(int argc, char** argv, CommandLine& out);
