#pragma once
// The player's progress and settings: a small typed key/value store kept in
// one SQLite file. Every set is committed before it returns, so a crash or a
// killed process never loses a value the game was told was saved.
// Not thread-safe: one store per process, used from one thread.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tw {

class SettingsStore {
public:
    /// Receives one human-readable line per problem (damaged file moved aside, failed save).
    using LogFn = std::function<void(const std::string&)>;

    /// Opens or creates the store at `path`, moving a damaged file aside; nullptr (logged) if impossible.
    static std::unique_ptr<SettingsStore> open(const std::filesystem::path& path, const LogFn& logError);
    /// In-memory store for tests and for runs that must not touch the disk.
    static std::unique_ptr<SettingsStore> openInMemory();
    /// $XDG_DATA_HOME/tarnwick/progress.db, else $HOME/.local/share/tarnwick/progress.db; creates the folder.
    static std::filesystem::path defaultPath();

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
    /// kill or a failed write part-way leaves it as it was before the first. Batches may nest; the
    /// outermost one commits.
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
    /// Finalises the statements and closes the database.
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

    SettingsStore(DbPtr db, LogFn logError);
    static std::unique_ptr<SettingsStore> connect(const std::string& name, bool onDisk, bool createSchema,
                                                  const LogFn& logError);
    bool prepareStatements();
    void write(std::string_view key, sqlite3_stmt* stmt);
    void beginBatch();
    void endBatch();

    // Declared first so it is closed after the statements are finalised.
    DbPtr db_;
    LogFn logError_;
    StmtPtr selectOne_;
    StmtPtr selectAll_;
    StmtPtr upsertInt_;
    StmtPtr upsertString_;
    int batchDepth_ = 0;
    bool batchFailed_ = false;
};

}  // namespace tw
