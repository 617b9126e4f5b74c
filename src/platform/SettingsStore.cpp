#include "platform/SettingsStore.h"

#include <sqlite3.h>

#include <array>
#include <cassert>
#include <cctype>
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

// What SQLite said when something could not be done: the primary result code decides
// what the file is (locked, damaged, unreadable), the text is for the player.
struct Failure {
    int code = SQLITE_OK;
    std::string text;
};

Failure failureOf(sqlite3* db, int rc) {
    if (db == nullptr) return {SQLITE_NOMEM, "out of memory"};
    const int code = (rc != SQLITE_OK ? rc : sqlite3_errcode(db)) & 0xff;
    return {code, sqlite3_errmsg(db)};
}

bool isLock(int code) { return code == SQLITE_BUSY || code == SQLITE_LOCKED; }
bool isDamage(int code) { return code == SQLITE_CORRUPT || code == SQLITE_NOTADB; }

std::string columnText(sqlite3_stmt* stmt, int col) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
    if (text == nullptr) return {};
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, col)));
}

// Runs a statement returning one value, as text. Errors land in `failure`.
std::optional<std::string> queryText(sqlite3* db, const char* sql, Failure& failure) {
    sqlite3_stmt* stmt = nullptr;
    const int prepared = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (prepared != SQLITE_OK) {
        failure = failureOf(db, prepared);
        sqlite3_finalize(stmt);
        return std::nullopt;
    }
    std::optional<std::string> result;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        result = columnText(stmt, 0);
    } else if (rc != SQLITE_DONE) {
        failure = failureOf(db, rc);
    }
    sqlite3_finalize(stmt);
    return result;
}

std::optional<std::int64_t> queryInt(sqlite3* db, const char* sql, Failure& failure) {
    const std::optional<std::string> text = queryText(db, sql, failure);
    if (!text) return std::nullopt;
    return std::strtoll(text->c_str(), nullptr, 10);
}

bool exec(sqlite3* db, const char* sql, Failure& failure) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    failure = failureOf(db, rc);
    return false;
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

// Damaged: moved aside and replaced. InUse and Unreadable: left exactly as they are,
// because the file may well hold good progress that we just cannot get at right now.
enum class FileState { Missing, NotAFile, Blank, Good, Damaged, InUse, Unreadable };

struct FileVerdict {
    FileState state;
    std::string reason;
    // Readable only as an immutable file: a read-only file system with no WAL left over.
    bool immutable = false;
};

FileVerdict verdictOf(const Failure& failure) {
    if (isLock(failure.code)) return {FileState::InUse, failure.text};
    if (isDamage(failure.code)) return {FileState::Damaged, failure.text};
    return {FileState::Unreadable, failure.text};
}

// Decides what is at `db` without changing a byte of it: whatever we find may be
// the only copy of the player's progress.
FileVerdict examineOpen(sqlite3* db) {
    Failure failure;
    // One read transaction, so a lock is waited for once and every answer comes from one snapshot.
    if (!exec(db, "BEGIN", failure)) return verdictOf(failure);
    const std::optional<std::string> check = queryText(db, "PRAGMA quick_check", failure);
    std::optional<std::int64_t> appId;
    std::optional<std::int64_t> version;
    std::optional<std::int64_t> objects;
    bool shaped = false;
    if (check && *check == "ok") {
        appId = queryInt(db, "PRAGMA application_id", failure);
        version = queryInt(db, "PRAGMA user_version", failure);
        objects = queryInt(db, "SELECT count(*) FROM sqlite_master", failure);
        shaped = tableHasExpectedColumns(db);
    }
    Failure ignored;
    exec(db, "COMMIT", ignored);

    if (!check) return verdictOf(failure);
    if (*check != "ok") return {FileState::Damaged, "integrity check: " + *check};
    if (!appId || !version || !objects) return verdictOf(failure);
    // What a crash between creating the file and writing our table leaves behind.
    if (*appId == 0 && *version == 0 && *objects == 0) return {FileState::Blank, {}};
    if (*appId != kApplicationId) return {FileState::Damaged, "not a Tarnwick store (different application id)"};
    if (*version != kSchemaVersion) return {FileState::Damaged, "unsupported store version " + std::to_string(*version)};
    if (!shaped) return {FileState::Damaged, "settings table has an unexpected shape"};
    return {FileState::Good, {}};
}

