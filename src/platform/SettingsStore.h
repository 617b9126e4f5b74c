#pragma once
// The player's progress and settings: a small typed key/value store kept in
// one SQLite file. Every set is committed before it returns (inside a Batch,
// when the batch ends), so a crash or a killed process never loses a value
// the game was told was saved. When the
// file cannot take a write right now (another program holds it locked), the
// value is kept in memory, read back from there, and saved with the next set
// that gets through; the player is told once.
// Not thread-safe: one store per process, used from one thread.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tw {

/// How long the settings store waits for another program's lock before giving up.
struct StoreWaits {
    std::chrono::milliseconds open{3000};   ///< reading the file at start-up
    std::chrono::milliseconds write{1000};  ///< each set
};

class SettingsStore {
public:
    /// Receives one human-readable line per problem (damaged file moved aside, save not possible).
    using LogFn = std::function<void(const std::string&)>;

    /// Where this store's values live.
    enum class Mode {
        Saving,    ///< in the file; every set is committed before it returns, or kept until it can be
        ReadOnly,  ///< read from a file that cannot be written; changes live in memory for this run
        InUse,     ///< the file is locked by another program and was not read; this run lives in memory
        Memory,    ///< no file at all (tests, `--store :memory:`)
    };

    using Waits = StoreWaits;

    /// Opens or creates the store at `path`. A damaged file is moved aside, a locked or read-only one
    /// is used without writing to it; nullptr (logged) when there is nothing usable and nowhere to start.
    static std::unique_ptr<SettingsStore> open(const std::filesystem::path& path, const LogFn& logError,
                                               Waits waits = {});
    /// In-memory store for tests and for runs that must not touch the disk.
    static std::unique_ptr<SettingsStore> openInMemory();
    /// $XDG_DATA_HOME/tarnwick/progress.db, else $HOME/.local/share/tarnwick/progress.db; creates the folder.
    static std::filesystem::path defaultPath();

    Mode mode() const { return mode_; }
    /// Values set but not yet in the file; they are read back from memory and retried at every set.
    std::size_t unsavedCount() const { return unsaved_.size(); }
    /// Sends later problem lines to `logError` (the game's log, once it runs).
    void setLog(LogFn logError);
    /// Tries once more to save the unsaved values; true when nothing is left unsaved.
    bool flush();

    /// The int at `key`; 0 if never written, holding a string, or outside 32 bits.
    int getInt(std::string_view key) const;
    /// Stores an int, replacing any value of either type.
    void setInt(std::string_view key, int value);
    /// The string at `key`; "" if never written or holding an int.
    std::string getString(std::string_view key) const;
    /// Stores a string, replacing any value of either type.
    void setString(std::string_view key, std::string_view value);
    /// True once `key` has been written with either type.
    bool hasKey(std::string_view key) const;
    /// Every key sorted by key, with its value as read: ints as decimals, strings quoted and escaped.
    std::vector<std::pair<std::string, std::string>> dump() const;

    /// Groups the sets made while it lives into one commit: the file takes all of them or none, so a
    /// kill or a failed write part-way leaves it as it was before the first. Values that could not
    /// be saved stay unsaved together and go with the next set that gets through. Batches may nest;
    /// the outermost one saves.
    class Batch {
    public:
        explicit Batch(SettingsStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        SettingsStore& store_;
    };

    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;
    /// Makes a last attempt to save unsaved values (and says which are lost), then closes the database.
    ~SettingsStore();

private:
    struct DbCloser {
        void operator()(sqlite3* db) const;
    };
    struct StmtFinalizer {
        void operator()(sqlite3_stmt* stmt) const;
    };
    using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
    using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;
    using Value = std::variant<int, std::string>;

    SettingsStore(DbPtr db, Mode mode, std::string name, LogFn logError);
    static std::unique_ptr<SettingsStore> connect(const std::filesystem::path& path, bool createSchema,
                                                  Waits waits, const LogFn& logError);
    static std::unique_ptr<SettingsStore> openCopy(const std::filesystem::path& path, bool immutable,
                                                   const std::string& why, const LogFn& logError);
    static std::unique_ptr<SettingsStore> inMemory(Mode mode, std::string name, const LogFn& logError);
    bool prepareStatements();
    void set(std::string_view key, Value value);
    bool writeRow(const std::string& key, const Value& value);
    bool saveUnsaved();
    const Value* unsavedValue(std::string_view key) const;
    void endBatch();

    // Declared first so it is closed after the statements are finalised.
    DbPtr db_;
    Mode mode_;
    std::string name_;
    LogFn logError_;
    StmtPtr selectOne_;
    StmtPtr selectAll_;
    StmtPtr upsertInt_;
    StmtPtr upsertString_;
    std::map<std::string, Value, std::less<>> unsaved_;
    bool toldUnsaved_ = false;
    /// Open batches; while there is one, sets wait in `unsaved_` for its end.
    int batchDepth_ = 0;
};

}  // namespace tw
