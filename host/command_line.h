// The desktop host's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/base/math.h"

// The exit status of every usage error (a bad option, value or directory).
constexpr int kUsageError = 2;
// A file every asset tree holds; an --asset-dir without it is refused.
constexpr const char* kAssetMarker = "gfx/Title.png";

struct CommandLine {
    bool headless = false;
    bool fullscreen = false;  // --fullscreen: start in desktop fullscreen
    std::string script;       // headless: steps and checks to run
    double seconds = 5;       // headless without a script: how long to run
    std::string dataDir;      // writable directory; empty = the XDG data directory
    std::string assetDir;     // where the asset tree is; empty = next to the program
    std::string language;     // device language the host reports ("id" or "in": Indonesian, "en"); empty = the locale
    bool offline = false;     // the host reports no network connection
    bool calm = false;        // --calm: calm mode unless a grown-up chose otherwise, as when the desktop asks
    std::string date;         // the local date the host reports, YYYY-MM-DD; empty = the machine's
    std::string servers;      // base address of all the maker's servers (--servers or SEMBA_SERVERS); empty = built in
    engine::Size size{1280, 720};
    bool sizeGiven = false;
    std::string screenshot;  // headless: the last frame as PNG
    std::string screen;      // start on this screen instead of the splash screen (a name of the screen table)
    std::string dialog;      // show this dialog over the first screen once it runs (a name of the dialog table)
    std::string record;      // render the song screen with its sound to this video file (headless)
    bool secondsGiven = false;
    bool monkey = false;  // --monkey SEED: a seeded stream of random input over the whole app
    uint32_t monkeySeed = 1;
    int events = 5000;  // how many events the monkey sends
};

// The window (or headless device frame) sizes the desktop host supports: up to 3840 x 2160, from square
// to 5 : 2 (wider ones would make frames of several hundred MB).
constexpr int kMinWindowSide = 64;
constexpr int kMaxWindowWidth = 3840;
constexpr int kMaxWindowHeight = 2160;
constexpr double kMaxWindowShape = 2.5;
// "WIDTHxHEIGHT" within those bounds; nullopt otherwise.
std::optional<engine::Size> parseWindowSize(const std::string& text);

// Parses argv; on --help (0) or a usage error (kUsageError) prints to stdout/stderr and answers the exit
// code to leave with.
std::optional<int> parseCommandLine(int argc, char** argv, CommandLine& out);
