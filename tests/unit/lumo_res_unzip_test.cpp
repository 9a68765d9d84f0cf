// Unpacking the resource archive: progress texts, empty archives, wrong passwords and damage, hostile
// entry names and links, and the whole first-start road through the file service.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <zip.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "audio/lumo_audio.h"
#include "audio_support.h"
#include "config/settings.h"
#include "core/encrypt_manager.h"
#include "core/lumo_res.h"
#include "core/lumo_user_data.h"
#include "engine/audio/audio_player.h"
#include "engine/base/log.h"
#include "engine/platform/key_value_store.h"
#include "engine/testing/driver.h"
#include "ogg_sine.h"
#include "test_support.h"
#include "tools/assetformat/resource_archive.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using assetformat::ArchiveEntry;
using testing_support::TempDir;

// Has the same shape as the password unzipResources puts together: the fixed part from the
// settings followed by a variable part, which there comes from a packaged file.
const std::string kPassword = std::string(semba::settings::kArchivePasswordFixed) + "variable";

Bytes bytesOf(std::string_view s) { return Bytes(s.begin(), s.end()); }

void writeFile(const std::string& path, const Bytes& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
// A file that cannot be opened reads as empty, so comparing with non-empty content also catches a
// missing file.
Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
// Every path below dir, relative to it.
std::vector<std::string> listing(const std::string& dir) {
    // Sorted because the directory iterator promises no order, and the tests compare whole lists.
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) out.push_back(fs::relative(e.path(), dir).string());
    std::sort(out.begin(), out.end());
    return out;
}

// Five files and two directory entries. Tests pick entries by position: index 2 is the 40000-byte
// win.ogg, index 6 the readme, so a new entry belongs at the end, and the expected counts change
// with it.
std::vector<ArchiveEntry> sevenEntries() {
    Bytes big(40000);
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 31 >> 3);
    return {{"Resources/", {}},
            {"Resources/sfx/touch.ogg", bytesOf("OggS touch")},
            {"Resources/sfx/win.ogg", big},
            {"Resources/voice/", {}},
            {"Resources/voice/id/sapi.ogg", bytesOf("OggS moo")},
            {"Resources/voice/en/cow.ogg", bytesOf("OggS moo en")},
            {"Resources/readme.txt", bytesOf("farm")}};
}

// If packing fails the test is marked as failed, but it goes on with an empty archive.
Bytes pack(const std::vector<ArchiveEntry>& entries, const std::string& password = kPassword) {
    auto zip = assetformat::packArchive(entries, password);
    EXPECT_TRUE(zip.has_value());
    return zip.value_or(Bytes{});
}

class Unzip : public ::testing::Test {
protected:
    void SetUp() override {
        // The done flag and both counters are static in LumoRes, so values from an earlier test
        // would otherwise still be there.
        LumoRes::unzDone = false;
        LumoRes::unzTotal = 0;
        LumoRes::unzProcessed = 0;
    }
    // Ends in a slash because entry names are appended to it directly. The archive lies in the
    // same directory that it is unpacked into.
    std::string target() const { return root_ / "target/"; }
    std::string zipPath() const { return target() + "dat.zip"; }
    void place(const Bytes& zip) { writeFile(zipPath(), zip); }

    TempDir root_;
};

