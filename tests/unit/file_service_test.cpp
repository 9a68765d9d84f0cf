/*
 * Checks the file service on real files in temporary directories: names are looked up along the
 * search paths, and an installed service changes what reads return but takes over the paths.
 * Writes must either replace a whole file or leave the old one untouched, so several tests count
 * directory entries to find leftovers. Tests that change the shared service, the app identity or
 * the environment put the old state back, as those are process-wide.
 */
#include "engine/platform/file_service.h"
#include "engine/platform/app_identity.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

#include "engine/base/log.h"
#include "engine/platform/app_identity.h"
#include "tests/unit/test_support.h"

namespace {
using engine::FileService;
using testing_support::TempDir;
namespace fs = std::filesystem;

std::vector<uint8_t> bytesOf(std::string_view s) { return {s.begin(), s.end()}; }

// Counts the direct entries of any kind, so a leftover temporary file raises the number.
size_t filesIn(const std::string& dir) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST(FileService, FindsNamesInSearchPathOrderWithTheWritableDirectoryFirst) {
    TempDir packaged, writable;
    FileService files;
    files.setWritablePath(writable.path());
    files.setSearchPaths({packaged.path()});
    ASSERT_TRUE(files.writeText(packaged / "a.txt", "packaged"));
    ASSERT_TRUE(files.writeText(packaged / "b.txt", "only packaged"));
    ASSERT_TRUE(files.writeText(writable / "a.txt", "unpacked"));

    // Setting the writable path does not make it searchable. The packaged copy wins until the
    // directory is added below, where true puts it in front.
    EXPECT_EQ(files.readText("a.txt"), "packaged");
    files.addSearchPath(files.writablePath(), true);
    EXPECT_EQ(files.readText("a.txt"), "unpacked");
    EXPECT_EQ(files.readText("b.txt"), "only packaged");
    EXPECT_EQ(files.fullPath("b.txt"), packaged / "b.txt");
    EXPECT_FALSE(files.exists("missing.txt"));
    EXPECT_EQ(files.readBytes("missing.txt"), std::nullopt);
    EXPECT_EQ(files.fullPath(packaged / "b.txt"), packaged / "b.txt");  // absolute paths as they are
}

TEST(FileService, WritablePathDefaultsToTheAppsXdgDataDirectoryAndIsCreatedOnDemand) {
    TempDir home;
    const engine::AppIdentity savedIdentity = engine::appIdentity();
    // The identity and the environment variable are set before the service is asked for its path,
    // because the default is built from both.
    engine::setAppIdentity({"farmapp", "2.0"});
    const char* old = std::getenv("XDG_DATA_HOME");
    std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    FileService files;
    EXPECT_EQ(files.writablePath(), home / "data/farmapp/");
    // Asking for the path was enough to create the directory along with its parents.
    EXPECT_TRUE(fs::is_directory(home / "data/farmapp"));
    engine::setAppIdentity(savedIdentity);
    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

TEST(FileService, AnInstalledServiceReplacesTheReadsAndKeepsThePaths) {
    struct Shouting : FileService {
        std::optional<std::vector<uint8_t>> readBytes(const std::string& name) override {
            auto bytes = FileService::readBytes(name);
            if (bytes)
                for (auto& b : *bytes) b = static_cast<uint8_t>(std::toupper(b));
            return bytes;
        }
        std::optional<std::string> readText(const std::string& name) override {
            auto b = readBytes(name);
            return b ? std::optional<std::string>(std::string(b->begin(), b->end())) : std::nullopt;
        }
    };
    TempDir dir;
    const std::string oldWritable = FileService::get().writablePath();
    FileService::get().setSearchPaths({dir.path()});
    FileService::get().setWritablePath(dir / "w");
    ASSERT_TRUE(FileService::get().writeText(dir / "x.txt", "quiet"));
    // No paths are given to the new service, yet it finds x.txt: installing hands the old ones
    // over. The writable path also comes back with a closing slash.
    FileService::install(std::make_unique<Shouting>());
    EXPECT_EQ(FileService::get().readText("x.txt"), "QUIET");
    EXPECT_EQ(FileService::get().writablePath(), dir / "w/");
    FileService::install(std::make_unique<FileService>());
    EXPECT_EQ(FileService::get().readText("x.txt"), "quiet");
    FileService::get().setSearchPaths({});
    FileService::get().setWritablePath(oldWritable);  // later tests never write into the removed directory
}

TEST(FileService, WritesReplaceWholeFilesAndLeaveNoTemporaryBehind) {
    TempDir dir;
    FileService files;
    ASSERT_TRUE(files.writeBytes(dir / "f.bin", bytesOf("first version")));
    ASSERT_TRUE(files.writeBytes(dir / "f.bin", bytesOf("v2")));
    // An empty write still creates a file, and reading it gives an empty vector, not the nullopt
    // of a missing file.
    ASSERT_TRUE(files.writeBytes(dir / "empty.bin", {}));
    EXPECT_EQ(files.readText(dir / "f.bin"), "v2");
    EXPECT_EQ(files.readBytes(dir / "empty.bin"), std::vector<uint8_t>{});
    // Three writes to two names leave two entries, so neither the replacement nor the temporary
    // files left anything extra.
    EXPECT_EQ(filesIn(dir.path()), 2u);
    EXPECT_EQ(fs::status(dir / "f.bin").permissions() & fs::perms::others_read, fs::perms::others_read);
}

TEST(FileService, AFullDiskKeepsThePreviousFileAndLeavesNoPartialOne) {
    TempDir dir;
    FileService files;
    ASSERT_TRUE(files.writeText(dir / "save.txt", "old and complete"));
    // The size limit applies to a whole process, so it is set in a child to spare the other tests.
    // The child reports through its exit status, which is why its checks are folded into 0 or 1.
    int status = testing_support::runInChild([&] {
        testing_support::limitFileSizes(4096);
        engine::logging::startCapture();
        engine::logging::clearCaptured();
        std::vector<uint8_t> big(64 * 1024, 'x');
        bool wrote = files.writeBytes(dir / "save.txt", big);
        bool newWrote = files.writeBytes(dir / "new.txt", big);
        // One log line is expected from each of the two failed writes of 64 KiB against a limit of
        // 4096 bytes.
        bool logged = engine::logging::captured().size() == 2;
        return (!wrote && !newWrote && logged) ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(files.readText(dir / "save.txt"), "old and complete");
    EXPECT_FALSE(fs::exists(dir / "new.txt"));
    EXPECT_EQ(filesIn(dir.path()), 1u);
}

TEST(FileService, CreatesDirectoriesWithParentsAndRemovesFiles) {
    TempDir dir;
    FileService files;
    EXPECT_TRUE(files.createDirectories(dir / "a/b/c"));
    // Succeeds again, so callers need not check for the directory first.
    EXPECT_TRUE(files.createDirectories(dir / "a/b/c"));  // already there
    ASSERT_TRUE(files.writeText(dir / "a/b/c/f", "x"));
    EXPECT_FALSE(files.createDirectories(dir / "a/b/c/f/g"));  // below a file
    EXPECT_TRUE(files.removeFile(dir / "a/b/c/f"));
    EXPECT_FALSE(files.removeFile(dir / "a/b/c/f"));
    EXPECT_FALSE(files.removeFile(dir / "a"));  // directories are not files
    // A write does not create missing parent directories; that has to be done beforehand.
    EXPECT_FALSE(files.writeText(dir / "no/such/dir/f", "x"));
}

}  // namespace

namespace {

// A write never turns something that is not a regular file into one, and never follows a link.
TEST(FileService, WritesRefuseTargetsThatAreNotRegularFiles) {
    TempDir dir;
    FileService files;
    ASSERT_TRUE(files.writeText(dir / "real.txt", "kept"));
    // The type serves as the check after the refused writes: the target must still be what make
    // created.
    struct Case {
        const char* what;
        std::function<bool(const std::string&)> make;
        fs::file_type type;
    };
    const Case cases[] = {
        {"device node", [](const std::string& p) { return ::mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0; },
         fs::file_type::character},
        {"fifo", [](const std::string& p) { return ::mkfifo(p.c_str(), 0600) == 0; }, fs::file_type::fifo},
        {"symlink to a file",
         [&](const std::string& p) { return ::symlink((dir / "real.txt").c_str(), p.c_str()) == 0; },
         fs::file_type::symlink},
        {"dangling symlink", [&](const std::string& p) { return ::symlink((dir / "absent").c_str(), p.c_str()) == 0; },
         fs::file_type::symlink},
        {"directory", [](const std::string& p) { return ::mkdir(p.c_str(), 0700) == 0; }, fs::file_type::directory},
    };
    engine::logging::startCapture();
    size_t made = 0;
    for (const auto& c : cases) {
        // The description doubles as the file name, so each case has its own target.
        const std::string target = dir / c.what;
        if (!c.make(target)) {
            // Only root may make a device node; a user's run checks the other kinds.
            if (c.type == fs::file_type::character && errno == EPERM) continue;
            ADD_FAILURE() << "cannot make a " << c.what << ": " << std::strerror(errno);
            continue;
        }
        // Counts the targets that exist, so the total at the end is right even when the device
        // node was skipped.
        ++made;
        // Cleared for each case, so the two lines expected below are one from each refused call.
        engine::logging::clearCaptured();
        EXPECT_FALSE(files.writeBytes(target, bytesOf("\x89PNG picture"))) << c.what;
        EXPECT_FALSE(files.appendText(target, "{\"event\":\"x\"}\n")) << c.what;
        EXPECT_EQ(engine::logging::captured().size(), 2u) << c.what;
        // symlink_status looks at the link itself, where status would follow it and report the
        // type of its target.
        EXPECT_EQ(fs::symlink_status(target).type(), c.type) << c.what;
    }
    engine::logging::stopCapture();
    EXPECT_EQ(files.readText(dir / "real.txt"), "kept");
    ASSERT_TRUE(files.appendText(dir / "real.txt", " and more"));
    EXPECT_EQ(files.readText(dir / "real.txt"), "kept and more");
    // Writing through the dangling link would have created this file.
    EXPECT_FALSE(fs::exists(dir / "absent"));
    EXPECT_EQ(filesIn(dir.path()), made + 1);  // no temporary left behind
}

}  // namespace
