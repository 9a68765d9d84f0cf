/*
 * Turns the program's arguments into a CommandLine, leaving the matching, the help text and the
 * checks of single options to CLI11. The check functions follow its validator rule: an empty
 * string accepts the value and any other text is the error shown. parseCommandLine returns nothing
 * when the program should go on, and otherwise the exit code to stop with. Once parsing succeeds
 * it reads the window size and fills in the settings that follow from others, so out is complete
 * only when nothing is returned.
 */
#include "host/command_line.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "host/data_folder.h"
#include "host/script.h"
#include "ui/lumo_gui.h"
#include "ui/screen_table.h"

namespace {

// The longest headless run or recording asked for: a day.
constexpr double kMaxSeconds = 24 * 60 * 60;

// A number of seconds from 0 to a day; "nan", "inf", negative or larger numbers are refused.
std::string checkSeconds(const std::string& text) {
    double value = 0;
    // The finite test is needed because NaN compares false with both limits and would pass them.
    // Both ends are allowed: 0 and 86400 are accepted.
    if (!CLI::detail::lexical_cast(text, value) || !std::isfinite(value) || value < 0 || value > kMaxSeconds)
        return "expected a number of seconds from 0 to " + std::to_string(static_cast<int>(kMaxSeconds)) + ", got " +
               text;
    return {};
}

// An asset tree holds at least the title picture every start shows (plain or encrypted).
std::string checkAssetDir(const std::string& dir) {
    // With an error code the file test reports failure as false instead of throwing, so an
    // unreadable folder gets the same message as an empty one.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::path(dir) / kAssetMarker, ec))
        return dir + " holds no asset tree (" + kAssetMarker + " is missing)";
    return {};
}

// The data folder must be one the app can take as its own, and exist or be made now: a run that cannot
// keep its settings would forget them. The option's value becomes the folder's absolute path.
std::string checkDataDir(std::string& dir) {
    // Either environment variable may be unset, in which case getenv passes a null pointer on.
    const DataFolder folder = chooseDataFolder(dir, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (!folder.error.empty()) return folder.error;
    // CLI11 hands validators the option's text by reference, so this assignment is what reaches
    // out.dataDir. It happens only on success, so an error leaves the text as typed.
    dir = folder.path;
    return {};
}

// A calendar date written YYYY-MM-DD.
std::string checkDate(const std::string& text) {
    int y = 0, m = 0, d = 0, used = 0;
    // %n stores how many characters were read and is not counted in the result, hence 3. Comparing
    // it with the size refuses trailing text, as in 2024-01-05x, and the length of 10 refuses
    // missing zeros: 2024-1-05 has only 9 characters.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &y, &m, &d, &used) != 3 || used != static_cast<int>(text.size()) ||
        text.size() != 10 || m < 1 || m > 12 || d < 1 || d > 31)
        return "expected a date YYYY-MM-DD, got " + text;
    return {};
}

}  // namespace

// Splits at the first x of either case: 1024x768 gives 1024 and 768. In 800x600x2 the second part
// is 600x2, which fails the digit test, so the whole text is refused.
std::optional<engine::Size> parseWindowSize(const std::string& text) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return std::nullopt;
    // Digits only, read without wrap-around: a number too large for an int is refused, not cut.
    const auto number = [](std::string_view digits, int& value) {
        // from_chars would accept a minus sign, so anything but digits is turned away first; an
        // empty side, as in 800x, fails here too.
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return false;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        return error == std::errc() && end == digits.data() + digits.size();
    };
    int w = 0, h = 0;
    const std::string_view all(text);
    if (!number(all.substr(0, x), w) || !number(all.substr(x + 1), h)) return std::nullopt;
    // Square windows pass, but any higher than wide are refused.
    if (w < kMinWindowSide || h < kMinWindowSide || w > kMaxWindowWidth || h > kMaxWindowHeight || h > w ||
        w > kMaxWindowShape * h)
        return std::nullopt;
    return engine::Size{static_cast<float>(w), static_cast<float>(h)};
}