TEST_F(Unzip, SevenEntriesCountUpThenReadDoneWhileTheLastIsWritten) {
    const auto entries = sevenEntries();
    place(pack(entries));
    std::vector<std::string> texts;
    std::vector<bool> doneSeen;
    // The callback comes once per entry and samples text and flag together. At the seventh call
    // the processed count equals the total, so the text already reads "(done)" while the flag is
    // still false; code that needs the files must wait for the flag.
    ASSERT_TRUE(LumoRes::unzipFile(zipPath(), true, kPassword, [&](int) {
        texts.push_back(LumoRes::getUnzipProgress());
        doneSeen.push_back(LumoRes::getUnzIsDone());
    }));
    EXPECT_EQ(texts, (std::vector<std::string>{"(1/7)", "(2/7)", "(3/7)", "(4/7)", "(5/7)", "(6/7)", "(done)"}));
    EXPECT_EQ(doneSeen, std::vector<bool>(7, false));
    EXPECT_TRUE(LumoRes::getUnzIsDone());
    EXPECT_FALSE(fs::exists(zipPath()));  // removed after success
    // Names ending in a slash are directories and have no content to compare.
    for (const auto& e : entries)
        if (e.name.back() != '/') { EXPECT_EQ(readFile(target() + e.name), e.bytes) << e.name; }
    // The directories are Resources, sfx, voice, voice/id and voice/en. Only Resources and voice
    // have entries of their own; the other three must be created from the paths of the files.
    EXPECT_EQ(listing(target()).size(), 10u);  // 5 files, 5 directories, no temporary leftovers

    // Again over the existing tree: existing directories are fine, files are overwritten.
    auto changed = entries;
    changed[6].bytes = bytesOf("new farm");
    place(pack(changed));
    ASSERT_TRUE(LumoRes::unzipFile(zipPath(), false, kPassword));
    EXPECT_EQ(readFile(target() + "Resources/readme.txt"), bytesOf("new farm"));
    EXPECT_TRUE(fs::exists(zipPath()));  // kept without delete-after
}

TEST_F(Unzip, EmptyArchiveSucceedsAtOnceAndIsRemoved) {
    // A zip archive without entries consists of just this 22-byte end record: its signature, then
    // zeros for the counts, sizes and comment length.
    Bytes endOfDirectory(22, 0);
    std::copy_n("PK\x05\x06", 4, endOfDirectory.begin());
    place(endOfDirectory);
    ASSERT_TRUE(LumoRes::unzipFile(zipPath(), true, kPassword));
    EXPECT_TRUE(LumoRes::getUnzIsDone());
    EXPECT_EQ(LumoRes::unzTotal.load(), 0);
    EXPECT_EQ(LumoRes::getUnzipProgress(), "(0/0)");
    EXPECT_FALSE(fs::exists(zipPath()));
}

TEST_F(Unzip, ProgressTextTable) {
    struct Case {
        int processed, total;
        const char* text;
    };
    // Equal counters mean done only when there was something to do: 0 of 0 stays "(0/0)", while 1
    // of 1 reads "(done)".
    for (const Case c : {Case{0, 0, "(0/0)"}, Case{1, 7, "(1/7)"}, Case{7, 7, "(done)"}, Case{1, 1, "(done)"}}) {
        LumoRes::unzProcessed = c.processed;
        LumoRes::unzTotal = c.total;
        EXPECT_EQ(LumoRes::getUnzipProgress(), c.text);
    }
}

// A wrong password passes libzip's one-byte header check about once in 256 tries; those entries must
// still fail on their CRC, and no try may leave a file under its final name.
TEST_F(Unzip, WrongPasswordsFailAndLeaveNoFileBehind) {
    place(pack({{"Resources/sfx/win.ogg", sevenEntries()[2].bytes}}));
    int failures = 0;
    // With a chance of 1 in 256, 600 passwords let about two through the header check, so the CRC
    // path is very likely exercised as well. Each name differs in its number, which makes the run
    // repeatable apart from the archive's own encryption.
    for (int i = 0; i < 600; ++i) {
        const std::string wrong = kPassword + "x" + std::to_string(i);
        failures += !LumoRes::unzipFile(zipPath(), true, wrong);
        ASSERT_FALSE(fs::exists(target() + "Resources/sfx/win.ogg")) << wrong;
    }
    EXPECT_EQ(failures, 600);
    EXPECT_FALSE(LumoRes::getUnzIsDone());
    EXPECT_TRUE(fs::exists(zipPath()));  // not removed after a failure
    // The directories made for the entry may stay, but no temporary copy may remain beside the
    // place of the final file.
    EXPECT_EQ(listing(target()), (std::vector<std::string>{"Resources", "Resources/sfx", "dat.zip"}));
}

TEST_F(Unzip, DamagedEntryFailsWithoutAFinalFile) {
    const Bytes content = sevenEntries()[2].bytes;
    Bytes zip = pack({{"a.bin", content}}, "");
    // One flipped bit is enough: the entry either fails to inflate or fails its CRC.
    zip[200] ^= 0x40;  // inside the compressed data of the only entry
    place(zip);
    EXPECT_FALSE(LumoRes::unzipFile(zipPath(), true, ""));
    EXPECT_FALSE(fs::exists(target() + "a.bin"));
    EXPECT_EQ(listing(target()), std::vector<std::string>{"dat.zip"});
}

