// The desktop host bridge: language codes against the locale, picture copies and their notification,
// the leftovers of copies cut short, analytics lines.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/file_service.h"
#include "engine/platform/main_thread_queue.h"
#include "engine/platform/message_box.h"
#include "host/desktop_host_bridge.h"
#include "test_support.h"

using namespace engine;

TEST(DesktopHostBridge, LanguageCodesMatchTheLocale) {
    struct Case {
        const char* code;
        const char* language;
        const char* region;
        bool match;
    };
    // "IN" matches both id and in, two codes for Indonesian. A code with a region part needs both
    // halves: ZH_rHK fits zh with hk, ZH_rTW does not. A code without one, such as PT, takes the
    // language with whatever region, here br.
    const Case cases[] = {
        {"IN", "id", "id", true},  {"IN", "in", "", true},       {"EN", "en", "us", true},
        {"EN", "id", "id", false}, {"ZH_rHK", "zh", "hk", true}, {"ZH_rTW", "zh", "hk", false},
        {"PT", "pt", "br", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopHostBridge::codeMatches(c.code, c.language, c.region), c.match) << c.code << " " << c.language;
    // What --lang accepts: both codes of Indonesian, and English.
    for (const char* language : {"id", "in", "en"}) {
        // The language set here stands in for the locale's, so the result does not depend on the
        // machine that runs the test.
        DesktopHostBridge bridge({.language = language});
        const bool english = std::string(language) == "en";
        EXPECT_EQ(bridge.isEqualLanguageCode("IN"), !english) << language;
        EXPECT_EQ(bridge.isEqualLanguageCode("EN"), english) << language;
    }
}

TEST(DesktopHostBridge, CopiesPicturesIntoThePicturesFolderThenNotifies) {
    testing_support::TempDir dir;
    std::ofstream(dir / "_tmpCaptured.png", std::ios::binary) << "png-bytes";
    // The Pictures folder does not exist yet; the first copy has to make it.
    DesktopHostBridge bridge({.picturesDir = dir / "Pictures"});
    MessageBox::setHeadless(true);
    // The list of shown boxes is shared by the whole process. It is emptied once here, and the
    // counts below add up from then on: 1, 2, still 2, then 5.
    MessageBox::clearShown();
    // The "../" must not lead out of the Pictures folder: just the last part of the name is used,
    // so the picture lands in Pictures/coloring-2026-1.png.
    bridge.copyFileToSD(dir / "_tmpCaptured.png", "../coloring-2026-1.png");
    // The notice goes through the main thread's queue, which nothing else runs in this test, so it
    // has to be drained before the shown boxes are read.
    MainThreadQueue::get().drain();
    std::string copy = dir / "Pictures/coloring-2026-1.png";
    std::ifstream in(copy, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str(), "png-bytes");
    auto shown = MessageBox::shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Screenshot Captured");
    EXPECT_EQ(shown[0].text, copy);
    // The same name again keeps the first picture and writes the second beside it.
    std::ofstream(dir / "_tmpCaptured.png", std::ios::binary) << "second";
    bridge.copyFileToSD(dir / "_tmpCaptured.png", "coloring-2026-1.png");
    MainThreadQueue::get().drain();
    // The number goes before the extension: coloring-2026-1.png is taken, so the second picture
    // becomes coloring-2026-1-2.png and stays a .png.
    std::ifstream first(copy, std::ios::binary), second(dir / "Pictures/coloring-2026-1-2.png", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(first), {}), "png-bytes");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(second), {}), "second");
    ASSERT_EQ(MessageBox::shown().size(), 2u);
    EXPECT_EQ(MessageBox::shown()[1].text, dir / "Pictures/coloring-2026-1-2.png");
    // A missing source copies nothing; the host answers that the copy failed, and shows no notice.
    std::vector<std::pair<bool, std::string>> answers;
    // copyPicture is called through the installed bridge here, so a desktop bridge has to be
    // installed first; install takes over its ownership.
    HostBridge::install(std::make_unique<DesktopHostBridge>(DesktopHostSettings{.picturesDir = dir / "Pictures"}));
    HostBridge::get().copyPicture(dir / "missing.png", "x.png",
                                  [&](bool copied, const std::string& text) { answers.emplace_back(copied, text); });
    // The callback writes to answers by reference, so it has to run while that vector is alive and
    // before the bridge is replaced.
    MainThreadQueue::get().drain();
    // Puts a recording bridge in place again, so tests that run later in this process do not reach
    // the desktop one.
    HostBridge::install(std::make_unique<RecordingHostBridge>());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].first);
    EXPECT_EQ(answers[0].second, "the captured picture " + dir / "missing.png" + " cannot be read");
    EXPECT_EQ(MessageBox::shown().size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(dir / "Pictures/x.png"));
    // A name taken by a link (even a dangling one) or a FIFO is left as it is; the copy goes beside it.
    std::ofstream(dir / "elsewhere.txt") << "untouched";
    std::filesystem::create_symlink(dir / "elsewhere.txt", dir / "Pictures/link.png");
    std::filesystem::create_symlink(dir / "nowhere.txt", dir / "Pictures/dangling.png");
    // Opening a FIFO for writing waits until somebody reads it, so a copy that wrote to this name
    // would hang instead of failing.
    ASSERT_EQ(::mkfifo((dir / "Pictures/fifo.png").c_str(), 0600), 0);
    for (const char* name : {"link.png", "dangling.png", "fifo.png"})
        bridge.copyFileToSD(dir / "_tmpCaptured.png", name);
    MainThreadQueue::get().drain();
    // Two notices from before plus one for each of the three names.
    EXPECT_EQ(MessageBox::shown().size(), 5u);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "Pictures/link.png"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "Pictures/dangling.png"));
    // Writing through the dangling link would have created its target.
    EXPECT_FALSE(std::filesystem::exists(dir / "nowhere.txt"));
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "Pictures/fifo.png"));
    for (const char* beside : {"link-2.png", "dangling-2.png", "fifo-2.png"})
        EXPECT_TRUE(std::filesystem::is_regular_file(dir / ("Pictures/" + std::string(beside)))) << beside;
    std::ifstream kept(dir / "elsewhere.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "untouched");
}

