#include "engine/platform/key_value_store.h"

#include <sqlite3.h>

#include <bit>
#include <cstdio>
#include <filesystem>

#include "engine/base/log.h"
#include "engine/platform/app_identity.h"
#include "engine/platform/file_service.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
constexpr const char* kTag = "KeyValueStore";

std::unique_ptr<KeyValueStore>& instance() {
    static std::unique_ptr<KeyValueStore> store;
    return store;
}

// One prepared statement, finalized when it goes out of scope.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    // Needed before the connection closes, because sqlite3_close refuses while a statement is
    // still open; finalizing a null statement does nothing.
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return rc_ == SQLITE_OK; }
    int code() const { return rc_; }
    sqlite3_stmt* get() const { return stmt_; }
    void bindText(int index, std::string_view text) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the view need not outlive this call.
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_;
};

bool isDamage(int rc) {
    // The low byte of an extended result code is its primary code: 267 (SQLITE_CORRUPT_VTAB) &
    // 0xff is 11, SQLITE_CORRUPT.
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}
// Busy means another connection holds the lock, so the write is worth trying again; other errors
// are not retried.
bool isBusy(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// How long the writer thread's connection waits for the lock per try, and how many tries it makes
// once the store is being closed.
constexpr int kWriterBusyMs = 200;
// Busy results are counted only while closing: ten are retried and the eleventh ends the loop,
// after about 2.2 s if each try waits its full 200 ms.
constexpr int kClosingTries = 10;
constexpr auto kRetryPause = std::chrono::milliseconds(50);

using StoredValue = std::variant<long long, double, std::string>;

// Applies one set (or, without a value, one removal); answers SQLite's result, SQLITE_DONE on success.
int apply(sqlite3* db, std::string_view key, const std::optional<StoredValue>& change) {
    Statement st(db, change ? "INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)" : "DELETE FROM kv WHERE key = ?1");
    // A failed prepare answers its own code, so callers can tell a busy database from other errors
    // here as well.
    if (!st.ok()) return st.code();
    st.bindText(1, key);
    if (change) {
        // The variant holds one alternative, so one of these three lines binds the value, and
        // SQLite stores it with that type.
        if (auto* i = std::get_if<long long>(&*change)) sqlite3_bind_int64(st.get(), 2, *i);
        if (auto* d = std::get_if<double>(&*change)) sqlite3_bind_double(st.get(), 2, *d);
        if (auto* t = std::get_if<std::string>(&*change)) st.bindText(2, *t);
    }
    // Removing a key that is not there also ends in SQLITE_DONE.
    return sqlite3_step(st.get());
}

// The file of kept writes: a header, then per write the key (u32 length, bytes), a kind byte (0 remove,
// 1 integer, 2 real, 3 text) and the value (8 bytes, or u32 length and bytes), little-endian.
constexpr std::string_view kKeptHeader = "kept-writes 1\n";

// Earlier versions began the same layout with the app's name: "<name>-kept-writes 1\n". Such a file,
// left by a run of this app that was killed, is still read.
std::string earlierKeptHeader() { return appIdentity().name + "-" + std::string(kKeptHeader); }

// Writes the low bytes first whatever the machine's byte order: 258 in 4 bytes becomes 02 01 00
// 00.
void putU64(std::vector<uint8_t>& out, uint64_t v, int bytes = 8) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void putText(std::vector<uint8_t>& out, std::string_view text) {
    putU64(out, text.size(), 4);
    out.insert(out.end(), text.begin(), text.end());
}

class KeptReader {
public:
    explicit KeptReader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    // Steps over the header, today's or an earlier one; false when the file begins with neither.
    bool header() {
        const std::string_view all(reinterpret_cast<const char*>(bytes_.data()), bytes_.size());
        const std::string earlier = earlierKeptHeader();
        for (const std::string_view accepted : {kKeptHeader, std::string_view(earlier)})
            if (all.starts_with(accepted)) {
                at_ = accepted.size();
                return true;
            }
        return false;
    }
    bool done() const { return at_ == bytes_.size(); }
    std::optional<uint64_t> number(int size) {
        if (bytes_.size() - at_ < static_cast<size_t>(size)) return std::nullopt;
        uint64_t v = 0;
        for (int i = 0; i < size; ++i) v |= uint64_t(bytes_[at_ + static_cast<size_t>(i)]) << (8 * i);
        at_ += static_cast<size_t>(size);
        return v;
    }
    std::optional<std::string> text() {
        auto length = number(4);
        if (!length || bytes_.size() - at_ < *length) return std::nullopt;
        std::string out(reinterpret_cast<const char*>(bytes_.data() + at_), static_cast<size_t>(*length));
        at_ += static_cast<size_t>(*length);
        return out;
    }

private:
    const std::vector<uint8_t>& bytes_;
    size_t at_ = 0;
};

const char* syncPragma(KeyValueStore::SyncLevel sync) {
    return sync == KeyValueStore::SyncLevel::Normal  ? "PRAGMA synchronous=NORMAL"
           : sync == KeyValueStore::SyncLevel::Extra ? "PRAGMA synchronous=EXTRA"
                                                     : "PRAGMA synchronous=FULL";
}
}  // namespace