// Rewrites the archive at path with entry 1 marked as a symbolic link.
void markSymlink(const std::string& path) {
    int err = 0;
    zip_t* za = zip_open(path.c_str(), 0, &err);
    ASSERT_NE(za, nullptr);
    // For Unix archives the upper 16 bits of the external attributes hold the file mode, hence the
    // shift. Index 1 is the second entry, after the harmless one.
    ASSERT_EQ(zip_file_set_external_attributes(za, 1, 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16), 0);
    // libzip writes changes out when the archive is closed, so a failure here would leave the
    // entry an ordinary file.
    ASSERT_EQ(zip_close(za), 0);
}

// Sets the uncompressed size that the central directory declares for the last entry.
void declareSize(Bytes& zip, uint32_t size) {
    // Each central directory record starts with this signature. Searching from the end finds the
    // record of the last entry, the one the cases below vary.
    const Bytes sig{'P', 'K', 1, 2};
    auto it = std::find_end(zip.begin(), zip.end(), sig.begin(), sig.end());
    ASSERT_NE(it, zip.end());
    // The uncompressed size is a little-endian 32-bit field 24 bytes into the record: 100 is
    // written as 0x64, 0, 0, 0.
    for (int i = 0; i < 4; ++i) *(it + 24 + i) = static_cast<uint8_t>(size >> (8 * i));
}

TEST_F(Unzip, HostileArchivesAreRefusedWithNothingWritten) {
    struct Case {
        const char* what;
        std::string name;
        int tweak;  // 0 none, 1 symlink, 2 huge declared size, 3 smaller declared size
    };
    // Several names are spelled so that a plain comparison would miss them, such as
    // "./settings.sqlite-wal" and "internal//x.txt"; they must be refused like their simple forms.
    // Backslashes and drive letters count as path syntax here although Linux allows them in file
    // names.
    const Case cases[] = {
        {"parent directory", "../evil.txt", 0},
        {"parent inside the path", "Resources/../../evil.txt", 0},
        {"absolute path", "/tmp/semba-evil.txt", 0},
        {"backslash root", "\\evil.txt", 0},
        {"drive letter", "C:evil.txt", 0},
        {"drive letter with slash", "c:/evil.txt", 0},
        {"name longer than 512 bytes", std::string(600, 'n'), 0},
        {"symbolic link", "Resources/link", 1},
        {"declared size above the cap", "Resources/huge.bin", 2},
        {"declared size smaller than the data", "Resources/liar.bin", 3},
        {"the settings store", "settings.sqlite", 0},
        {"the store's journal", "./settings.sqlite-wal", 0},
        {"the store's shared memory", "settings.sqlite-shm", 0},
        {"the analytics log", "analytics.jsonl", 0},
        {"the archive being read", "dat.zip", 0},
        {"the packaged archive", "internal/data/lumo.app", 0},
        {"anything under internal", "internal//x.txt", 0},
    };
    for (const auto& c : cases) {
        TempDir root;
        // The target is one level below the root that gets listed, so a file that climbs out with
        // "../" would show up in the listing.
        const std::string target = root / "target/";
        // The good entry comes first. Checking each name just before writing it would leave ok.txt
        // behind, so its absence shows that the whole archive was checked beforehand.
        std::vector<ArchiveEntry> entries{{"Resources/ok.txt", bytesOf("fine")},
                                          {c.name, c.tweak == 1 ? bytesOf("/etc/passwd") : Bytes(3000, 'e')}};
        Bytes zip = pack(entries);
        // The value stays below 0xffffffff, which in a zip record would refer the reader to a
        // Zip64 field instead.
        if (c.tweak == 2) declareSize(zip, 0xfffffff0u);
        if (c.tweak == 3) declareSize(zip, 100);
        // Declared sizes are patched in the bytes before they are written, whereas the link mark
        // is set through libzip, which needs the file on disk.
        writeFile(target + "dat.zip", zip);
        if (c.tweak == 1) markSymlink(target + "dat.zip");
        EXPECT_FALSE(LumoRes::unzipFile(target + "dat.zip", true, kPassword)) << c.what;
        EXPECT_FALSE(LumoRes::getUnzIsDone()) << c.what;
        // Names and sizes are checked before anything is written; a size that turns out to be a lie can
        // only be seen while reading, after the earlier entry was written.
        const std::vector<std::string> expected =
            c.tweak == 3
                ? std::vector<std::string>{"target", "target/Resources", "target/Resources/ok.txt", "target/dat.zip"}
                : std::vector<std::string>{"target", "target/dat.zip"};
        EXPECT_EQ(listing(root.path()), expected) << c.what;
    }
    // An absolute path would land outside the temporary root, where the listing cannot see it.
    EXPECT_FALSE(fs::exists("/tmp/semba-evil.txt"));
}

