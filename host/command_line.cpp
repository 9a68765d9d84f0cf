#include "host/command_line.h"

#include <CLI/CLI.hpp>

#include <cstdio>

std::optional<int> parseCommandLine(int argc, char** argv, CommandLine& out) {
    CLI::App app{"Old MacDonald: the farm music video and games"};
    std::string size;
    app.add_flag("--headless", out.headless, "run without a window (tests, scripted runs)");
    app.add_option("--script", out.script, "headless: run this script of steps and checks")->check(CLI::ExistingFile);
    app.add_option("--seconds", out.seconds, "headless without a script: seconds to run")->check(CLI::NonNegativeNumber);
    app.add_option("--data-dir", out.dataDir, "writable directory for settings and unpacked files");
    app.add_option("--asset-dir", out.assetDir, "directory holding the asset tree");
    app.add_option("--lang", out.language, "device language the host reports (id or en)")
        ->check(CLI::IsMember({"id", "en", "in"}));
    app.add_flag("--offline", out.offline, "the host reports no network connection (nothing is sent)");
    app.add_option("--size", size, "window or device frame size, WIDTHxHEIGHT");
    app.add_option("--screenshot", out.screenshot, "headless: save the last frame as PNG");
    app.add_option("--screen", out.screen, "start directly on this screen")->check(CLI::IsMember({"song"}));
    app.add_option("--record", out.record,
                   "render the song screen with its sound, headless at 60 frames per second, to this video "
                   "file (ffmpeg; the container follows the extension, e.g. .mp4)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    if (!size.empty()) {
        int w = 0, h = 0;
        char x = 0;
        if (std::sscanf(size.c_str(), "%d%c%d", &w, &x, &h) != 3 || (x != 'x' && x != 'X') || w < 64 || h < 64 ||
            w > 8192 || h > 8192) {
            std::fprintf(stderr, "--size: expected WIDTHxHEIGHT between 64 and 8192, got %s\n", size.c_str());
            return 2;
        }
        out.size = {static_cast<float>(w), static_cast<float>(h)};
        out.sizeGiven = true;
    }
    out.secondsGiven = app.count("--seconds") > 0;
    if (!out.script.empty() || !out.record.empty()) out.headless = true;
    if (!out.record.empty()) out.screen = "song";
    return std::nullopt;
}