// Opens the default database on first use. The reference ends with the next reset(), which
// destroys the store.
KeyValueStore& KeyValueStore::get() {
    auto& store = instance();
    if (!store) reset();
    return *store;
}

void KeyValueStore::reset(const std::string& dbPath, SyncLevel sync) {
    auto& store = instance();
    // The old store goes first: its destructor waits for the writer thread and closes the file
    // before the new store opens what may be the same path.
    store.reset();
    std::string path = dbPath.empty() ? FileService::get().writablePath() + kFileName : dbPath;
    store = std::make_unique<KeyValueStore>(path, sync);
}

KeyValueStore::KeyValueStore(std::string dbPath, SyncLevel sync) : path_(std::move(dbPath)), sync_(sync) {
    // A link (written through, it would change another file), a directory or any other kind of file
    // in the place of the database or its journal is set aside unopened, and a fresh store made.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::error_code ec;
        const auto status = fs::symlink_status(path_ + suffix, ec);
        if (!ec && status.type() != fs::file_type::not_found && status.type() != fs::file_type::regular) {
            log(kTag, "%s%s is not a plain file", path_.c_str(), suffix);
            setAside();
            break;
        }
    }
    bool opened = open();
    if (!opened && db_) {  // opened but unreadable: start over with a fresh file
        sqlite3_close(db_);
        db_ = nullptr;
        setAside();
        opened = open();
    }
    if (!opened) {
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
        if (openReadOnly())
            log(kTag, "%s can only be read (a read-only folder?); changes are kept in memory for this run",
                path_.c_str());
        else
            log(kTag, "cannot open %s; settings are kept in memory for this run", path_.c_str());
    }
    if (!readOnly_) restoreKept();
}

// Reads the side file and replays it through write(), so a database that is still locked queues
// the entries again. Decoding stops at the first incomplete or unknown record, and the records
// before it are still used. The entry for setInt("a", 5) takes 14 bytes: 4 for the length, 1 for
// the key, 1 for the kind and 8 for the value.
void KeyValueStore::restoreKept() {
    std::error_code ec;
    if (!fs::exists(keptPath(), ec)) return;
    auto bytes = FileService::get().readBytes(keptPath());
    std::vector<std::pair<std::string, Change>> writes;
    bool whole = bytes.has_value();
    if (whole) {
        KeptReader in(*bytes);
        whole = in.header();
        while (whole && !in.done()) {
            auto key = in.text();
            auto kind = in.number(1);
            whole = key && kind && *kind <= 3;
            if (!whole) break;
            // Kind 0 matches no branch below and leaves this empty, which means a removal.
            Change change;
            if (*kind == 1 || *kind == 2) {
                auto bits = in.number(8);
                whole = bits.has_value();
                if (whole && *kind == 1) change = Value(static_cast<long long>(*bits));
                if (whole && *kind == 2) change = Value(std::bit_cast<double>(*bits));
            } else if (*kind == 3) {
                auto value = in.text();
                whole = value.has_value();
                if (whole) change = Value(std::move(*value));
            }
            // A record is added only once its value has been read in full.
            if (whole) writes.emplace_back(std::move(*key), std::move(change));
        }
    }
    if (!whole)
        log(kTag, "the kept writes in %s are damaged; %zu of them are used", keptPath().c_str(), writes.size());
    else
        log(kTag, "storing %zu writes kept by an earlier run", writes.size());
    for (auto& [key, change] : writes) write(key, std::move(change));
    if (db_ && waitingWrites() == 0) fs::remove(keptPath(), ec);  // all of them are in the database now
}