// What a worker killed half-way leaves: temporary copies named by mkstemp beside their entries.
TEST_F(Unzip, TheLeftoversOfAKilledUnpackingAreClearedFirst) {
    const auto entries = sevenEntries();
    place(pack(entries));
    const std::vector<std::string> leftovers{"Resources/sfx/win.ogg.part-aB3xZ9", "Resources/readme.txt.part-000000",
                                             "Resources/voice/id/sapi.ogg.part-QwErTy"};
    for (const auto& name : leftovers) writeFile(target() + name, Bytes(5000, 'p'));
    // Names the unpacker never writes, however much they look like its leftovers: another program's
    // download, a file the archive does not hold, a name of another form.
    const std::vector<std::string> others{"Downloads/holiday.mkv.part-Ab12Cd", "Resources/voice/old.ogg.part-QwErTy",
                                          "Resources/notes.part-1"};
    for (const auto& name : others) writeFile(target() + name, bytesOf("not ours"));
    ASSERT_TRUE(LumoRes::unzipFile(zipPath(), true, kPassword));
    for (const auto& name : leftovers) EXPECT_FALSE(fs::exists(target() + name)) << name;
    for (const auto& name : others) EXPECT_TRUE(fs::exists(target() + name)) << name;
    EXPECT_EQ(listing(target()).size(), 14u);  // the unpacked tree and the three look-alikes (one in a folder)
}

// Room on the disk at the start but none once writing: the log names the write that failed and why.
TEST_F(Unzip, AWriteThatFailsIsLoggedWithItsCause) {
    place(pack(sevenEntries()));
    // The size limit holds for a whole process, so it is set in a child and cannot disturb later
    // tests. The child reports 1 when unpacking succeeded after all and 2 when the expected log
    // line is absent. The archive is placed beforehand, outside the limit.
    const int status = testing_support::runInChild([&] {
        engine::logging::startCapture();
        testing_support::limitFileSizes(16 * 1024);  // the 40000-byte entry cannot be written
        if (LumoRes::unzipFile(zipPath(), true, kPassword)) return 1;
        // Comparing the position with 0 demands that the line begins with this text, so target
        // path, entry and cause must follow each other exactly.
        for (const auto& line : engine::logging::captured())
            if (line.text.find("cannot write " + target() + "Resources/sfx/win.ogg: File too large") == 0) return 0;
        return 2;
    });
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(fs::exists(target() + "Resources/sfx/win.ogg"));
}

TEST_F(Unzip, PathWithoutSeparatorOrArchiveFails) {
    // A bare file name has no directory part to unpack into, so it is refused like a missing or
    // unreadable archive.
    EXPECT_FALSE(LumoRes::unzipFile("dat.zip", true, kPassword));
    EXPECT_FALSE(LumoRes::unzipFile(root_ / "missing.zip", true, kPassword));
    writeFile(zipPath(), bytesOf("not a zip at all"));
    EXPECT_FALSE(LumoRes::unzipFile(zipPath(), true, kPassword));
    EXPECT_FALSE(LumoRes::getUnzIsDone());
}

// Unlike the POSIX function of that name this returns the directory part. Slash and backslash both
// count and the later one wins, so "x/y\z" is cut at the backslash. Without a separator the input
// comes back whole, while a separator at the very start gives an empty string.
TEST(LumoResBasename, KeepsThePartBeforeTheLastSeparator) {
    EXPECT_EQ(LumoRes::basename("a/b/c.ogg"), "a/b");
    EXPECT_EQ(LumoRes::basename("a\\b"), "a");
    EXPECT_EQ(LumoRes::basename("x/y\\z"), "x/y");
    EXPECT_EQ(LumoRes::basename("plain"), "plain");
    EXPECT_EQ(LumoRes::basename("/root"), "");
}

