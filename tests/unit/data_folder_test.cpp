// The desktop host's data folder: the XDG default and its one-time move from the earlier name, and the
// folders that are refused because they are not the app's alone, also when a link leads to them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/data_folder.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

// Each case passes its own XDG_DATA_HOME and HOME as arguments, so the process environment stays
// as it is. A refusal shows as an empty path together with a filled error.
TEST(DataFolder, OnlyAFolderOfItsOwnIsTaken) {
    testing_support::TempDir scratch;
    const fs::path home = scratch / "home";
    fs::create_directories(home / ".local/share");
    // The links have harmless names inside the scratch folder, so a check of the given text alone
    // would take them. They are refused only if the choice looks at where they lead.
    fs::create_directory_symlink("/", scratch / "to-root");
    fs::create_directory_symlink(home, scratch / "to-home");
    fs::create_directory_symlink("/etc", scratch / "to-etc");
    // Nothing creates this folder here: it has to be refused while it does not exist yet, and the
    // later default case has to make it as the parent of xdg/semba.
    const std::string xdg = (scratch / "xdg");
    struct Case {
        const char* what;
        std::string given;
        const char* xdg;
        const char* home;
        std::string expected;  // the folder taken, or "" for a refusal
    };
    // The cases hold bare pointers into h and xdg, so both strings must stay alive and unchanged
    // until the loop is done.
    const std::string h = home.string();
    const Case cases[] = {
        {"a new folder of its own", (scratch / "data/new/"), nullptr, h.c_str(), (scratch / "data/new")},
        {"the root folder", "/", nullptr, h.c_str(), ""},
        {"a link to the root folder", (scratch / "to-root"), nullptr, h.c_str(), ""},
        {"the home folder", h + "/", nullptr, h.c_str(), ""},
        {"a link to the home folder", (scratch / "to-home"), nullptr, h.c_str(), ""},
        {"every program's data", h + "/.local/share", nullptr, h.c_str(), ""},
        {"the XDG data folder itself", xdg, xdg.c_str(), h.c_str(), ""},
        {"a system folder", "/etc", nullptr, h.c_str(), ""},
        {"below a system folder", "/usr/share/semba-data", nullptr, h.c_str(), ""},
        {"below a system folder through a link", (scratch / "to-etc/semba"), nullptr, h.c_str(), ""},
        {"the shared temporary folder", "/tmp/", nullptr, h.c_str(), ""},
        {"the default by XDG_DATA_HOME", "", xdg.c_str(), h.c_str(), xdg + "/semba"},
        {"the default by HOME, XDG_DATA_HOME relative", "", "relative/xdg", h.c_str(), h + "/.local/share/semba"},
        {"no default without XDG_DATA_HOME or HOME", "", nullptr, nullptr, ""},
        {"no default with an empty HOME", "", nullptr, "", ""},
    };
    for (const auto& c : cases) {
        const DataFolder folder = chooseDataFolder(c.given, c.xdg, c.home);
        EXPECT_EQ(folder.path, c.expected) << c.what;
        EXPECT_EQ(folder.error.empty(), !c.expected.empty()) << c.what << ": " << folder.error;
        // A folder that is taken must also exist afterwards. For example "data/new/" is made with
        // its missing parent and reported without the trailing slash.
        if (!c.expected.empty()) { EXPECT_TRUE(fs::is_directory(c.expected)) << c.what; }
    }
    EXPECT_FALSE(fs::exists("/usr/share/semba-data"));  // refused before anything is made
    EXPECT_FALSE(fs::exists("/etc/semba"));
}

// The earlier folder is "app", the default is "semba", both below HOME/.local/share. The move
// needs settings.sqlite in the first and no second folder yet.
TEST(DataFolder, TheEarlierFolderIsMovedOnceToTheDefaultName) {
    struct Case {
        const char* what;
        bool earlierHoldsSettings, defaultExists;
        bool moved;
    };
    const Case cases[] = {
        {"an earlier folder with settings", true, false, true},
        {"an earlier folder without settings", false, false, false},
        {"both folders", true, true, false},
    };
    for (const auto& c : cases) {
        // A fresh home for each case, or the folder made by one case would count as an existing
        // default in the next.
        testing_support::TempDir home;
        const fs::path share = home / ".local/share";
        fs::create_directories(share / "app");
        if (c.earlierHoldsSettings) std::ofstream(share / "app/settings.sqlite") << "kept";
        if (c.defaultExists) fs::create_directories(share / "semba");
        // An empty request and a null XDG_DATA_HOME lead to the default below HOME, the path on
        // which the move is tried.
        const DataFolder folder = chooseDataFolder("", nullptr, home.path().c_str());
        EXPECT_EQ(folder.path, (share / "semba").string()) << c.what;
        EXPECT_EQ(!folder.moved.empty(), c.moved) << c.what;
        // With both folders present the default was made empty, so settings.sqlite appearing in it
        // would mean that the move ran over an existing folder.
        EXPECT_EQ(fs::exists(share / "semba/settings.sqlite"), c.moved) << c.what;
        // A move leaves no "app" behind; without one the earlier folder stays where it was.
        EXPECT_EQ(fs::exists(share / "app"), !c.moved) << c.what;
        // A second start finds nothing more to move.
        EXPECT_TRUE(chooseDataFolder("", nullptr, home.path().c_str()).moved.empty()) << c.what;
    }
}
