// The desktop host's command line: out-of-range numbers, malformed sizes and unusable directories are
// usage errors (exit status 2, a plain message); good values are taken.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/command_line.h"
#include "host/desktop_motion.h"
#include "test_support.h"

namespace {

// Calls the parser the way main() would, with a program name in front. An empty result means the
// run may go on; a value is the exit status to leave with.
std::optional<int> parse(std::vector<std::string> args, CommandLine& out) {
    // The name goes in before the pointers are taken, because inserting can move the strings that
    // argv points into.
    args.insert(args.begin(), "semba");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return parseCommandLine(static_cast<int>(argv.size()), argv.data(), out);
}

}  // namespace

TEST(CommandLine, BadValuesAreUsageErrors) {
    testing_support::TempDir dir;
    std::ofstream(dir / "afile") << "not a directory";
    const std::vector<std::vector<std::string>> cases = {
        {"--seconds", "-1"},
        {"--seconds", "1e308"},
        {"--seconds", "nan"},
        {"--seconds", "inf"},
        {"--seconds", "ten"},
        {"--size", "800x600junk"},
        {"--size", "800"},
        {"--size", "10x10"},
        {"--size", "800x600x2"},
        {"--size", "4294967360x720"},  // 64 once wrapped around
        {"--size", "99999999999999999999x720"},
        {"--size", "8192x64"},    // wider than the host supports, and far too wide a shape
        {"--size", "3840x1000"},  // a shape wider than 5 : 2
        {"--size", "720x1280"},   // higher than wide
        {"--size", "3841x2160"},
        {"--size", "+800x600"},
        {"--size", "800x 600"},
        {"--script", "/dev/zero"},
        {"--asset-dir", dir.path()},  // exists, holds no asset tree
        {"--data-dir", dir / "afile/sub"},
        {"--date", "2027-13-01"},
        {"--date", "2027-3-14"},
        {"--date", "2027-03-14 10:00"},
        {"--data-dir", "/"},  // not the app's alone (the data folder's own test has the rest)
        {"--dialog", "no_such_dialog"},
        {"--no-such-option"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0] + " " + (args.size() > 1 ? args[1] : ""));
        CommandLine cl;
        testing::internal::CaptureStderr();
        auto code = parse(args, cl);
        std::string err = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(*code, kUsageError);
        EXPECT_NE(err.find(args[0]), std::string::npos) << err;  // the message names the option
    }
}

TEST(CommandLine, GoodValuesAreTaken) {
    testing_support::TempDir dir;
    std::filesystem::create_directories(dir / "assets/gfx");
    std::ofstream(dir / ("assets/" + std::string(kAssetMarker))) << "png";
    CommandLine cl;
    auto code =
        parse({"--headless", "--seconds", "2.5", "--size", "800x600", "--asset-dir", dir / "assets", "--data-dir",
               dir / "new/data", "--fullscreen", "--calm", "--date", "2027-03-14", "--dialog", "results"},
              cl);
    EXPECT_FALSE(code.has_value());
    EXPECT_EQ(cl.seconds, 2.5);
    EXPECT_EQ(cl.size, engine::Size(800, 600));
    EXPECT_TRUE(cl.fullscreen);
    EXPECT_TRUE(cl.calm);
    EXPECT_EQ(cl.date, "2027-03-14");
    EXPECT_EQ(cl.dialog, "results");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "new/data"));  // made now, so the run can keep settings
    for (const char* size : {"64x64", "1280x1024", "2520x1080", "3840x2160", "3840X1536"})
        EXPECT_TRUE(parseWindowSize(size)) << size;

    CommandLine help;
    testing::internal::CaptureStdout();
    code = parse({"--help"}, help);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    EXPECT_NE(out.find("--fullscreen"), std::string::npos);
}

TEST(DesktopMotion, OnlyAPlainFalseFromGsettingsAsksForCalm) {
    const struct {
        const char* answer;
        bool off;
    } cases[] = {
        {"false\n", true},
        {"  false  \n", true},
        {"true\n", false},
        {"", false},                                                // no gsettings, or no answer in time
        {"No such schema \u201corg.gnome.desktop\u201d\n", false},  // no GNOME here
        {"falsehood\n", false},
    };
    for (const auto& c : cases) EXPECT_EQ(animationsOffIn(c.answer), c.off) << c.answer;
}