// The first-start road: packaged files read through the decrypting service, marker removed, worker
// started, counters polled as the splash screen does.
class UnzipResources : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be read before the writable path is replaced below, or TearDown would restore the
        // temporary one.
        oldWritable_ = engine::FileService::get().writablePath();
        engine::KeyValueStore::reset(root_ / "settings.sqlite");
        engine::FileService::get().setWritablePath(root_ / "writable");
        engine::FileService::get().setSearchPaths({root_ / "packaged"});
        EncryptManager::getInstance().setEncryptEnabled(
            true, {semba::settings::kAssetKey.data(), semba::settings::kAssetKey.size()},
            {semba::settings::kAssetIv.data(), semba::settings::kAssetIv.size()}, 0x50002);
        LumoRes::unzDone = false;
    }
    void TearDown() override {
        // Puts a plain service back in place of the decrypting one. This comes first because the
        // two calls after it act on whichever service is installed at that moment.
        engine::FileService::install(std::make_unique<engine::FileService>());
        engine::FileService::get().setSearchPaths({});
        engine::FileService::get().setWritablePath(oldWritable_);
        engine::KeyValueStore::reset();
    }
    // Builds what unzipResources takes apart: the marker goes into the finished archive and the
    // result is encrypted, so reading has to decrypt first and remove the marker second. The
    // variable part of the password travels in a second encrypted file.
    void package(const Bytes& archive, std::string_view variable) {
        const auto keys = assetformat::appKeys();
        auto marked = assetformat::insertMarker(archive, semba::settings::kArchiveMarker,
                                                semba::settings::kArchiveMarkerPosition);
        // A failed assertion leaves only this helper; the calling test carries on without the
        // packaged files.
        ASSERT_TRUE(marked);
        writeFile(root_ / "packaged/internal/data/lumo.app", *assetformat::encryptAsset(*marked, keys, false));
        writeFile(root_ / "packaged/internal/data/log_xs.bdc",
                  *assetformat::encryptAsset(bytesOf(variable), keys, true));
    }
    std::string writable() const { return root_ / "writable/"; }

    TempDir root_;
    std::string oldWritable_;
};