KeyValueStore::~KeyValueStore() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so that the writer cannot miss it between testing the flag and going
        // to sleep.
        stopping_ = true;
    }
    changed_.notify_all();
    // The writer uses this object's members, so it must have ended before they go away. It first
    // tries to commit what is waiting, so closing can take a moment.
    if (writer_.joinable()) writer_.join();
    sqlite3_close(db_);
}

// Opens the file and checks it. Leaves db_ set when the file opened but is damaged.
bool KeyValueStore::open() {
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                             nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);  // opening only; afterwards a locked database is never waited for
    // Until the file has proved healthy, closing must not delete its -wal: it may hold the newest
    // values and has to be set aside together with the database.
    int persistWal = 1;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &persistWal);
    // The journal is folded back into the database after every commit and cut back to 32 KiB, so it
    // never grows past a few pages however many values are written (a small disk is not filled by it).
    for (const char* sql :
         {"PRAGMA journal_mode=WAL", syncPragma(sync_), "PRAGMA wal_autocheckpoint=1",
          "PRAGMA journal_size_limit=32768", "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value)"}) {
        rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            if (isDamage(rc)) return false;
            // The name is taken by something else (a view, an index): this file can never hold values.
            if ((rc & 0xff) == SQLITE_ERROR && std::string_view(sql).starts_with("CREATE")) {
                log(kTag, "%s: %s", path_.c_str(), sqlite3_errmsg(db_));
                return false;
            }
            log(kTag, "%s on %s: %s", sql, path_.c_str(), sqlite3_errmsg(db_));
            sqlite3_close(db_);
            db_ = nullptr;
            return false;
        }
    }
    Statement check(db_, "PRAGMA quick_check");
    bool healthy = check.ok() && sqlite3_step(check.get()) == SQLITE_ROW &&
                   std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0))) == "ok";
    if (!healthy || !hasOwnLayout()) return false;
    persistWal = 0;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &persistWal);
    sqlite3_busy_timeout(db_, 0);
    return true;
}

// The stored values of a database that cannot be opened for writing (a read-only folder or disk): read
// as they are (immutable: no journal, no lock file is needed beside it), so the app keeps its settings.
bool KeyValueStore::openReadOnly() {
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(path_, ec))) return false;
    std::string uri = "file:";
    for (char c : path_) {
        if (c == '?' || c == '#' || c == '%') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        } else {
            uri += c;
        }
    }
    uri += "?immutable=1";
    if (sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW, nullptr) !=
            SQLITE_OK ||
        !hasOwnLayout()) {
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    readOnly_ = true;
    return true;
}

// Whether the kv table is the store's own: exactly the columns key (the primary key) and value. A table
// of another layout would make every set fail, or (without the key as primary key) pile up copies.
bool KeyValueStore::hasOwnLayout() {
    Statement columns(db_, "PRAGMA table_info(kv)");
    int count = 0;
    bool key = false, value = false;
    while (columns.ok() && sqlite3_step(columns.get()) == SQLITE_ROW) {
        ++count;
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 1));
        const std::string_view column = name ? name : "";
        // Column 5 of table_info is the place in the primary key, counted from 1, or 0 outside it.
        // In a table keyed on (value, key), key has place 2 and is refused.
        const int primary = sqlite3_column_int(columns.get(), 5);
        key = key || (column == "key" && primary == 1);
        value = value || (column == "value" && primary == 0);
    }
    // The count matters as well: a table with key, value and a third column is refused.
    if (count == 2 && key && value) return true;
    log(kTag, "%s holds a settings table of another layout; it cannot be used", path_.c_str());
    return false;
}