// The options are bound to the fields of out, so parsing writes straight into it and an option not
// given keeps the value the caller had there.
std::optional<int> parseCommandLine(int argc, char** argv, CommandLine& out) {
    CLI::App app{"Old MacDonald: the farm music video and games"};
    // Kept as text and read after parsing, because out.size is an engine::Size built by
    // parseWindowSize.
    std::string size;
    app.add_flag("--headless", out.headless, "run without a window (tests, scripted runs)");
    app.add_option("--script", out.script,
                   "headless: run this script of steps and checks (a regular file of at most 4 MiB)")
        ->check(CLI::Validator(checkScriptFile, "FILE"));
    app.add_option("--seconds", out.seconds, "headless without a script: seconds to run (0 to 86400)")
        ->check(CLI::Validator(checkSeconds, "SECONDS"));
    app.add_option("--data-dir", out.dataDir, "writable directory for settings and unpacked files")
        ->check(CLI::Validator(checkDataDir, "DIR"));
    app.add_option("--asset-dir", out.assetDir, "directory holding the asset tree")
        ->check(CLI::Validator(checkAssetDir, "DIR"));
    app.add_flag("--fullscreen", out.fullscreen, "start in desktop fullscreen (F11 toggles it; remembered)");
    app.add_option("--lang", out.language,
                   "device language the host reports: id or in (Indonesian, its current and older code) or en")
        ->check(CLI::IsMember({"id", "en", "in"}));
    app.add_option("--date", out.date, "the local date the host reports, YYYY-MM-DD (default: the machine's)")
        ->check(CLI::Validator(checkDate, "DATE"));
    app.add_flag("--offline", out.offline, "the host reports no network connection (nothing is sent)");
    app.add_flag("--calm", out.calm,
                 "calm mode (reduced motion) unless a grown-up chose otherwise; in a window it also follows "
                 "the desktop's enable-animations setting");
    // The environment variable is used only when the option is absent from the command line.
    app.add_option("--servers", out.servers,
                   "base address of the maker's servers (content, cross-promotion, feedback, web pages), "
                   "e.g. http://127.0.0.1:8080 for tools/maker-server; overrides the built-in addresses")
        ->envname("SEMBA_SERVERS");
    app.add_option("--size", size, "window or device frame size, WIDTHxHEIGHT");
    app.add_option("--screenshot", out.screenshot, "headless: save the last frame as PNG");
    // The names are fetched as the option is built, so the screens must be in the table before
    // this function is called.
    app.add_option("--screen", out.screen, "start directly on this screen (one of the names listed)")
        ->check(CLI::IsMember(ScreenTable::names()));
    app.add_option("--dialog", out.dialog,
                   "show this dialog over the first screen once it runs, e.g. results (one of the names listed)")
        ->check(CLI::IsMember(LumoGUI::dialogNames()));
    app.add_option("--record", out.record,
                   "render the song screen with its sound, headless at 60 frames per second, to this video "
                   "file (ffmpeg; the container follows the extension, e.g. .mp4)");
    // The option is kept so that its count can tell a seed that was given from a default one of
    // the same value.
    auto* monkey = app.add_option("--monkey", out.monkeySeed,
                                  "headless: send a seeded stream of random input over the whole app (see --events)");
    app.add_option("--events", out.events, "with --monkey: how many events to send (default 5000)")
        ->check(CLI::Range(1, 100000000));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) { return app.exit(e) == 0 ? 0 : kUsageError; }
    if (!size.empty()) {
        const auto parsed = parseWindowSize(size);
        if (!parsed) {
            std::fprintf(stderr,
                         "--size: expected WIDTHxHEIGHT from %dx%d to %dx%d, at most %g times as wide as high and "
                         "not higher than wide, got %s\n",
                         kMinWindowSide, kMinWindowSide, kMaxWindowWidth, kMaxWindowHeight, kMaxWindowShape,
                         size.c_str());
            return kUsageError;
        }
        out.size = *parsed;
        out.sizeGiven = true;
    }
    // Counted, not judged by value, so that an explicit --seconds equal to the default still
    // registers as given.
    out.secondsGiven = app.count("--seconds") > 0;
    out.monkey = monkey->count() > 0;
    // A script or a recording implies a run without a window, whether or not --headless was given.
    if (!out.script.empty() || !out.record.empty()) out.headless = true;
    // Comes after parsing so that a recording shows the song even when --screen named something
    // else.
    if (!out.record.empty()) out.screen = "song";
    return std::nullopt;
}
