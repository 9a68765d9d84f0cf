// The key-value store: typed settings under text keys, kept in one SQLite database file.
//
// Values are bool, int, float, double or text; a read of a key never written (or written with another
// kind of value that cannot be read as the asked type) answers the caller's default. Every set is
// committed to the database before it returns (WAL journal, synchronous FULL by default), so a value
// survives the process being killed right after the call. A database file that cannot be read is moved
// aside together with its -wal and -shm files (suffix ".damaged-N") and a fresh one is started, with a
// log line; so is a readable database whose table has another layout (it could never be written), and
// so is, without being opened, a link, a directory or any other kind of file in the place of the
// database or its -wal or -shm (a link would be written through). The journal is checkpointed after
// every commit and cut back to 32 KiB, so it stays a few pages long. A
// set that cannot be stored (full disk, read-only directory) logs, keeps the value in memory for the
// rest of the run and leaves the stored data as it was. A database that cannot be opened for writing
// (a read-only folder) is read as it is, and every change lives in memory (isReadOnly).
//
// The caller never waits for the database: a set or remove that finds it locked by another connection
// (another process holding the write lock) is kept and committed by a writer thread as soon as the lock
// is free, in the order the calls were made; reads see kept values at once. Kept writes are also saved
// beside the database (kFileName + kKeptSuffix, written whole and flushed like every file the engine
// saves), so they survive the process being killed before the lock came free: the next open commits
// them. Destroying the store commits what is still kept (waiting a bounded time for the lock).
//
// Threads: main thread (the product's static services call it from there); the writer thread is the
// store's own and runs only while writes are kept.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>

struct sqlite3;

namespace engine {

class KeyValueStore {
public:
    // How hard SQLite pushes each commit to the disk (PRAGMA synchronous).
    enum class SyncLevel { Normal, Full, Extra };

    // The name of the database file in the writable directory (with "-wal" and "-shm" beside it).
    static constexpr const char* kFileName = "settings.sqlite";
    // Beside it: the writes that were kept because the database was locked.
    static constexpr const char* kKeptSuffix = "-kept";

    // The process-wide store in the file service's writable directory (kFileName), opened on first use.
    static KeyValueStore& get();
    // Reopens the process-wide store on another file (tests, --data-dir); "" = the default file.
    static void reset(const std::string& dbPath = {}, SyncLevel sync = SyncLevel::Full);

    explicit KeyValueStore(std::string dbPath, SyncLevel sync = SyncLevel::Full);
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    bool getBool(std::string_view key, bool fallback);
    int getInt(std::string_view key, int fallback);
    float getFloat(std::string_view key, float fallback);
    double getDouble(std::string_view key, double fallback);
    std::string getString(std::string_view key, std::string_view fallback);

    void setBool(std::string_view key, bool value);
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setDouble(std::string_view key, double value);
    void setString(std::string_view key, std::string_view value);

    void remove(std::string_view key);

    // Makes the sets and removes of its lifetime one commit: one flush to the disk in place of one per
    // write, for a frame that stores several values. Each value is readable at once as usual; a commit
    // that fails keeps them in memory for the run, as a failed set does. Batches do not nest (an inner
    // one changes nothing); while writes wait for a lock, or when the database cannot take the batch's
    // lock at once, the writes inside go their usual way. Main thread.
    class Batch {
    public:
        explicit Batch(KeyValueStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        KeyValueStore& store_;
        bool began_ = false;
    };

    const std::string& path() const { return path_; }
    // False when the database could not be opened at all (every value then lives in memory only).
    bool isPersistent() const { return db_ != nullptr && !readOnly_; }
    // True when the stored values could be read but nothing can be written (a read-only folder or disk):
    // every change then lives in memory for the run (logged once, at the open).
    bool isReadOnly() const { return readOnly_; }
    // Sets and removes kept because the database was locked, not yet committed.
    size_t waitingWrites() const;
    // Waits up to timeout for the kept writes to be committed; true when none is left (tests, shutdown).
    bool flush(std::chrono::milliseconds timeout);

private:
    using Value = std::variant<long long, double, std::string>;
    using Change = std::optional<Value>;  // nullopt: the key is removed
    struct Waiting {
        Change change;
        uint64_t order = 0;
    };
    std::optional<Value> read(std::string_view key);
    void write(std::string_view key, Change change);
    bool open();
    bool openReadOnly();
    bool hasOwnLayout();
    void setAside();
    void keep(std::string_view key, Change change);
    void writerLoop();
    std::string keptPath() const { return path_ + kKeptSuffix; }
    // Brings the file of kept writes up to date with waiting_ (removes it when nothing waits).
    void saveWaiting();
    // At open: hands on the writes an earlier run had to keep.
    void restoreKept();

    std::string path_;
    SyncLevel sync_;
    sqlite3* db_ = nullptr;
    bool readOnly_ = false;
    // Inside a Batch: the writes applied to its open transaction, in case its commit fails.
    bool batching_ = false;
    std::map<std::string, Change, std::less<>> batched_;

    mutable std::mutex mutex_;  // guards everything below
    std::condition_variable changed_;
    // Values whose set could not be stored, kept in memory for the rest of the run.
    std::map<std::string, Change, std::less<>> unsaved_;
    // Writes that found the database locked, waiting for the writer thread.
    std::map<std::string, Waiting, std::less<>> waiting_;
    uint64_t nextOrder_ = 0;
    uint64_t waitingVersion_ = 0;  // counts the changes of waiting_

    std::mutex fileMutex_;       // guards savedVersion_ and the writing of the kept file
    uint64_t savedVersion_ = 0;  // the waitingVersion_ that the kept file holds
    bool writerRunning_ = false;
    bool stopping_ = false;
    std::thread writer_;
};

}  // namespace engine