void KeyValueStore::setAside() {
    std::error_code ec;
    std::string aside;
    for (int n = 1;; ++n) {
        aside = path_ + ".damaged-" + std::to_string(n);
        if (!fs::exists(aside, ec)) break;
    }
    // The -wal belongs to its database: they move together or not at all (a journal without its
    // database moves alone).
    std::error_code moved;
    if (fs::exists(fs::symlink_status(path_, ec))) fs::rename(path_, aside, moved);
    if (moved) {
        log(kTag, "damaged database %s could not be moved aside: %s", path_.c_str(), moved.message().c_str());
        return;
    }
    for (const char* suffix : {"-wal", "-shm"})
        if (fs::exists(fs::symlink_status(path_ + suffix, ec))) fs::rename(path_ + suffix, aside + suffix, ec);
    log(kTag, "database moved aside to %s; starting a fresh one", aside.c_str());
}

// Looks in the order that puts the newest value first. An entry holding a removal answers nullopt
// at once, which hides the older value still in the table.
std::optional<KeyValueStore::Value> KeyValueStore::read(std::string_view key) {
    {
        std::lock_guard lock(mutex_);
        if (auto it = waiting_.find(key); it != waiting_.end()) return it->second.change;
        if (auto it = unsaved_.find(key); it != unsaved_.end()) return it->second;
    }
    if (!db_) return std::nullopt;
    Statement st(db_, "SELECT value FROM kv WHERE key = ?1");
    if (!st.ok()) return std::nullopt;
    st.bindText(1, key);
    if (sqlite3_step(st.get()) != SQLITE_ROW) return std::nullopt;
    switch (sqlite3_column_type(st.get(), 0)) {
        case SQLITE_INTEGER: return Value(static_cast<long long>(sqlite3_column_int64(st.get(), 0)));
        case SQLITE_FLOAT: return Value(sqlite3_column_double(st.get(), 0));
        case SQLITE_TEXT:
            // The byte count is passed along so that text containing a zero byte comes back whole.
            return Value(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)),
                                     static_cast<size_t>(sqlite3_column_bytes(st.get(), 0))));
        // Null and blob values are treated as if the key were missing.
        default: return std::nullopt;
    }
}

void KeyValueStore::write(std::string_view key, Change change) {
    bool behind = false;
    {
        std::lock_guard lock(mutex_);
        // Behind writes that are still waiting, a direct commit would overtake them.
        if (!waiting_.empty()) {
            waiting_.insert_or_assign(std::string(key), Waiting{std::move(change), ++nextOrder_});
            ++waitingVersion_;
            behind = true;
        }
    }
    if (behind) {
        saveWaiting();
        return;
    }
    if (db_ && !readOnly_) {
        const int rc = apply(db_, key, change);
        if (rc == SQLITE_DONE) {
            if (batching_) batched_.insert_or_assign(std::string(key), change);
            std::lock_guard lock(mutex_);
            if (auto it = unsaved_.find(key); it != unsaved_.end()) unsaved_.erase(it);
            return;
        }
        if (isBusy(rc)) {
            keep(key, std::move(change));
            return;
        }
        log(kTag, "could not store \"%.*s\": %s; kept in memory for this run", static_cast<int>(key.size()), key.data(),
            sqlite3_errmsg(db_));
    }
    std::lock_guard lock(mutex_);
    unsaved_.insert_or_assign(std::string(key), std::move(change));
}

