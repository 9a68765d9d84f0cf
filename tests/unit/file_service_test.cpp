#include "engine/platform/file_service.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/base/log.h"
#include "tests/unit/test_support.h"

namespace {
using engine::FileService;
using testing_support::TempDir;
namespace fs = std::filesystem;

std::vector<uint8_t> bytesOf(std::string_view s) { return {s.begin(), s.end()}; }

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

    EXPECT_EQ(files.readText("a.txt"), "packaged");
    files.addSearchPath(files.writablePath(), true);
    EXPECT_EQ(files.readText("a.txt"), "unpacked");
    EXPECT_EQ(files.readText("b.txt"), "only packaged");
    EXPECT_EQ(files.fullPath("b.txt"), packaged / "b.txt");
    EXPECT_FALSE(files.exists("missing.txt"));
    EXPECT_EQ(files.readBytes("missing.txt"), std::nullopt);
    EXPECT_EQ(files.fullPath(packaged / "b.txt"), packaged / "b.txt");  // absolute paths as they are
}

TEST(FileService, WritablePathDefaultsToTheXdgDataDirectoryAndIsCreatedOnDemand) {
    TempDir home;
    const char* old = std::getenv("XDG_DATA_HOME");
    std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    FileService files;
    EXPECT_EQ(files.writablePath(), home / "data/semba/");
    EXPECT_TRUE(fs::is_directory(home / "data/semba"));
    if (old) ::setenv("XDG_DATA_HOME", saved.c_str(), 1); else ::unsetenv("XDG_DATA_HOME");
}

TEST(FileService, AnInstalledServiceReplacesTheReadsAndKeepsThePaths) {
    struct Shouting : FileService {
        std::optional<std::vector<uint8_t>> readBytes(const std::string& name) override {
            auto bytes = FileService::readBytes(name);
            if (bytes) for (auto& b : *bytes) b = static_cast<uint8_t>(std::toupper(b));
            return bytes;
        }
        std::optional<std::string> readText(const std::string& name) override {
            auto b = readBytes(name);
            return b ? std::optional<std::string>(std::string(b->begin(), b->end())) : std::nullopt;
        }
    };
    TempDir dir;
    FileService::get().setSearchPaths({dir.path()});
    FileService::get().setWritablePath(dir / "w");
    ASSERT_TRUE(FileService::get().writeText(dir / "x.txt", "quiet"));
    FileService::install(std::make_unique<Shouting>());
    EXPECT_EQ(FileService::get().readText("x.txt"), "QUIET");
    EXPECT_EQ(FileService::get().writablePath(), dir / "w/");
    FileService::install(std::make_unique<FileService>());
    EXPECT_EQ(FileService::get().readText("x.txt"), "quiet");
    FileService::get().setSearchPaths({});
}

TEST(FileService, WritesReplaceWholeFilesAndLeaveNoTemporaryBehind) {
    TempDir dir;
    FileService files;
    ASSERT_TRUE(files.writeBytes(dir / "f.bin", bytesOf("first version")));
    ASSERT_TRUE(files.writeBytes(dir / "f.bin", bytesOf("v2")));
    ASSERT_TRUE(files.writeBytes(dir / "empty.bin", {}));
    EXPECT_EQ(files.readText(dir / "f.bin"), "v2");
    EXPECT_EQ(files.readBytes(dir / "empty.bin"), std::vector<uint8_t>{});
    EXPECT_EQ(filesIn(dir.path()), 2u);
    EXPECT_EQ(fs::status(dir / "f.bin").permissions() & fs::perms::others_read, fs::perms::others_read);
}

TEST(FileService, AFullDiskKeepsThePreviousFileAndLeavesNoPartialOne) {
    TempDir dir;
    FileService files;
    ASSERT_TRUE(files.writeText(dir / "save.txt", "old and complete"));
    int status = testing_support::runInChild([&] {
        testing_support::limitFileSizes(4096);
        engine::logging::startCapture();
        engine::logging::clearCaptured();
        std::vector<uint8_t> big(64 * 1024, 'x');
        bool wrote = files.writeBytes(dir / "save.txt", big);
        bool newWrote = files.writeBytes(dir / "new.txt", big);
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
    EXPECT_TRUE(files.createDirectories(dir / "a/b/c"));  // already there
    ASSERT_TRUE(files.writeText(dir / "a/b/c/f", "x"));
    EXPECT_FALSE(files.createDirectories(dir / "a/b/c/f/g"));  // below a file
    EXPECT_TRUE(files.removeFile(dir / "a/b/c/f"));
    EXPECT_FALSE(files.removeFile(dir / "a/b/c/f"));
    EXPECT_FALSE(files.removeFile(dir / "a"));  // directories are not files
    EXPECT_FALSE(files.writeText(dir / "no/such/dir/f", "x"));
}

}  // namespace