// A URI that opens `path` read-only; `immutable` also tells SQLite that nothing can change
// it, so it needs no lock and no shared-memory file (which a read-only file system cannot hold).
std::string readOnlyUri(const fs::path& path, bool immutable) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    std::string uri = "file:";
    for (const char c : (ec ? path : absolute).string()) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
            uri += c;
        } else {
            std::array<char, 4> hex{};
            std::snprintf(hex.data(), hex.size(), "%%%02X", byte);
            uri += hex.data();
        }
    }
    return uri + (immutable ? "?mode=ro&immutable=1" : "?mode=ro");
}

// Left-over WAL content would be ignored by an immutable open, so such a file is not read that way.
bool hasWalContent(const fs::path& path) {
    std::error_code ec;
    const auto size = fs::file_size(path.string() + "-wal", ec);
    return !ec && size > 0;
}

FileVerdict examineWith(const fs::path& path, bool immutable, std::chrono::milliseconds wait) {
    // Read-only so that neither a checkpoint nor a journal rollback rewrites what we examine.
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(readOnlyUri(path, immutable).c_str(), &db,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    FileVerdict result{FileState::Unreadable, {}};
    if (rc != SQLITE_OK) {
        result = verdictOf(failureOf(db, rc));
    } else {
        sqlite3_busy_timeout(db, static_cast<int>(wait.count()));
        result = examineOpen(db);
    }
    sqlite3_close(db);
    result.immutable = immutable;
    return result;
}

FileVerdict examine(const fs::path& path, std::chrono::milliseconds wait) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (status.type() == fs::file_type::not_found) return {FileState::Missing, {}};
    if (ec) return {FileState::NotAFile, ec.message()};
    if (status.type() != fs::file_type::regular) return {FileState::NotAFile, "not a regular file"};

    FileVerdict found = examineWith(path, false, wait);
    // A WAL file's readers need its shared-memory file; on a read-only file system that
    // cannot be made, which says nothing about the file itself.
    if (found.state == FileState::Unreadable && !hasWalContent(path)) {
        FileVerdict asImmutable = examineWith(path, true, wait);
        if (asImmutable.state != FileState::Unreadable) return asImmutable;
    }
    return found;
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

std::string keyList(const std::vector<std::string>& keys) {
    std::string out;
    for (const std::string& key : keys) out += (out.empty() ? "'" : ", '") + key + "'";
    return out;
}

}  // namespace

void SettingsStore::DbCloser::operator()(sqlite3* db) const { sqlite3_close(db); }
void SettingsStore::StmtFinalizer::operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }

SettingsStore::SettingsStore(DbPtr db, Mode mode, std::string name, LogFn logError)
    : db_(std::move(db)), mode_(mode), name_(std::move(name)), logError_(std::move(logError)) {
    assert(db_ != nullptr);
}

SettingsStore::~SettingsStore() {
    if (unsaved_.empty() || saveUnsaved()) return;
    std::vector<std::string> keys;
    for (const auto& entry : unsaved_) keys.push_back(entry.first);
    logError_("Progress could not be saved to " + name_ + " before the game closed; lost: " + keyList(keys));
}

void SettingsStore::setLog(LogFn logError) {
    assert(logError);
    logError_ = std::move(logError);
}

