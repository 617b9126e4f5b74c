#include "platform/SettingsStore.h"

#include <sqlite3.h>

#include <array>
#include <cassert>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <limits>
#include <optional>
#include <system_error>

namespace tw {
namespace fs = std::filesystem;

namespace {

// "Trnw": lets us tell our own file apart from any other SQLite database.
constexpr std::int64_t kApplicationId = 0x54726E77;
// Bump when the table changes shape; older files are then not ours to read.
constexpr std::int64_t kSchemaVersion = 1;
// Another copy of the game may briefly hold the write lock; wait rather than drop a save.
constexpr int kBusyTimeoutMs = 1000;

enum Kind : int { kKindInt = 0, kKindString = 1 };

std::string createSchemaSql() {
    return "BEGIN IMMEDIATE;"
           "CREATE TABLE IF NOT EXISTS settings("
           " key TEXT PRIMARY KEY NOT NULL,"
           " kind INTEGER NOT NULL CHECK(kind IN (0, 1)),"
           " ivalue INTEGER,"
           " svalue TEXT);"
           "PRAGMA application_id = " +
           std::to_string(kApplicationId) + ";PRAGMA user_version = " + std::to_string(kSchemaVersion) +
           ";COMMIT;";
}

struct ExpectedColumn {
    const char* name;
    const char* type;
    bool notNull;
    int primaryKeyIndex;
};

constexpr std::array<ExpectedColumn, 4> kColumns{{
    {"key", "TEXT", true, 1},
    {"kind", "INTEGER", true, 0},
    {"ivalue", "INTEGER", false, 0},
    {"svalue", "TEXT", false, 0},
}};

// The side files SQLite keeps next to a database; a moved file must take them along
// or a stale WAL would be replayed into the fresh store.
constexpr std::array<const char*, 3> kSideSuffixes{"-wal", "-shm", "-journal"};

std::string errorText(sqlite3* db) { return db != nullptr ? sqlite3_errmsg(db) : "out of memory"; }

std::string columnText(sqlite3_stmt* stmt, int col) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
    if (text == nullptr) return {};
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, col)));
}

// Runs a statement returning one value, as text. Errors land in `error`.
std::optional<std::string> queryText(sqlite3* db, const char* sql, std::string& error) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        error = errorText(db);
        sqlite3_finalize(stmt);
        return std::nullopt;
    }
    std::optional<std::string> result;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        result = columnText(stmt, 0);
    } else if (rc != SQLITE_DONE) {
        error = errorText(db);
    }
    sqlite3_finalize(stmt);
    return result;
}

std::optional<std::int64_t> queryInt(sqlite3* db, const char* sql, std::string& error) {
    const std::optional<std::string> text = queryText(db, sql, error);
    if (!text) return std::nullopt;
    return std::strtoll(text->c_str(), nullptr, 10);
}

bool tableHasExpectedColumns(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA table_info(settings)", -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return false;
    }
    std::size_t count = 0;
    bool matches = true;
    while (matches && sqlite3_step(stmt) == SQLITE_ROW) {
        if (count >= kColumns.size()) {
            matches = false;
            break;
        }
        const ExpectedColumn& want = kColumns[count++];
        matches = columnText(stmt, 1) == want.name && columnText(stmt, 2) == want.type &&
                  (sqlite3_column_int(stmt, 3) != 0) == want.notNull &&
                  sqlite3_column_int(stmt, 5) == want.primaryKeyIndex;
    }
    sqlite3_finalize(stmt);
    return matches && count == kColumns.size();
}

enum class FileState { Missing, NotAFile, Blank, Good, Damaged };

struct FileVerdict {
    FileState state;
    std::string reason;
};