bool waitDone() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits for both: the flag for success, and the end of the worker so that files and paths are
    // settled before a test looks at them. After a failed unpacking the flag stays false, so this
    // returns false only when the ten seconds are over.
    while (!LumoRes::getUnzIsDone() || LumoRes::getUnzIsRunning()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TEST_F(UnzipResources, FirstStartUnpacksIntoTheWritableDirectory) {
    const auto entries = sevenEntries();
    package(pack(entries, std::string(semba::settings::kArchivePasswordFixed) + "Fw3hN7"), "Fw3hN7");
    LumoUserData::SaveStringData("resourcespath", "abcd");  // 4 characters: replaced
    LumoRes::unzipResources();
    ASSERT_TRUE(waitDone());
    EXPECT_EQ(LumoRes::getUnzipProgress(), "(done)");
    EXPECT_EQ(LumoRes::respath, writable() + "Resources/");
    // The path is kept twice, in memory and in the store, and both copies must change together.
    EXPECT_EQ(LumoUserData::LoadStringData("resourcespath", ""), writable() + "Resources/");
    EXPECT_EQ(readFile(writable() + "Resources/sfx/win.ogg"), entries[2].bytes);
    EXPECT_FALSE(fs::exists(writable() + "dat.zip"));
    // The unpacked file is now found through the file service, ahead of anything packaged.
    EXPECT_EQ(engine::FileService::get().readBytes("Resources/readme.txt"), bytesOf("farm"));
}

TEST_F(UnzipResources, StoredResourcesPathLongerThanFourCharactersIsKept) {
    package(pack(sevenEntries(), std::string(semba::settings::kArchivePasswordFixed) + "pw"), "pw");
    const std::string elsewhere = root_ / "elsewhere/";
    fs::create_directories(elsewhere);
    LumoUserData::SaveStringData("resourcespath", elsewhere);
    // A stored path that is kept does not hold back the unpacking, which still has to reach done.
    LumoRes::unzipResources();
    ASSERT_TRUE(waitDone());
    EXPECT_EQ(LumoRes::respath, elsewhere);
}

// For attempts that are expected to fail: it asks only whether the worker has ended, not whether
// it succeeded. False means it was still running after ten seconds.
bool waitEnded() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (LumoRes::getUnzIsRunning() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return !LumoRes::getUnzIsRunning();
}

// Sees only lines logged since startCapture, so the capture has to begin before the attempt being
// examined.
bool loggedText(std::string_view part) {
    for (const auto& line : engine::logging::captured())
        if (line.text.find(part) != std::string::npos) return true;
    return false;
}

// A data directory on a 4 MiB file system cannot hold the unpacked archive beside its repaired copy:
// the attempt says so, and once the file system has grown a little the next attempt unpacks in full,
// which needs the first attempt's archive out of the way.
TEST_F(UnzipResources, AFullDataDirectoryIsNamedAndTheNextAttemptInMoreRoomSucceeds) {
    // The fixed seed gives the same bytes in each run. Noise hardly compresses, so the archive is
    // about as large as its content, 32 x 100 KiB = 3200 KiB, and the sizes of the file system
    // below can be worked out from that.
    std::mt19937 random(7);
    std::vector<ArchiveEntry> entries;
    for (int i = 0; i < 32; ++i) {
        Bytes noise(100 * 1024);
        for (auto& b : noise) b = static_cast<uint8_t>(random());
        entries.push_back({"Resources/sfx/tone" + std::to_string(i) + ".ogg", std::move(noise)});
    }
    package(pack(entries, std::string(semba::settings::kArchivePasswordFixed) + "pw"), "pw");
    // The directory has to exist before the child can mount a file system on it.
    fs::create_directories(writable());
    // The child returns 77 when it may not mount, 1 to 5 for the check that failed, and 0 for
    // success. Its mounts are made private first, so they do not spread to the parent and vanish
    // with the child.
    const int status = testing_support::runInChild([&] {
        // A file system of its own, seen only by this child.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", writable().c_str(), "tmpfs", 0, "size=4m") != 0)
            return 77;
        engine::logging::startCapture();
        LumoRes::unzipResources();
        if (!waitEnded() || LumoRes::getUnzIsDone()) return 1;
        // Either message will do: the shortage may be noticed before writing or by a write that
        // fails.
        if (!loggedText("not enough free space") && !loggedText("No space left")) return 2;
        // A remount keeps what the first attempt left behind. 6912 KiB hold one archive and one
        // unpacked tree, 6400 KiB together, with 512 KiB to spare. A leftover archive of another
        // 3200 KiB would not fit, so this attempt succeeds only if the old one is cleared or
        // overwritten.
        if (::mount("tmpfs", writable().c_str(), "tmpfs", MS_REMOUNT, "size=6912k") != 0) return 77;
        LumoRes::unzipResources();
        if (!waitDone()) return 3;
        for (const auto& e : entries)
            if (readFile(writable() + e.name) != e.bytes) return 4;
        return fs::exists(writable() + "dat.zip") ? 5 : 0;
    });
    // Mounting needs rights that many machines do not grant, so the test is skipped there instead
    // of failing.
    if (status == 77) GTEST_SKIP() << "cannot mount a small file system here";
    EXPECT_EQ(status, 0);
}

// The stored resources path is absolute; a data directory moved elsewhere takes its resources along.
TEST_F(UnzipResources, AMovedDataDirectoryStillPlaysItsSounds) {
    const auto tone = testing_support::encodeSineOgg(0.3, 440, 0.5f);
    package(pack({{"Resources/sfx/touch.ogg", tone}}, std::string(semba::settings::kArchivePasswordFixed) + "pw"),
            "pw");
    fs::create_directories(writable());
    engine::KeyValueStore::reset(writable() + "settings.sqlite");
    LumoRes::unzipResources();
    ASSERT_TRUE(waitDone());
    engine::KeyValueStore::reset(root_ / "other.sqlite");  // the old place is closed, then moved
    const std::string moved = root_ / "moved/";
    fs::rename(root_ / "writable", root_ / "moved");
    engine::FileService::get().setWritablePath(moved);
    engine::KeyValueStore::reset(moved + "settings.sqlite");
    LumoRes::respath.clear();  // a new run

    engine::Driver driver;
    testing_support::FreshAudio freshAudio;
    EXPECT_NE(LumoAudio::playEffect("sfx/touch"), -1);
    const auto& history = engine::AudioPlayer::get().history();
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(history.back().path, moved + "Resources/sfx/touch.ogg");
    EXPECT_EQ(LumoUserData::LoadStringData("resourcespath", ""), moved + "Resources/");
}

// Ending the app during the unpacking stops the worker and waits for it, so that nothing it uses is
// destroyed under it; the next start unpacks again.
TEST_F(UnzipResources, StoppingWaitsForTheWorkerToEnd) {
    std::vector<ArchiveEntry> entries;
    for (int i = 0; i < 200; ++i) entries.push_back({"Resources/sfx/t" + std::to_string(i) + ".ogg", Bytes(20000, 7)});
    package(pack(entries, std::string(semba::settings::kArchivePasswordFixed) + "pw"), "pw");
    engine::logging::startCapture();
    LumoRes::unzipResources();
    while (LumoRes::getUnzIsRunning() && !fs::exists(writable() + "Resources/sfx/t1.ogg"))
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    LumoRes::stopUnpacking();
    EXPECT_FALSE(LumoRes::getUnzIsRunning());
    if (!LumoRes::getUnzIsDone()) {
        EXPECT_TRUE(loggedText("the unpacking was stopped"));
        EXPECT_FALSE(fs::exists(writable() + "dat.zip"));
    }
    LumoRes::unzipResources();  // the next start
    ASSERT_TRUE(waitDone());
    EXPECT_EQ(readFile(writable() + "Resources/sfx/t199.ogg"), entries.back().bytes);
}

TEST_F(UnzipResources, MissingPackagedFilesOrAWrongPasswordLeaveDoneFalse) {
    LumoRes::unzipResources();  // nothing packaged: no worker is started
    EXPECT_FALSE(LumoRes::getUnzIsRunning());
    EXPECT_FALSE(LumoRes::getUnzIsDone());
    EXPECT_FALSE(fs::exists(writable() + "dat.zip"));

    package(pack(sevenEntries(), "some other password"), "pw");
    LumoRes::unzipResources();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (LumoRes::getUnzIsRunning() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_FALSE(LumoRes::getUnzIsRunning());
    EXPECT_FALSE(LumoRes::getUnzIsDone());
    EXPECT_FALSE(fs::exists(writable() + "dat.zip"));  // removed after the failure: it would only take room
    EXPECT_FALSE(fs::exists(writable() + "Resources/sfx/touch.ogg"));
}

}  // namespace

namespace {

// The real packaged archive of the built asset tree (encrypted, marked), when the assets were built.
TEST_F(UnzipResources, BuiltPackageUnpacksToTheBuiltSounds) {
    const std::string assets = testing_support::builtAssetDir();
    const std::string package = assets + "/../package/assets/";
    if (!fs::exists(package + "internal/data/lumo.app")) GTEST_SKIP() << "assets not built";
    // Reads from the built package instead of the fixture's own packaged directory; the writable
    // side remains temporary.
    engine::FileService::get().setSearchPaths({package});
    EncryptManager::getInstance().setEncryptEnabled(
        true, {semba::settings::kAssetKey.data(), semba::settings::kAssetKey.size()},
        {semba::settings::kAssetIv.data(), semba::settings::kAssetIv.size()}, 0x50002);
    LumoRes::unzipResources();
    ASSERT_TRUE(waitDone());
    size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(writable() + "Resources")) {
        if (!e.is_regular_file()) continue;
        ++files;
        // The same relative path names the unpacked file and its source in the asset tree, so the
        // two can be compared byte for byte.
        const std::string rel = fs::relative(e.path(), writable() + "Resources").string();
        EXPECT_EQ(readFile(e.path().string()), readFile(assets + "/" + rel)) << rel;
    }
    // The loop checks only files that were unpacked and would pass on an empty tree; this lower
    // bound rules that out.
    EXPECT_GT(files, 50u);
}

}  // namespace