KeyValueStore::Batch::Batch(KeyValueStore& store) : store_(store) {
    if (!store_.db_ || store_.readOnly_ || store_.batching_) return;
    {
        std::lock_guard lock(store_.mutex_);
        if (!store_.waiting_.empty()) return;  // its writes queue behind those anyway
    }
    began_ = sqlite3_exec(store_.db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    store_.batching_ = began_;
}

KeyValueStore::Batch::~Batch() {
    if (!began_) return;
    store_.batching_ = false;
    const auto batched = std::move(store_.batched_);
    // A moved-from container has no promised content, so it is emptied explicitly for the next
    // batch.
    store_.batched_.clear();
    if (sqlite3_exec(store_.db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return;
    log(kTag, "could not store %zu values together: %s; kept in memory for this run", batched.size(),
        sqlite3_errmsg(store_.db_));
    sqlite3_exec(store_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
    std::lock_guard lock(store_.mutex_);
    // The rollback undid these writes in the table, so read() has to find them in unsaved_
    // instead.
    for (const auto& [key, change] : batched) store_.unsaved_.insert_or_assign(key, change);
}

// Hands a write that found the database locked to the writer thread (started when it is not running).
void KeyValueStore::keep(std::string_view key, Change change) {
    {
        std::lock_guard lock(mutex_);
        waiting_.insert_or_assign(std::string(key), Waiting{std::move(change), ++nextOrder_});
        ++waitingVersion_;
        // The flag is read and cleared under mutex_, so either the running writer still sees the
        // new entry or a new thread is started for it.
        if (!writerRunning_) {
            if (writer_.joinable()) writer_.join();  // ended: it only clears its flag on the way out
            writerRunning_ = true;
            writer_ = std::thread([this] { writerLoop(); });
        }
    }
    changed_.notify_all();
    // Puts the write on disk right away, so it can be replayed at the next start if the program
    // ends before the lock is released.
    saveWaiting();
}

// Writes a snapshot of waiting_ to the side file, or deletes the file when nothing waits. The
// bytes are built under mutex_, but the disk is touched under fileMutex_ alone, so readers of the
// maps do not wait for it.
void KeyValueStore::saveWaiting() {
    std::vector<uint8_t> bytes;
    uint64_t version = 0;
    {
        std::lock_guard lock(mutex_);
        version = waitingVersion_;
        if (!waiting_.empty()) {
            bytes.assign(kKeptHeader.begin(), kKeptHeader.end());
            for (const auto& [key, write] : waiting_) {
                putText(bytes, key);
                const auto& c = write.change;
                if (!c) {
                    bytes.push_back(0);
                } else if (auto* i = std::get_if<long long>(&*c)) {
                    bytes.push_back(1);
                    putU64(bytes, static_cast<uint64_t>(*i));
                } else if (auto* d = std::get_if<double>(&*c)) {
                    bytes.push_back(2);
                    putU64(bytes, std::bit_cast<uint64_t>(*d));
                } else {
                    bytes.push_back(3);
                    putText(bytes, std::get<std::string>(*c));
                }
            }
        }
    }
    // Writers of older versions that come late must not overwrite a newer file.
    std::lock_guard fileLock(fileMutex_);
    // If one thread holds version 5 and another saves version 6 first, the first finds 5 <= 6 and
    // leaves the newer file alone.
    if (version <= savedVersion_) return;
    savedVersion_ = version;
    std::error_code ec;
    if (bytes.empty())
        fs::remove(keptPath(), ec);
    else
        (void)FileService::get().writeBytes(keptPath(), bytes);  // a failure is logged there
}

// Commits the waiting writes on a connection of its own, all in one transaction, until none is left.
void KeyValueStore::writerLoop() {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, kWriterBusyMs);
        sqlite3_exec(db, syncPragma(sync_), nullptr, nullptr, nullptr);
    }
    int busyTries = 0;
    std::unique_lock lock(mutex_);
    while (!waiting_.empty()) {
        // A copy, so that reads and writes can go on while the transaction runs without the lock.
        const auto batch = waiting_;
        lock.unlock();
        int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (auto it = batch.begin(); rc == SQLITE_OK && it != batch.end(); ++it) {
            rc = apply(db, it->first, it->second.change);
            // SQLITE_DONE is success for a step but not zero, so it is turned into SQLITE_OK for
            // the loop condition and the commit.
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
        }
        if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        // Copied before the rollback, which would replace the connection's message.
        const std::string error = sqlite3_errmsg(db);
        if (rc != SQLITE_OK) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        lock.lock();
        if (isBusy(rc) && !(stopping_ && ++busyTries > kClosingTries)) {
            // The pause ends early when the store is closing, and new entries that arrive during
            // it join the next copy.
            changed_.wait_for(lock, kRetryPause, [this] { return stopping_; });
            continue;
        }
        if (isBusy(rc)) {  // closing and still locked: the kept file holds them for the next open
            log(kTag, "%zu kept values wait beside the database for the next start: %s", waiting_.size(),
                error.c_str());
            // waiting_ and the side file are left as they are, so restoreKept can replay the
            // writes at the next open.
            break;
        }
        if (rc != SQLITE_OK)
            log(kTag, "could not store %zu kept values: %s; kept in memory for this run", batch.size(), error.c_str());
        // Done with the batch; a key set again meanwhile keeps its newer write waiting.
        for (const auto& [key, write] : batch) {
            auto it = waiting_.find(key);
            // If a key copied with order 3 is set again during the commit, its entry now has order
            // 4 and stays for the next round.
            if (it == waiting_.end() || it->second.order != write.order) continue;
            if (rc == SQLITE_OK)
                unsaved_.erase(key);
            else
                unsaved_.insert_or_assign(key, write.change);
            waiting_.erase(it);
        }
        // Makes the snapshot below newer than the saved one, so the side file shrinks or
        // disappears.
        ++waitingVersion_;
        busyTries = 0;
        lock.unlock();
        saveWaiting();
        lock.lock();
        changed_.notify_all();
    }
    // Cleared in the same locked stretch in which the loop ended, so keep() cannot mistake a
    // finished writer for a running one.
    writerRunning_ = false;
    changed_.notify_all();
    lock.unlock();
    sqlite3_close(db);
}

size_t KeyValueStore::waitingWrites() const {
    std::lock_guard lock(mutex_);
    return waiting_.size();
}

// Waits until nothing is queued and the writer has ended, or answers false at the time-out. Values
// held in unsaved_ are not counted.
bool KeyValueStore::flush(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [this] { return waiting_.empty() && !writerRunning_; });
}

void KeyValueStore::remove(std::string_view key) { write(key, std::nullopt); }

// Numbers of either kind are accepted, nonzero meaning true; text gives the fallback, even "1".
bool KeyValueStore::getBool(std::string_view key, bool fallback) {
    auto v = read(key);
    if (!v) return fallback;
    if (auto* i = std::get_if<long long>(&*v)) return *i != 0;
    if (auto* d = std::get_if<double>(&*v)) return *d != 0.0;
    return fallback;
}

int KeyValueStore::getInt(std::string_view key, int fallback) {
    auto v = read(key);
    if (!v) return fallback;
    if (auto* i = std::get_if<long long>(&*v)) return static_cast<int>(*i);
    // The conversion drops the fraction: 2.9 reads as 2 and -2.9 as -2.
    if (auto* d = std::get_if<double>(&*v)) return static_cast<int>(*d);
    return fallback;
}

double KeyValueStore::getDouble(std::string_view key, double fallback) {
    auto v = read(key);
    if (!v) return fallback;
    if (auto* i = std::get_if<long long>(&*v)) return static_cast<double>(*i);
    if (auto* d = std::get_if<double>(&*v)) return *d;
    return fallback;
}

// Values from setFloat come back unchanged, since double holds each float value exactly.
float KeyValueStore::getFloat(std::string_view key, float fallback) {
    return static_cast<float>(getDouble(key, fallback));
}

// Numbers are not converted to text: after setInt, getString on that key answers the fallback.
std::string KeyValueStore::getString(std::string_view key, std::string_view fallback) {
    auto v = read(key);
    if (auto* s = v ? std::get_if<std::string>(&*v) : nullptr) return *s;
    return std::string(fallback);
}

// Stored as the integer 1 or 0, so getInt reads the same key as 1 or 0.
void KeyValueStore::setBool(std::string_view key, bool value) { write(key, Value(value ? 1LL : 0LL)); }
void KeyValueStore::setInt(std::string_view key, int value) { write(key, Value(static_cast<long long>(value))); }
void KeyValueStore::setFloat(std::string_view key, float value) { write(key, Value(static_cast<double>(value))); }
void KeyValueStore::setDouble(std::string_view key, double value) { write(key, Value(value)); }
void KeyValueStore::setString(std::string_view key, std::string_view value) { write(key, Value(std::string(value))); }

}  // namespace engine