std::unique_ptr<SettingsStore> SettingsStore::open(const fs::path& path, const LogFn& logError, Waits waits) {
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    if (ec) {
        logError("Cannot create the folder for settings store " + path.string() + ": " + ec.message());
        return nullptr;
    }
    const FileVerdict found = examine(path, waits.open);
    switch (found.state) {
        case FileState::NotAFile:
            logError("Cannot use settings store " + path.string() + ": " + found.reason);
            return nullptr;
        case FileState::Unreadable:
            logError("Cannot read settings store " + path.string() + " (" + found.reason + "); it is left as it is");
            return nullptr;
        case FileState::InUse:
            logError("Settings store " + path.string() + " is in use by another program (" + found.reason +
                     "); playing on with progress kept in memory: nothing is read from it or saved to it this run");
            return inMemory(Mode::InUse, path.string(), logError);
        case FileState::Damaged: {
            const std::optional<std::string> aside = moveAside(path, logError);
            if (!aside) return nullptr;
            logError("Settings store " + path.string() + " was unreadable (" + found.reason + "); moved it to " +
                     *aside + " and started a fresh store");
            return connect(path, true, waits, logError);
        }
        case FileState::Missing:
            return connect(path, true, waits, logError);
        case FileState::Blank:
        case FileState::Good:
            if (found.immutable) return openCopy(path, true, "read-only file system", logError);
            return connect(path, found.state == FileState::Blank, waits, logError);
    }
    assert(false && "unhandled file state");
    return nullptr;
}

std::unique_ptr<SettingsStore> SettingsStore::openInMemory() {
    const LogFn toStderr = [](const std::string& line) { std::cerr << line << '\n'; };
    return inMemory(Mode::Memory, ":memory:", toStderr);
}