// Decides what is at `db` without changing a byte of it: whatever we find may be
// the only copy of the player's progress.
FileVerdict examineOpen(sqlite3* db) {
    std::string error;
    const std::optional<std::string> check = queryText(db, "PRAGMA quick_check", error);
    if (!check) return {FileState::Damaged, error};
    if (*check != "ok") return {FileState::Damaged, "integrity check: " + *check};

    const std::optional<std::int64_t> appId = queryInt(db, "PRAGMA application_id", error);
    const std::optional<std::int64_t> version = queryInt(db, "PRAGMA user_version", error);
    const std::optional<std::int64_t> objects = queryInt(db, "SELECT count(*) FROM sqlite_master", error);
    if (!appId || !version || !objects) return {FileState::Damaged, error};

    // What a crash between creating the file and writing our table leaves behind.
    if (*appId == 0 && *version == 0 && *objects == 0) return {FileState::Blank, {}};
    if (*appId != kApplicationId) return {FileState::Damaged, "not a Tarnwick store (different application id)"};
    if (*version != kSchemaVersion) return {FileState::Damaged, "unsupported store version " + std::to_string(*version)};
    if (!tableHasExpectedColumns(db)) return {FileState::Damaged, "settings table has an unexpected shape"};
    return {FileState::Good, {}};
}

FileVerdict examine(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (status.type() == fs::file_type::not_found) return {FileState::Missing, {}};
    if (ec) return {FileState::NotAFile, ec.message()};
    if (status.type() != fs::file_type::regular) return {FileState::NotAFile, "not a regular file"};

    // Read-only so that neither a checkpoint nor a journal rollback rewrites what we examine.
    sqlite3* db = nullptr;
    FileVerdict result{FileState::Damaged, {}};
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        result.reason = errorText(db);
    } else {
        result = examineOpen(db);
    }
    sqlite3_close(db);
    return result;
}

std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y%m%d-%H%M%S", &local);
    return text.data();
}

bool nameTaken(const std::string& candidate) {
    std::error_code ec;
    if (fs::exists(candidate, ec) || ec) return true;
    for (const char* suffix : kSideSuffixes) {
        if (fs::exists(candidate + suffix, ec) || ec) return true;
    }
    return false;
}

// A name next to `path` that neither the file nor any of its side files would overwrite.
std::string freeAsideName(const fs::path& path) {
    const std::string base = path.string() + ".damaged-" + timestamp();
    std::string candidate = base;
    for (int n = 2; nameTaken(candidate); ++n) candidate = base + "-" + std::to_string(n);
    return candidate;
}

std::optional<std::string> moveAside(const fs::path& path, const SettingsStore::LogFn& logError) {
    const std::string aside = freeAsideName(path);
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        logError("Settings store " + path.string() + " is damaged and could not be moved to " + aside + ": " +
                 ec.message());
        return std::nullopt;
    }
    for (const char* suffix : kSideSuffixes) {
        const fs::path side = path.string() + suffix;
        if (!fs::exists(side, ec)) continue;
        fs::rename(side, aside + suffix, ec);
        if (ec) {
            logError("Settings store side file " + side.string() + " could not be moved to " + aside + suffix +
                     ": " + ec.message());
            return std::nullopt;
        }
    }
    return aside;
}

// Values outside 32 bits, or not integers at all, can only come from a hand-edited
// file; reading them as 0 is safer than wrapping them into some other score.
std::optional<int> intValue(sqlite3_stmt* stmt, int kindCol) {
    if (sqlite3_column_int(stmt, kindCol) != kKindInt) return std::nullopt;
    if (sqlite3_column_type(stmt, kindCol + 1) != SQLITE_INTEGER) return 0;
    const std::int64_t value = sqlite3_column_int64(stmt, kindCol + 1);
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return 0;
    return static_cast<int>(value);
}

std::string stringValue(sqlite3_stmt* stmt, int kindCol) {
    if (sqlite3_column_int(stmt, kindCol) != kKindString) return {};
    return columnText(stmt, kindCol + 2);
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default:
                if (byte < 0x20 || byte == 0x7f) {
                    std::array<char, 8> hex{};
                    std::snprintf(hex.data(), hex.size(), "\\x%02x", byte);
                    out += hex.data();
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

// A string_view may have a null data() when empty; SQLite would bind that as NULL.
void bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    const char* data = text.data() != nullptr ? text.data() : "";
    const int rc = sqlite3_bind_text64(stmt, index, data, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    assert(rc == SQLITE_OK);
    (void)rc;
}

// Leaves a shared statement ready for its next use however the caller returns.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* stmt) : stmt_(stmt) { assert(stmt_ != nullptr); }
    ~StatementUse() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_;
};

}  // namespace

