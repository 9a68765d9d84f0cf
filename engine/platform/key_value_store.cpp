#include "engine/platform/key_value_store.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>

#include "engine/base/log.h"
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
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return rc_ == SQLITE_OK; }
    int code() const { return rc_; }
    sqlite3_stmt* get() const { return stmt_; }
    void bindText(int index, std::string_view text) {
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_;
};

bool isDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}
}  // namespace

KeyValueStore& KeyValueStore::get() {
    auto& store = instance();
    if (!store) reset();
    return *store;
}

void KeyValueStore::reset(const std::string& dbPath, SyncLevel sync) {
    auto& store = instance();
    store.reset();
    std::string path = dbPath.empty() ? FileService::get().writablePath() + "settings.sqlite" : dbPath;
    store = std::make_unique<KeyValueStore>(path, sync);
}

KeyValueStore::KeyValueStore(std::string dbPath, SyncLevel sync) : path_(std::move(dbPath)), sync_(sync) {
    if (open()) return;
    if (db_) {  // opened but unreadable: start over with a fresh file
        sqlite3_close(db_);
        db_ = nullptr;
        setAside();
        if (open()) return;
    }
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    log(kTag, "cannot open %s; settings are kept in memory for this run", path_.c_str());
}

KeyValueStore::~KeyValueStore() { sqlite3_close(db_); }

// Opens the file and checks it. Leaves db_ set when the file opened but is damaged.
bool KeyValueStore::open() {
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    // Until the file has proved healthy, closing must not delete its -wal: it may hold the newest
    // values and has to be set aside together with the database.
    int persistWal = 1;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &persistWal);
    const char* syncPragma = sync_ == SyncLevel::Normal ? "PRAGMA synchronous=NORMAL"
                             : sync_ == SyncLevel::Extra ? "PRAGMA synchronous=EXTRA"
                                                         : "PRAGMA synchronous=FULL";
    for (const char* sql : {"PRAGMA journal_mode=WAL", syncPragma,
                            "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value)"}) {
        rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            if (isDamage(rc)) return false;
            log(kTag, "%s on %s: %s", sql, path_.c_str(), sqlite3_errmsg(db_));
            sqlite3_close(db_);
            db_ = nullptr;
            return false;
        }
    }
    Statement check(db_, "PRAGMA quick_check");
    bool healthy = check.ok() && sqlite3_step(check.get()) == SQLITE_ROW &&
                   std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0))) == "ok";
    if (!healthy) return false;
    persistWal = 0;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &persistWal);
    return true;
}

void KeyValueStore::setAside() {
    std::error_code ec;
    std::string aside;
    for (int n = 1;; ++n) {
        aside = path_ + ".damaged-" + std::to_string(n);
        if (!fs::exists(aside, ec)) break;
    }
    // The -wal belongs to its database: they move together or not at all.
    fs::rename(path_, aside, ec);
    if (ec) {
        log(kTag, "damaged database %s could not be moved aside: %s", path_.c_str(), ec.message().c_str());
        return;
    }
    for (const char* suffix : {"-wal", "-shm"})
        if (fs::exists(path_ + suffix, ec)) fs::rename(path_ + suffix, aside + suffix, ec);
    log(kTag, "damaged database moved aside to %s; starting a fresh one", aside.c_str());
}

std::optional<KeyValueStore::Value> KeyValueStore::read(std::string_view key) {
    if (auto it = unsaved_.find(key); it != unsaved_.end()) return it->second;
    if (!db_) return std::nullopt;
    Statement st(db_, "SELECT value FROM kv WHERE key = ?1");
    if (!st.ok()) return std::nullopt;
    st.bindText(1, key);
    if (sqlite3_step(st.get()) != SQLITE_ROW) return std::nullopt;
    switch (sqlite3_column_type(st.get(), 0)) {
        case SQLITE_INTEGER: return Value(static_cast<long long>(sqlite3_column_int64(st.get(), 0)));
        case SQLITE_FLOAT: return Value(sqlite3_column_double(st.get(), 0));
        case SQLITE_TEXT:
            return Value(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)),
                                     static_cast<size_t>(sqlite3_column_bytes(st.get(), 0))));
        default: return std::nullopt;
    }
}

void KeyValueStore::write(std::string_view key, Value value) {
    if (db_) {
        Statement st(db_, "INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)");
        int rc = st.code();
        if (st.ok()) {
            st.bindText(1, key);
            if (auto* i = std::get_if<long long>(&value)) sqlite3_bind_int64(st.get(), 2, *i);
            if (auto* d = std::get_if<double>(&value)) sqlite3_bind_double(st.get(), 2, *d);
            if (auto* s = std::get_if<std::string>(&value)) st.bindText(2, *s);
            rc = sqlite3_step(st.get());
        }
        if (rc == SQLITE_DONE) {
            if (auto it = unsaved_.find(key); it != unsaved_.end()) unsaved_.erase(it);
            return;
        }
        log(kTag, "could not store \"%.*s\": %s; kept in memory for this run", static_cast<int>(key.size()),
            key.data(), sqlite3_errmsg(db_));
    }
    unsaved_.insert_or_assign(std::string(key), std::move(value));
}

void KeyValueStore::remove(std::string_view key) {
    if (auto it = unsaved_.find(key); it != unsaved_.end()) unsaved_.erase(it);
    if (!db_) return;
    Statement st(db_, "DELETE FROM kv WHERE key = ?1");
    if (!st.ok()) return;
    st.bindText(1, key);
    if (sqlite3_step(st.get()) != SQLITE_DONE) log(kTag, "could not remove a key: %s", sqlite3_errmsg(db_));
}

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

float KeyValueStore::getFloat(std::string_view key, float fallback) {
    return static_cast<float>(getDouble(key, fallback));
}

std::string KeyValueStore::getString(std::string_view key, std::string_view fallback) {
    auto v = read(key);
    if (auto* s = v ? std::get_if<std::string>(&*v) : nullptr) return *s;
    return std::string(fallback);
}

void KeyValueStore::setBool(std::string_view key, bool value) { write(key, Value(value ? 1LL : 0LL)); }
void KeyValueStore::setInt(std::string_view key, int value) { write(key, Value(static_cast<long long>(value))); }
void KeyValueStore::setFloat(std::string_view key, float value) { write(key, Value(static_cast<double>(value))); }
void KeyValueStore::setDouble(std::string_view key, double value) { write(key, Value(value)); }
void KeyValueStore::setString(std::string_view key, std::string_view value) { write(key, Value(std::string(value))); }

}  // namespace engine
