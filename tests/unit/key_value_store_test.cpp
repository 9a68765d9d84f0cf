/*
 * Tests a key-value store kept in an SQLite file by putting that file through kills, damage,
 * links, read-only folders, full disks, locks and foreign table layouts. The usual path is to
 * write through one store, let its scope close it, then open a second on the same path, because a
 * store that is still open may answer from memory rather than from the file. Captured log lines
 * are state shared by the whole process, so a check on them depends on when capture was started
 * and cleared. Limits that would bind the whole process, such as mounts and file sizes, are set in
 * a child that answers with its exit status.
 */
#include "engine/platform/key_value_store.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "config/settings.h"
#include "engine/base/log.h"
#include "engine/platform/app_identity.h"
#include "tests/unit/test_support.h"

namespace {
using engine::KeyValueStore;
using testing_support::TempDir;
namespace fs = std::filesystem;

// The same number gives the same key, so a test can write in one loop and recompute the names to
// read back. The longest int takes 11 characters, which with the letter and the terminator still
// fits in 16.
std::string keyOf(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "k%d", i);
    return name;
}

// Sees only lines captured so far, and they can still be read after capture stops. A line from an
// earlier step also matches, so clear the capture first where the message must be new.
bool logged(std::string_view part) {
    for (const auto& line : engine::logging::captured())
        if (line.tag == "KeyValueStore" && line.text.find(part) != std::string::npos) return true;
    return false;
}

TEST(KeyValueStore, TypedValuesSurviveReopeningAndUnknownKeysGiveTheDefault) {
    TempDir dir;
    {
        KeyValueStore store(dir / "s.sqlite");
        store.setBool("EFFECT", false);
        store.setInt("photoCounter", 41);
        // Replaces the 41 above: reading 42 after reopening shows that a second set overwrites the
        // first.
        store.setInt("photoCounter", 42);
        store.setFloat("volume", 0.25f);
        // A third has no exact binary form, and the check below compares exactly, so a value
        // rounded on its way through the file would fail.
        store.setDouble("precise", 1.0 / 3.0);
        store.setString("APP_VERSION", "1.2.3");
        // Quotes in both key and value would break any SQL statement put together by pasting text,
        // so this passes only if they are handled as plain data.
        store.setString("quote'; DROP TABLE kv; --", "it's \"quoted\"");
        // An empty string is a stored value, not a missing one: the read below must give it back
        // instead of the fallback.
        store.setString("empty", "");
    }
    KeyValueStore store(dir / "s.sqlite");
    EXPECT_FALSE(store.getBool("EFFECT", true));
    EXPECT_EQ(store.getInt("photoCounter", 0), 42);
    EXPECT_EQ(store.getFloat("volume", 1.0f), 0.25f);
    EXPECT_EQ(store.getDouble("precise", 0), 1.0 / 3.0);
    EXPECT_EQ(store.getString("APP_VERSION", "1.0.0"), "1.2.3");
    EXPECT_EQ(store.getString("quote'; DROP TABLE kv; --", ""), "it's \"quoted\"");
    EXPECT_EQ(store.getString("empty", "fallback"), "");
    EXPECT_TRUE(store.getBool("never", true));
    EXPECT_EQ(store.getInt("effect", 7), 7);       // keys are case-sensitive
    EXPECT_EQ(store.getInt("APP_VERSION", 5), 5);  // text is not a number
    store.remove("photoCounter");
    EXPECT_EQ(store.getInt("photoCounter", -1), -1);
}