std::unique_ptr<SettingsStore> SettingsStore::inMemory(Mode mode, std::string name, const LogFn& logError) {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    DbPtr db(raw);
    Failure failure;
    const bool made = raw != nullptr && exec(raw, createSchemaSql().c_str(), failure);
    assert(made && "an in-memory database needs only memory");
    if (!made) return nullptr;
    std::unique_ptr<SettingsStore> store(new SettingsStore(std::move(db), mode, std::move(name), logError));
    const bool prepared = store->prepareStatements();
    assert(prepared);
    return prepared ? std::move(store) : nullptr;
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

std::unique_ptr<SettingsStore> SettingsStore::connect(const fs::path& path, bool createSchema, Waits waits,
                                                      const LogFn& logError) {
    const std::string name = path.string();
    std::error_code ec;
    const bool existed = fs::exists(path, ec);
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    DbPtr db(raw);
    const auto fail = [&](const std::string& why) -> std::unique_ptr<SettingsStore> {
        logError("Cannot open settings store " + name + ": " + why);
        return nullptr;
    };
    // A file we could read but not open for writing: read-only media or permissions.
    const auto readOnly = [&](const std::string& why) -> std::unique_ptr<SettingsStore> {
        db.reset();
        if (!existed) return fail(why);
        return openCopy(path, false, why, logError);
    };
    if (rc != SQLITE_OK) return readOnly(errorText(raw));
    if (sqlite3_db_readonly(raw, "main") == 1) return readOnly("the file is read-only");
    sqlite3_busy_timeout(raw, static_cast<int>(waits.write.count()));

    // Each set runs as its own transaction. In WAL mode a commit is in the kernel once
    // write() returns, so a killed process loses nothing even without fsync;
    // synchronous=FULL adds an fsync per commit so a power cut cannot lose saved
    // progress either. Saves are rare, so the fsync costs nothing noticeable.
    Failure failure;
    const std::optional<std::string> mode = queryText(raw, "PRAGMA journal_mode = WAL", failure);
    if (!mode) {
        // No room for the WAL and its shared memory beside the file (a read-only folder).
        if (failure.code == SQLITE_CANTOPEN || failure.code == SQLITE_READONLY) return readOnly(failure.text);
        return fail(failure.text);
    }
    if (*mode != "wal") return fail("cannot switch to WAL, got " + *mode);
    if (!queryText(raw, "PRAGMA synchronous = FULL", failure) && failure.code != SQLITE_OK) return fail(failure.text);
    if (createSchema && !exec(raw, createSchemaSql().c_str(), failure)) {
        if (failure.code == SQLITE_READONLY) return readOnly(failure.text);
        return fail(failure.text);
    }
    std::unique_ptr<SettingsStore> store(new SettingsStore(std::move(db), Mode::Saving, name, logError));
    if (!store->prepareStatements()) return fail(errorText(store->db_.get()));
    return store;
}

std::unique_ptr<SettingsStore> SettingsStore::openCopy(const fs::path& path, bool immutable, const std::string& why,
                                                       const LogFn& logError) {
    const std::string name = path.string();
    std::unique_ptr<SettingsStore> store = inMemory(Mode::ReadOnly, name, logError);
    if (store == nullptr) return nullptr;
    sqlite3* source = nullptr;
    int rc = sqlite3_open_v2(readOnlyUri(path, immutable).c_str(), &source, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                             nullptr);
    std::string error;
    if (rc == SQLITE_OK) {
        // The whole file into memory: reads then never touch the read-only file again.
        sqlite3_backup* copy = sqlite3_backup_init(store->db_.get(), "main", source, "main");
        if (copy != nullptr) {
            sqlite3_backup_step(copy, -1);
            rc = sqlite3_backup_finish(copy);
        } else {
            rc = sqlite3_errcode(store->db_.get());
        }
        if (rc != SQLITE_OK) error = errorText(store->db_.get());
    } else {
        error = errorText(source);
    }
    sqlite3_close(source);
    if (rc != SQLITE_OK) {
        logError("Cannot read settings store " + name + " (" + error + "); it is left as it is");
        return nullptr;
    }
    // A blank file copies as an empty database; give the copy our table.
    Failure failure;
    if (!exec(store->db_.get(), createSchemaSql().c_str(), failure) || !store->prepareStatements()) {
        logError("Cannot read settings store " + name + " (" + failure.text + "); it is left as it is");
        return nullptr;
    }
    logError("Settings store " + name + " is read-only (" + why +
             "); your progress was read from it, and what changes this run is kept in memory only");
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

const SettingsStore::Value* SettingsStore::unsavedValue(std::string_view key) const {
    const auto found = unsaved_.find(key);
    return found != unsaved_.end() ? &found->second : nullptr;
}

int SettingsStore::getInt(std::string_view key) const {
    if (const Value* value = unsavedValue(key)) return std::holds_alternative<int>(*value) ? std::get<int>(*value) : 0;
    StatementUse use(selectOne_.get());
    bindText(use.get(), 1, key);
    const int rc = sqlite3_step(use.get());
    if (rc == SQLITE_ROW) return intValue(use.get(), 0).value_or(0);
    if (rc != SQLITE_DONE) logError_("Cannot read setting '" + std::string(key) + "': " + errorText(db_.get()));
    return 0;
}

std::string SettingsStore::getString(std::string_view key) const {
    if (const Value* value = unsavedValue(key)) {
        return std::holds_alternative<std::string>(*value) ? std::get<std::string>(*value) : std::string();
    }
    StatementUse use(selectOne_.get());
    bindText(use.get(), 1, key);
    const int rc = sqlite3_step(use.get());
    if (rc == SQLITE_ROW) return stringValue(use.get(), 0);
    if (rc != SQLITE_DONE) logError_("Cannot read setting '" + std::string(key) + "': " + errorText(db_.get()));
    return {};
}

bool SettingsStore::hasKey(std::string_view key) const {
    if (unsavedValue(key) != nullptr) return true;
    StatementUse use(selectOne_.get());
    bindText(use.get(), 1, key);
    const int rc = sqlite3_step(use.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        logError_("Cannot read setting '" + std::string(key) + "': " + errorText(db_.get()));
    }
    return rc == SQLITE_ROW;
}

void SettingsStore::setInt(std::string_view key, int value) { set(key, value); }

void SettingsStore::setString(std::string_view key, std::string_view value) {
    set(key, std::string(value.data() != nullptr ? value.data() : "", value.size()));
}

void SettingsStore::set(std::string_view key, Value value) {
    const std::string ownKey(key.data() != nullptr ? key.data() : "", key.size());
    if (mode_ != Mode::Saving) {
        // Memory is all there is; a failure here can only be running out of it.
        if (!writeRow(ownKey, value)) logError_("Cannot keep setting '" + ownKey + "': " + errorText(db_.get()));
        return;
    }
    // Queued first, so that it is read back even if the file cannot take it yet.
    unsaved_.insert_or_assign(ownKey, std::move(value));
    if (batchDepth_ > 0) return;
    saveUnsaved();
}

SettingsStore::Batch::Batch(SettingsStore& store) : store_(store) { ++store_.batchDepth_; }

SettingsStore::Batch::~Batch() { store_.endBatch(); }

// saveUnsaved() writes every queued value in one transaction, so the batch's sets reach the file
// together or stay queued together.
void SettingsStore::endBatch() {
    assert(batchDepth_ > 0);
    if (--batchDepth_ > 0 || mode_ != Mode::Saving || unsaved_.empty()) return;
    saveUnsaved();
}

bool SettingsStore::flush() { return unsaved_.empty() || saveUnsaved(); }

bool SettingsStore::writeRow(const std::string& key, const Value& value) {
    sqlite3_stmt* stmt = std::holds_alternative<int>(value) ? upsertInt_.get() : upsertString_.get();
    StatementUse use(stmt);
    bindText(stmt, 1, key);
    if (std::holds_alternative<int>(value)) {
        sqlite3_bind_int64(stmt, 2, std::get<int>(value));
    } else {
        bindText(stmt, 2, std::get<std::string>(value));
    }
    return sqlite3_step(stmt) == SQLITE_DONE;
}

// Every unsaved value in one transaction: all of them reach the file, or none and all stay queued.
bool SettingsStore::saveUnsaved() {
    assert(mode_ == Mode::Saving);
    sqlite3* db = db_.get();
    Failure failure;
    bool saved = exec(db, "BEGIN IMMEDIATE", failure);
    if (saved) {
        for (const auto& [key, value] : unsaved_) {
            if (!writeRow(key, value)) {
                failure = failureOf(db, SQLITE_OK);
                saved = false;
                break;
            }
        }
        if (saved) saved = exec(db, "COMMIT", failure);
        if (!saved && sqlite3_get_autocommit(db) == 0) {
            Failure ignored;
            exec(db, "ROLLBACK", ignored);
        }
    }
    if (saved) {
        unsaved_.clear();
        toldUnsaved_ = false;
        return true;
    }
    if (!toldUnsaved_) {
        toldUnsaved_ = true;
        logError_("Progress cannot be saved to " + name_ + " right now (" + failure.text +
                  "); it is kept and saved with the next change that gets through");
    }
    return false;
}

std::vector<std::pair<std::string, std::string>> SettingsStore::dump() const {
    std::map<std::string, std::string, std::less<>> rows;
    {
        StatementUse use(selectAll_.get());
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(use.get())) == SQLITE_ROW) {
            const std::optional<int> asInt = intValue(use.get(), 1);
            rows.insert_or_assign(columnText(use.get(), 0),
                                  asInt ? std::to_string(*asInt) : quoted(stringValue(use.get(), 1)));
        }
        if (rc != SQLITE_DONE) logError_("Cannot list settings: " + errorText(db_.get()));
    }
    for (const auto& [key, value] : unsaved_) {
        rows.insert_or_assign(key, std::holds_alternative<int>(value) ? std::to_string(std::get<int>(value))
                                                                      : quoted(std::get<std::string>(value)));
    }
    return {rows.begin(), rows.end()};
}

}  // namespace tw
