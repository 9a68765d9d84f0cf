// The key-value store: typed settings under text keys, kept in one SQLite database file.
//
// Values are bool, int, float, double or text; a read of a key never written (or written with another
// kind of value that cannot be read as the asked type) answers the caller's default. Every set is
// committed to the database before it returns (WAL journal, synchronous FULL by default), so a value
// survives the process being killed right after the call. A database file that cannot be read is moved
// aside together with its -wal and -shm files (suffix ".damaged-N") and a fresh one is started, with a
// log line. A set that cannot be stored (full disk, read-only directory) logs, keeps the value in
// memory for the rest of the run and leaves the stored data as it was.
//
// Threads: main thread (the product's static services call it from there).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;

namespace engine {

class KeyValueStore {
public:
    // How hard SQLite pushes each commit to the disk (PRAGMA synchronous).
    enum class SyncLevel { Normal, Full, Extra };

    // The process-wide store in the file service's writable directory ("settings.sqlite"), opened on
    // first use.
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
    const std::string& path() const { return path_; }
    // False when the database could not be opened at all (every value then lives in memory only).
    bool isPersistent() const { return db_ != nullptr; }

private:
    using Value = std::variant<long long, double, std::string>;
    std::optional<Value> read(std::string_view key);
    void write(std::string_view key, Value value);
    bool open();
    void setAside();

    std::string path_;
    SyncLevel sync_;
    sqlite3* db_ = nullptr;
    // Values whose set could not be stored, kept for the rest of the run.
    std::map<std::string, Value, std::less<>> unsaved_;
};

}  // namespace engine