// What a copy cut short leaves in the Pictures folder (the file service's temporary file beside a copy's
// dated name) goes at the next start; the folder's other files, and anything not a regular file, stay.
TEST(DesktopHostBridge, AStartRemovesTheTemporaryFilesOfCopiesCutShortAndNothingElse) {
    testing_support::TempDir dir;
    const std::filesystem::path pictures = dir / "Pictures";
    std::filesystem::create_directories(pictures);
    // A leftover's name is a prefix, a date, a time, perhaps a copy number such as -2, then
    // .png.tmp- and exactly six letters or digits.
    const std::vector<std::string> leftovers = {
        "SembaColoring-20260111-011105.png.tmp-Ab12Cd", "SembaSticker-20260111-011105-2.png.tmp-000000",
        "SembaColoring-2026111-1115.png.tmp-xYz789",  // a name from before the fields were padded
    };
    // Each temporary-looking name here breaks one part of that pattern: no date and time, an empty
    // or seven-character ending, no time, no prefix, or another extension. Loosening the pattern
    // would delete one of them.
    const std::vector<std::string> kept = {
        "SembaColoring-20260111-011105.png",       // a finished copy
        "holiday.png.tmp-Ab12Cd",                  // not a copy's name
        "SembaColoring-20260111-011105.png.tmp-",  // not the file service's temporary name
        "SembaColoring-20260111-011105.png.tmp-Ab12Cd7",
        "SembaColoring-20260111.png.tmp-Ab12Cd",
        "-20260111-011105.png.tmp-Ab12Cd",
        "SembaColoring-20260111-011105.jpg.tmp-Ab12Cd",
        "notes.txt",
    };
    for (const auto& name : leftovers) std::ofstream(pictures / name) << "partial";
    for (const auto& name : kept) std::ofstream(pictures / name) << "keep";
    // The names of this folder and the link fit the pattern in full, down to the six characters
    // dirdir and linkto, so just their file type can save them.
    std::filesystem::create_directory(pictures / "SembaColoring-20260101-000000.png.tmp-dirdir");
    std::filesystem::create_symlink(dir / "elsewhere", pictures / "SembaColoring-20260101-000000.png.tmp-linkto");
    // The link's target is made a regular file on purpose. A type check that follows links would
    // take the link for a regular file and remove it.
    std::ofstream(dir / "elsewhere") << "untouched";

    DesktopHostBridge bridge({.picturesDir = pictures});
    // The result counts the files removed: the three leftovers, without the folder and the link.
    EXPECT_EQ(bridge.removeLeftoverCopies(), 3);
    for (const auto& name : leftovers) EXPECT_FALSE(std::filesystem::exists(pictures / name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(std::filesystem::is_regular_file(pictures / name)) << name;
    EXPECT_TRUE(std::filesystem::is_directory(pictures / "SembaColoring-20260101-000000.png.tmp-dirdir"));
    EXPECT_TRUE(std::filesystem::is_symlink(pictures / "SembaColoring-20260101-000000.png.tmp-linkto"));
    EXPECT_TRUE(std::filesystem::exists(dir / "elsewhere"));
    // A folder that is missing is nothing to clean.
    EXPECT_EQ(DesktopHostBridge({.picturesDir = dir / "none"}).removeLeftoverCopies(), 0);
}

TEST(DesktopHostBridge, AnalyticsEventsAreJsonLinesWithTheirParameters) {
    testing_support::TempDir dir;
    // The file service is shared by the whole process, so its writable path is kept and put back;
    // otherwise later tests would write to a folder that is gone.
    std::string old = FileService::get().writablePath();
    FileService::get().setWritablePath(dir.path());
    DesktopHostBridge bridge({});
    // Parameters gather in the bridge until the next logEvent, which writes them and starts again
    // with none. That is why the second event below has empty params.
    bridge.addParameter("rate_star", 4);
    bridge.addParameter("action_trigger", "Scene \"Menu\"");
    bridge.logEvent("v4_rate_inside_app");
    bridge.logEvent("v4_plain");
    FileService::get().setWritablePath(old);
    std::ifstream in(dir / "analytics.jsonl");
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_NE(first.find("\"event\":\"v4_rate_inside_app\""), std::string::npos);
    // Parameters keep the order in which they were added, the number stays without quotes, and the
    // quotes inside the text are escaped, so the line remains valid JSON.
    EXPECT_NE(first.find("\"params\":{\"rate_star\":4,\"action_trigger\":\"Scene \\\"Menu\\\"\"}"), std::string::npos)
        << first;
    EXPECT_NE(second.find("\"params\":{}"), std::string::npos) << second;
}

TEST(DesktopHostBridge, PicturesFolderComesFromTheXdgUserDirsElseHomePictures) {
    testing_support::TempDir dir;
    const char* oldHome = std::getenv("HOME");
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    // Copied before the variables change, since setenv and unsetenv may invalidate what getenv
    // returned. After this the two pointers are just tested for null.
    const std::string savedHome = oldHome ? oldHome : "", savedConfig = oldConfig ? oldConfig : "";
    const std::string home = dir / "home";
    std::filesystem::create_directories(home + "/.config");
    std::filesystem::create_directories(dir / "config");
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    // One bridge without a folder of its own answers all three questions below, so the folder must
    // be looked up at each call and not kept from the first.
    DesktopHostBridge bridge({});
    EXPECT_EQ(bridge.picturesDir(), home + "/Pictures");
    // The comment line has to be skipped and $HOME replaced by the HOME set above, which gives
    // home/Bilder.
    std::ofstream(home + "/.config/user-dirs.dirs") << "# made by xdg-user-dirs\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    EXPECT_EQ(bridge.picturesDir(), home + "/Bilder");
    // The file below home/.config still exists, so this also shows that XDG_CONFIG_HOME goes
    // first. An absolute path is taken as it is.
    std::ofstream(dir / "config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"/srv/pics\"\n";
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    EXPECT_EQ(bridge.picturesDir(), "/srv/pics");
    // A variable that was not set is removed again and not left empty, since code may treat the
    // two differently.
    oldHome ? ::setenv("HOME", savedHome.c_str(), 1) : ::unsetenv("HOME");
    oldConfig ? ::setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
}