void SettingsStore::DbCloser::operator()(sqlite3* db) const { sqlite3_close(db); }
void SettingsStore::StmtFinalizer::operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }

SettingsStore::SettingsStore(DbPtr db, LogFn logError) : db_(std::move(db)), logError_(std::move(logError)) {
    assert(db_ != nullptr);
}

SettingsStore::~SettingsStore() = default;

std::unique_ptr<SettingsStore> SettingsStore::open(const fs::path& path, const LogFn& logError) {
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    if (ec) {
        logError("Cannot create the folder for settings store " + path.string() + ": " + ec.message());
        return nullptr;
    }
    const FileVerdict found = examine(path);
    switch (found.state) {
        case FileState::NotAFile:
            logError("Cannot use settings store " + path.string() + ": " + found.reason);
            return nullptr;
        case FileState::Damaged: {
            const std::optional<std::string> aside = moveAside(path, logError);
            if (!aside) return nullptr;
            logError("Settings store " + path.string() + " was unreadable (" + found.reason + "); moved it to " +
                     *aside + " and started a fresh store");
            return connect(path.string(), true, true, logError);
        }
        case FileState::Missing:
        case FileState::Blank:
            return connect(path.string(), true, true, logError);
        case FileState::Good:
            return connect(path.string(), true, false, logError);
    }
    assert(false && "unhandled file state");
    return nullptr;
}

std::unique_ptr<SettingsStore> SettingsStore::openInMemory() {
    const LogFn toStderr = [](const std::string& line) { std::cerr << line << '\n'; };
    std::unique_ptr<SettingsStore> store = connect(":memory:", false, true, toStderr);
    assert(store != nullptr && "an in-memory database needs only memory");
    return store;
}

fs::path SettingsStore::defaultPath() {
    fs::path base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
    if (xdg != nullptr && *xdg != '\0' && fs::path(xdg).is_absolute()) {
        base = xdg;
    } else if (home != nullptr && *home != '\0') {
        base = fs::path(home) / ".local" / "share";
    } else {
        std::error_code ec;
        base = fs::current_path(ec);
    }
    const fs::path folder = base / "tarnwick";
    std::error_code ec;
    fs::create_directories(folder, ec);  // open() reports the failure with the path
    return folder / "progress.db";
}

std::unique_ptr<SettingsStore> SettingsStore::connect(const std::string& name, bool onDisk, bool createSchema,
                                                      const LogFn& logError) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    DbPtr db(raw);
    const auto fail = [&](const std::string& why) {
        logError("Cannot open settings store " + name + ": " + why);
        return nullptr;
    };
    if (rc != SQLITE_OK) return fail(errorText(raw));
    if (sqlite3_db_readonly(raw, "main") == 1) return fail("the file is read-only");
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);

    std::string error;
    if (onDisk) {
        // Each set runs as its own autocommit transaction. In WAL mode a commit is in the
        // kernel once write() returns, so a killed process loses nothing even without
        // fsync; synchronous=FULL adds an fsync per commit so a power cut cannot lose
        // saved progress either. Saves are rare, so the fsync costs nothing noticeable.
        const std::optional<std::string> mode = queryText(raw, "PRAGMA journal_mode = WAL", error);
        if (!mode || *mode != "wal") return fail(mode ? "cannot switch to WAL, got " + *mode : error);
        if (!queryText(raw, "PRAGMA synchronous = FULL", error) && !error.empty()) return fail(error);
    }
    if (createSchema && sqlite3_exec(raw, createSchemaSql().c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        return fail(errorText(raw));
    }
    std::unique_ptr<SettingsStore> store(new SettingsStore(std::move(db), logError));
    if (!store->prepareStatements()) return fail(errorText(store->db_.get()));
    return store;
}