TEST(KeyValueStore, ValuesSetBeforeTheProcessIsKilledAreAllThere) {
    TempDir dir;
    // The child writes one byte here after its last set has returned, so the parent kills it only
    // once every value has been handed over.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    constexpr int kCount = 50;
    pid_t pid = ::fork();
    if (pid == 0) {
        // Opened after the fork, so this connection belongs to the child alone and dies with it.
        KeyValueStore store(dir / "kill.sqlite");
        for (int i = 0; i < kCount; ++i) store.setInt(keyOf(i), i * 3);
        store.setString("last", "done");
        char c = 1;
        (void)!::write(ready[1], &c, 1);
        for (;;) ::pause();  // killed here, without any chance to clean up
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Shows that a signal ended the child, so the store's destructor had no chance to write
    // anything late.
    ASSERT_TRUE(WIFSIGNALED(status));
    ::close(ready[0]);
    ::close(ready[1]);

    KeyValueStore store(dir / "kill.sqlite");
    // The default of -1 is no multiple of three in the range, so a lost key cannot pass for a
    // stored one: k7 must give 21.
    for (int i = 0; i < kCount; ++i) EXPECT_EQ(store.getInt(keyOf(i), -1), i * 3) << i;
    EXPECT_EQ(store.getString("last", ""), "done");
}

TEST(KeyValueStore, ADamagedFileIsSetAsideWithItsJournalAndAFreshOneIsUsed) {
    TempDir dir;
    const std::string db = dir / "bad.sqlite";
    {
        std::ofstream(db, std::ios::binary) << std::string(3000, '\x5a') << "not a database at all";
        // SQLite finds a journal by the database's name, so one left behind would end up beside
        // the fresh database.
        std::ofstream(db + "-wal", std::ios::binary) << "wal bytes";
    }
    engine::logging::startCapture();
    engine::logging::clearCaptured();
    {
        KeyValueStore store(db);
        EXPECT_TRUE(store.isPersistent());
        EXPECT_TRUE(logged("moved aside"));
        store.setString("SET_LANG", "en");
    }
    engine::logging::stopCapture();
    EXPECT_TRUE(fs::exists(db + ".damaged-1"));
    EXPECT_TRUE(fs::exists(db + ".damaged-1-wal"));
    // 3000 filler bytes and the 21 of the text, then 9 for the journal below: the files were moved
    // whole, not rewritten or cut short.
    EXPECT_EQ(fs::file_size(db + ".damaged-1"), 3000u + 21u);
    EXPECT_EQ(fs::file_size(db + ".damaged-1-wal"), 9u);
    KeyValueStore store(db);
    EXPECT_EQ(store.getString("SET_LANG", "id"), "en");
}

// Something other than a plain file where the database or its journal goes: set aside unopened (never
// written through a link), and a fresh store made in its place.
TEST(KeyValueStore, ALinkADirectoryOrAnotherKindOfFileInItsPlaceIsSetAside) {
    struct Case {
        const char* what;
        // Empty when the database's own name is taken, "-wal" when the journal's is. It goes after
        // the number of the name set aside, as in settings.sqlite.damaged-1-wal.
        const char* suffix;  // of the name taken
        std::function<void(const std::string& path, const std::string& other)> make;
    };
    const Case cases[] = {
        {"a link to another database", "",
         [](const std::string& path, const std::string& other) { fs::create_symlink(other, path); }},
        {"a link to nowhere", "",
         [](const std::string& path, const std::string&) { fs::create_symlink("/nonexistent/db", path); }},
        {"a directory", "",
         [](const std::string& path, const std::string&) { fs::create_directories(path + "/inside"); }},
        {"a named pipe", "",
         [](const std::string& path, const std::string&) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"its journal a link to another database", "-wal",
         [](const std::string& path, const std::string& other) { fs::create_symlink(other, path + "-wal"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string db = dir / "settings.sqlite", other = dir / "other.sqlite";
        {
            // Closed before its size is taken, so that the size compared at the end is that of a
            // settled file.
            KeyValueStore another(other);
            another.setString("OWNER", "another program");
        }
        const auto otherBytes = fs::file_size(other);
        c.make(db, other);
        engine::logging::startCapture();
        engine::logging::clearCaptured();
        {
            KeyValueStore store(db);
            EXPECT_TRUE(store.isPersistent());
            EXPECT_TRUE(logged("not a plain file"));
            // Had the store followed the link, it would find the other program's value here.
            EXPECT_EQ(store.getString("OWNER", "none"), "none");
            store.setString("SET_LANG", "en");
        }
        engine::logging::stopCapture();
        // Looks at the name itself: a plain status would follow a link and accept the regular file
        // behind it. The next line needs this too, since a link to nowhere counts as missing once
        // followed.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(db)));
        EXPECT_TRUE(fs::exists(fs::symlink_status(db + ".damaged-1" + c.suffix)));
        EXPECT_EQ(KeyValueStore(db).getString("SET_LANG", "id"), "en");
        EXPECT_EQ(fs::file_size(other), otherBytes);  // the other program's file is untouched
        EXPECT_EQ(KeyValueStore(other).getString("OWNER", ""), "another program");
    }
}

// A data folder that cannot be written (mounted read-only): the stored values are still read, changes
// live in memory for the run, and the file is left as it was.
TEST(KeyValueStore, AReadOnlyFolderKeepsItsStoredValuesReadable) {
    TempDir dir;
    const std::string db = dir / "settings.sqlite";
    {
        KeyValueStore store(db);
        store.setString("SET_LANG", "en");
        store.setInt("photoCounter", 12);
    }
    const auto bytes = fs::file_size(db);
    // The child makes its mounts private so they do not spread, binds the folder onto itself, then
    // remounts that bind read-only, as the flag takes effect on a bind only with the remount. It
    // returns 77 if any of this is refused, and 1 to 3 to tell which check failed.
    const int status = testing_support::runInChild([&] {
        // A mount of its own, seen only by this child.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(dir.path().c_str(), dir.path().c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            ::mount(nullptr, dir.path().c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return 77;
        engine::logging::startCapture();
        KeyValueStore store(db);
        if (!store.isReadOnly() || store.isPersistent() || !logged("can only be read")) return 1;
        if (store.getString("SET_LANG", "id") != "en" || store.getInt("photoCounter", 0) != 12) return 2;
        store.setInt("photoCounter", 13);  // kept in memory
        return store.getInt("photoCounter", 0) == 13 ? 0 : 3;
    });
    // Mounting needs rights that a test machine may not grant, so a refusal skips the test instead
    // of failing it.
    if (status == 77) GTEST_SKIP() << "cannot mount a read-only folder here";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(fs::file_size(db), bytes);
    // 12 and not 13: the child's change stayed in its own memory.
    EXPECT_EQ(KeyValueStore(db).getInt("photoCounter", 0), 12);
}

// However many values are written, the journal stays a few pages long.
TEST(KeyValueStore, TheJournalStaysSmall) {
    TempDir dir;
    const std::string db = dir / "settings.sqlite";
    KeyValueStore store(db, KeyValueStore::SyncLevel::Normal);
    // 300 values of 2000 bytes make about 600,000 bytes over only 40 keys, far beyond the 64 KiB
    // allowed below unless the journal is reused along the way.
    for (int i = 0; i < 300; ++i) store.setString(keyOf(i % 40), std::string(2000, char('a' + i % 26)));
    // Measured while the store is open, since SQLite normally removes the journal when the last
    // connection closes.
    EXPECT_LE(fs::file_size(db + "-wal"), 64u * 1024);
    // The last round, 299, wrote key k19 with the letter n (299 % 40 = 19, 299 % 26 = 13).
    EXPECT_EQ(store.getString(keyOf(299 % 40), ""), std::string(2000, char('a' + 299 % 26)));
}

TEST(KeyValueStore, AFailedSetLogsKeepsTheValueInMemoryAndLeavesTheStoredOneAlone) {
    TempDir dir;
    const std::string db = dir / "full.sqlite";
    {
        KeyValueStore store(db);
        store.setString("big", "stored");
        store.setInt("n", 1);
    }
    // The size limit applies to the whole process, so it is set in a child and the parent can
    // still write and check the file afterwards.
    int status = testing_support::runInChild([&] {
        engine::logging::startCapture();
        KeyValueStore store(db);
        // From here no file may grow: every new commit fails as on a full disk.
        auto walSize = fs::exists(db + "-wal") ? fs::file_size(db + "-wal") : 0;
        // The journal may grow no further than its present size. With a missing or empty journal
        // the limit is one byte, not zero.
        testing_support::limitFileSizes(std::max<uintmax_t>(walSize, 1));
        store.setString("big", std::string(200000, 'y'));
        store.setInt("n", 2);
        // Both values come from memory, as neither commit could reach the file. The small one must
        // be kept just like the big one.
        bool kept = store.getString("big", "").size() == 200000 && store.getInt("n", 0) == 2;
        return kept && logged("could not store") ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    KeyValueStore store(db);
    EXPECT_EQ(store.getString("big", ""), "stored");
    EXPECT_EQ(store.getInt("n", 0), 1);
}

// The writes of a batch reach the file together at its end; until then only this store sees them.
TEST(KeyValueStore, ABatchCommitsItsWritesTogether) {
    TempDir dir;
    const std::string db = dir / "batch.sqlite";
    KeyValueStore store(db);
    store.setInt("n", 1);
    // A second connection to the same file sees only what has been committed, so it shows when the
    // batch really ends.
    KeyValueStore other(db);
    {
        KeyValueStore::Batch together(store);
        // Destroyed before the outer batch, being declared later, so its end must not be taken for
        // the end of the whole batch.
        KeyValueStore::Batch inner(store);  // changes nothing
        store.setInt("n", 2);
        store.setString("lang", "id");
        store.remove("gone");
        EXPECT_EQ(store.getInt("n", 0), 2);
        EXPECT_EQ(store.getString("lang", ""), "id");
        EXPECT_EQ(other.getInt("n", 0), 1);
        EXPECT_EQ(other.getString("lang", "none"), "none");
    }
    EXPECT_EQ(other.getInt("n", 0), 2);
    EXPECT_EQ(other.getString("lang", ""), "id");

    // A batch whose commit cannot be written keeps its values in memory, as a failed set does.
    const int status = testing_support::runInChild([&] {
        engine::logging::startCapture();
        auto walSize = fs::exists(db + "-wal") ? fs::file_size(db + "-wal") : 0;
        testing_support::limitFileSizes(std::max<uintmax_t>(walSize, 1));
        {
            // The commit comes when this scope closes, which is why the values and the log are
            // checked only after it.
            KeyValueStore::Batch together(store);
            store.setString("big", std::string(200000, 'y'));
            store.setInt("n", 3);
        }
        const bool kept = store.getString("big", "").size() == 200000 && store.getInt("n", 0) == 3;
        return kept && logged("could not store") ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    // Still 2, not 3: the failed commit left nothing of the batch in the file.
    EXPECT_EQ(other.getInt("n", 0), 2);
}

TEST(KeyValueStore, AnUnopenableFileKeepsEverythingInMemory) {
    TempDir dir;
    // A plain file stands where the path below needs a folder, so neither the folders under it nor
    // the database can be made.
    std::ofstream(dir / "file") << "x";
    engine::logging::startCapture();
    engine::logging::clearCaptured();
    KeyValueStore store(dir / "file/under/a/file.sqlite");
    EXPECT_FALSE(store.isPersistent());
    EXPECT_TRUE(logged("in memory"));
    engine::logging::stopCapture();
    store.setBool("MUSIC", false);
    // The default is the opposite of the value set, so false can only come from the value kept in
    // memory.
    EXPECT_FALSE(store.getBool("MUSIC", true));
}

}  // namespace

namespace {

// Another connection holding the write lock stands for another process that has the database open.
TEST(KeyValueStore, ALockedDatabaseNeverHoldsUpTheCallerAndGetsEveryWriteLater) {
    TempDir dir;
    const std::string db = dir / "locked.sqlite";
    KeyValueStore store(db);
    store.setInt("n", 1);
    store.setString("gone", "soon");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once. A plain BEGIN would wait for the first write,
    // leaving the store free to commit.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    engine::logging::startCapture();
    auto slowest = std::chrono::steady_clock::duration::zero();
    for (int i = 0; i < 20; ++i) {
        // Each round is timed as a whole: two sets, and in round 10 a removal as well.
        const auto start = std::chrono::steady_clock::now();
        store.setInt(keyOf(i), i);
        store.setInt("n", 100 + i);
        if (i == 10) store.remove("gone");
        slowest = std::max(slowest, std::chrono::steady_clock::now() - start);
    }
    engine::logging::stopCapture();
    // Waiting on the lock took seconds a write; the bound leaves room for a loaded test machine.
    EXPECT_LT(slowest, std::chrono::milliseconds(400));
    EXPECT_GT(store.waitingWrites(), 0u);
    // The last round set 100 + 19. Reads must prefer the waiting value to the 1 still in the file.
    EXPECT_EQ(store.getInt("n", 0), 119);
    EXPECT_EQ(store.getInt(keyOf(7), -1), 7);
    // This key has a row in the file, so a waiting removal must hide it and not merely drop a
    // value from memory.
    EXPECT_EQ(store.getString("gone", "none"), "none");

    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // The lock is free by now, so the waiting writes can go in. The checks after this rely on them
    // having been committed.
    ASSERT_TRUE(store.flush(std::chrono::seconds(10)));
    EXPECT_FALSE(fs::exists(db + KeyValueStore::kKeptSuffix));  // all committed: nothing kept aside
    store.setInt("after", 5);                                   // committed directly again
    // A separate store with no memory of the writes, so what it reads comes from the file even
    // though the first is still open.
    KeyValueStore reopened(db);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(reopened.getInt(keyOf(i), -1), i) << i;
    EXPECT_EQ(reopened.getInt("n", 0), 119);
    EXPECT_EQ(reopened.getString("gone", "none"), "none");
    EXPECT_EQ(reopened.getInt("after", 0), 5);
}

// Kept writes outlive a kill that comes before the lock is free; the next open commits them.
TEST(KeyValueStore, WritesKeptWhileLockedSurviveAKill) {
    TempDir dir;
    const std::string db = dir / "kept.sqlite";
    { KeyValueStore(db).setInt("photoCounter", 1); }
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        // The child holds both the store and the connection that locks it, so the kill also frees
        // the lock for the parent.
        KeyValueStore store(db);
        sqlite3* other = nullptr;
        sqlite3_open(db.c_str(), &other);
        sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        store.setInt("photoCounter", 7);
        store.setDouble("volume", 0.25);
        // Given with its length because of the zero byte inside: handled as a C string it would
        // come back as "en", two bytes instead of four.
        store.setString("SET_LANG", std::string("en\0x", 4));
        store.setBool("MUSIC", false);
        store.remove("photoCounter");
        store.setInt("photoCounter", 8);
        // Six calls touch four keys, and the set, removal and set of photoCounter count as one
        // waiting write. The outcome travels as the byte itself, 1 or 2, for the parent to check.
        char c = store.waitingWrites() == 4 ? 1 : 2;
        (void)!::write(ready[1], &c, 1);
        for (;;) ::pause();
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(c, 1);

    {
        KeyValueStore store(db);
        // Opening alone committed the kept writes, with no call to flush.
        EXPECT_EQ(store.waitingWrites(), 0u);
    }
    EXPECT_FALSE(fs::exists(db + KeyValueStore::kKeptSuffix));
    // Closed while the lock is still held: nothing is dropped either.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    engine::logging::startCapture();
    { KeyValueStore(db).setString("USER_LANG", "id"); }
    engine::logging::stopCapture();
    EXPECT_TRUE(logged("for the next start"));
    // Closing the connection drops its open transaction and with it the lock, so the next open can
    // commit what was kept.
    sqlite3_close(other);
    KeyValueStore store(db);
    // 8 is the last of set 7, remove, set 8. A 1 would mean the kept writes were lost, a 0 that
    // the removal was applied last.
    EXPECT_EQ(store.getInt("photoCounter", 0), 8);
    EXPECT_EQ(store.getDouble("volume", 1), 0.25);
    EXPECT_EQ(store.getString("SET_LANG", ""), std::string("en\0x", 4));
    EXPECT_FALSE(store.getBool("MUSIC", true));
    EXPECT_EQ(store.getString("USER_LANG", ""), "id");
}

// Kept writes saved by an earlier version, whose file began with the app's name (the fixture was written
// by that version: USER_LANG 1, volume 0.25, name "Budi", photoCounter removed), are still committed
// once the app has named itself as it does at start-up; a header naming another app is damage. What is
// kept aside today begins with a header that names no app.
TEST(KeyValueStore, KeptWritesOfAnEarlierVersionAreCommitted) {
    // The identity is shared by the whole process, so it is put back at the end for the tests that
    // follow.
    const engine::AppIdentity saved = engine::appIdentity();
    engine::setAppIdentity({std::string(semba::settings::kAppShortName), std::string(semba::settings::kAppVersion)});
    std::ifstream in(std::string(SEMBA_FIXTURE_DIR) + "/old-header.sqlite-kept", std::ios::binary);
    const std::string fixture(std::istreambuf_iterator<char>(in), {});
    ASSERT_TRUE(fixture.starts_with(std::string(semba::settings::kAppShortName) + "-kept-writes 1\n"));
    const struct {
        std::string bytes;
        // The second case replaces what stands before the first dash with "other" and keeps the
        // remaining bytes, so the name in the header is the only thing that can get it refused.
        bool committed;
    } cases[] = {{fixture, true}, {"other" + fixture.substr(fixture.find('-')), false}};
    for (const auto& c : cases) {
        TempDir dir;
        const std::string db = dir / "s.sqlite";
        { KeyValueStore(db).setInt("photoCounter", 3); }
        // Written while no store is open, since kept writes are taken up on opening.
        std::ofstream(db + KeyValueStore::kKeptSuffix, std::ios::binary) << c.bytes;
        engine::logging::startCapture();
        engine::logging::clearCaptured();
        { KeyValueStore store(db); }
        engine::logging::stopCapture();
        EXPECT_EQ(logged("damaged"), !c.committed) << c.bytes.substr(0, 20);
        KeyValueStore store(db);
        EXPECT_EQ(store.getInt("USER_LANG", 0), c.committed ? 1 : 0);
        EXPECT_EQ(store.getDouble("volume", 1), c.committed ? 0.25 : 1);
        EXPECT_EQ(store.getString("name", ""), c.committed ? "Budi" : "");
        // The kept removal deletes the stored 3, so a committed file gives the default 0, while a
        // refused one leaves the 3 in place.
        EXPECT_EQ(store.getInt("photoCounter", 0), c.committed ? 0 : 3);
    }

    TempDir dir;
    const std::string db = dir / "locked.sqlite";
    KeyValueStore store(db);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The lock is held, so this write is kept aside, which creates the file read next.
    store.setInt("USER_LANG", 1);
    std::ifstream kept(db + KeyValueStore::kKeptSuffix, std::ios::binary);
    const std::string today(std::istreambuf_iterator<char>(kept), {});
    EXPECT_TRUE(today.starts_with("kept-writes 1\n")) << today.substr(0, 20);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    engine::setAppIdentity(saved);
}

TEST(KeyValueStore, ADatabaseWhoseTableHasAnotherLayoutIsSetAside) {
    // Each is a sound SQLite database that has something called kv, so only a look at its layout
    // can tell it apart. The extra NOT NULL column would refuse inserts that do not fill it, and
    // the view has the right column names but cannot be written like a table.
    const char* layouts[] = {
        "CREATE TABLE kv(name TEXT, data BLOB); INSERT INTO kv VALUES('MUSIC', 1)",
        "CREATE TABLE kv(key TEXT, value)",  // no primary key: copies would pile up
        "CREATE TABLE kv(key TEXT PRIMARY KEY, value, extra NOT NULL)",
        "CREATE TABLE t(a); CREATE VIEW kv AS SELECT a AS key, a AS value FROM t",
    };
    for (const char* layout : layouts) {
        TempDir dir;
        const std::string db = dir / "other.sqlite";
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(raw, layout, nullptr, nullptr, nullptr), SQLITE_OK) << layout;
        sqlite3_close(raw);
        engine::logging::startCapture();
        engine::logging::clearCaptured();
        {
            KeyValueStore store(db);
            EXPECT_TRUE(store.isPersistent()) << layout;
            EXPECT_TRUE(logged("moved aside")) << layout;
            store.setInt("photoCounter", 1);
            // Set twice so that the final read of 2 also shows that the fresh table replaces a
            // key's value.
            store.setInt("photoCounter", 2);
        }
        engine::logging::stopCapture();
        EXPECT_TRUE(fs::exists(db + ".damaged-1")) << layout;
        KeyValueStore store(db);
        EXPECT_EQ(store.getInt("photoCounter", 0), 2) << layout;
    }
}

}  // namespace
