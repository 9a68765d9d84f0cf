/*
 * Exercises the opener in two modes: headless, where accepted addresses are collected in a list,
 * and desktop, where a program is started with the address. Mode, program name and list are static
 * and shared by the tests, so the desktop tests switch headless back on and restore xdg-open
 * before they end.
 */
#include "engine/platform/link_opener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/unit/test_support.h"

namespace {
using engine::LinkOpener;

TEST(LinkOpener, HeadlessRecordsHttpAddressesAndRefusesEverythingElse) {
    LinkOpener::setHeadless(true);
    LinkOpener::clearOpened();
    EXPECT_TRUE(LinkOpener::open("https://example.org/cross/v2/ads_click/3/app/android"));
    EXPECT_TRUE(LinkOpener::open("HTTP://example.org/?a=b c"));
    for (const char* bad : {"file:///etc/passwd", "-n https://x", "javascript:alert(1)", "", "https://x\n--flag"})
        EXPECT_FALSE(LinkOpener::open(bad)) << bad;
    EXPECT_EQ(LinkOpener::opened(), (std::vector<std::string>{"https://example.org/cross/v2/ads_click/3/app/android",
                                                              "HTTP://example.org/?a=b c"}));
}

TEST(LinkOpener, OnTheDesktopTheAddressReachesTheProgramAsOneUninterpretedArgument) {
    testing_support::TempDir dir;
    const std::string script = dir / "fake-open";
    {
        std::ofstream out(script);
        // Line one of the output is the argument count, line two the first argument. The rename at
        // the end means a poll that sees "args" sees it complete.
        out << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > " << (dir / "args.tmp") << " && mv " << (dir / "args.tmp")
            << " " << (dir / "args") << "\n";
    }
    ::chmod(script.c_str(), 0755);
    LinkOpener::setProgram(script);
    LinkOpener::setHeadless(false);
    // A shell reading this text would split it at the space, run touch and expand the two id
    // calls. Passed on untouched, it arrives as one argument.
    const std::string url = "https://example.org/a b;touch " + (dir / "pwned") + "&x=$(id)`id`";
    EXPECT_TRUE(LinkOpener::open(url));
    LinkOpener::setHeadless(true);
    LinkOpener::setProgram("xdg-open");
    EXPECT_TRUE(testing_support::drainUntil([&] { return std::filesystem::exists(dir / "args"); }));
    std::ifstream in(dir / "args");
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
}

TEST(LinkOpener, AMissingProgramIsReportedAsFailure) {
    LinkOpener::setProgram("/nonexistent/opener");
    LinkOpener::setHeadless(false);
    EXPECT_FALSE(LinkOpener::open("https://example.org"));
    LinkOpener::setHeadless(true);
    LinkOpener::setProgram("xdg-open");
}

}  // namespace