bool SettingsStore::prepareStatements() {
    const auto prepare = [this](const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        return StmtPtr(stmt);
    };
    selectOne_ = prepare("SELECT kind, ivalue, svalue FROM settings WHERE key = ?1");
    selectAll_ = prepare("SELECT key, kind, ivalue, svalue FROM settings ORDER BY key");
    upsertInt_ = prepare(
        "INSERT INTO settings(key, kind, ivalue, svalue) VALUES(?1, 0, ?2, NULL) "
        "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, ivalue = excluded.ivalue, svalue = NULL");
    upsertString_ = prepare(
        "INSERT INTO settings(key, kind, ivalue, svalue) VALUES(?1, 1, NULL, ?2) "
        "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, ivalue = NULL, svalue = excluded.svalue");
    return selectOne_ && selectAll_ && upsertInt_ && upsertString_;
}

int SettingsStore::getInt(std::string_view key) const {
    StatementUse use(selectOne_.get());
    bindText(use.get(), 1, key);
    const int rc = sqlite3_step(use.get());
    if (rc == SQLITE_ROW) return intValue(use.get(), 0).value_or(0);
    if (rc != SQLITE_DONE) logError_("Cannot read setting '" + std::string(key) + "': " + errorText(db_.get()));
    return 0;
}

std::string SettingsStore::getString(std::string_view key) const {
    StatementUse use(selectOne_.get());
    bindText(use.get(), 1, key);
    const int rc = sqlite3_step(use.get());
    if (rc == SQLITE_ROW) return stringValue(use.get(), 0);
    if (rc != SQLITE_DONE) logError_("Cannot read setting '" + std::string(key) + "': " + errorText(db_.get()));
    return {};
}

bool SettingsStore::hasKey(std::string_view key) const {
    StatementUse use(selectOne_.get());
    bindText(use.get(), 1, key);
    const int rc = sqlite3_step(use.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        logError_("Cannot read setting '" + std::string(key) + "': " + errorText(db_.get()));
    }
    return rc == SQLITE_ROW;
}

void SettingsStore::setInt(std::string_view key, int value) {
    StatementUse use(upsertInt_.get());
    bindText(use.get(), 1, key);
    sqlite3_bind_int64(use.get(), 2, value);
    write(key, use.get());
}

void SettingsStore::setString(std::string_view key, std::string_view value) {
    StatementUse use(upsertString_.get());
    bindText(use.get(), 1, key);
    bindText(use.get(), 2, value);
    write(key, use.get());
}

void SettingsStore::write(std::string_view key, sqlite3_stmt* stmt) {
    // Autocommit: when this step is done the value is committed to the WAL.
    if (sqlite3_step(stmt) != SQLITE_DONE) {
        if (batchDepth_ > 0) batchFailed_ = true;
        logError_("Cannot save setting '" + std::string(key) + "': " + errorText(db_.get()));
    }
}

SettingsStore::Batch::Batch(SettingsStore& store) : store_(store) { store_.beginBatch(); }

SettingsStore::Batch::~Batch() { store_.endBatch(); }

void SettingsStore::beginBatch() {
    if (batchDepth_++ > 0) return;
    batchFailed_ = sqlite3_exec(db_.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK;
    if (batchFailed_) logError_("Cannot start saving settings together: " + errorText(db_.get()));
}

void SettingsStore::endBatch() {
    assert(batchDepth_ > 0);
    if (--batchDepth_ > 0) return;
    if (sqlite3_get_autocommit(db_.get()) != 0) return;
    if (!batchFailed_ && sqlite3_exec(db_.get(), "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return;
    logError_("Cannot save settings together: " + errorText(db_.get()) + "; none of them was saved");
    sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
}

std::vector<std::pair<std::string, std::string>> SettingsStore::dump() const {
    StatementUse use(selectAll_.get());
    std::vector<std::pair<std::string, std::string>> rows;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(use.get())) == SQLITE_ROW) {
        const std::optional<int> asInt = intValue(use.get(), 1);
        rows.emplace_back(columnText(use.get(), 0),
                          asInt ? std::to_string(*asInt) : quoted(stringValue(use.get(), 1)));
    }
    if (rc != SQLITE_DONE) logError_("Cannot list settings: " + errorText(db_.get()));
    return rows;
}

}  // namespace tw
