/*
 * Opens a separate SQLite connection for one statement or one lookup, then closes it.
 */
#include "support/StoreFile.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace tw::test {

void execOnFile(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // EXPECT rather than ASSERT, so that the message is freed and the connection closed after a
    // failure too.
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

std::optional<std::string> valueInFile(const std::filesystem::path& file, const std::string& key) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    // The integer column wins over the text one; SQLite hands it over as text, so 7 arrives as
    // "7".
    sqlite3_prepare_v2(db, "SELECT coalesce(ivalue, svalue) FROM settings WHERE key = ?1", -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    std::optional<std::string> value;
    if (sqlite3_step(stmt) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    // The statement goes first, since sqlite3_close refuses a connection with unfinalized
    // statements.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return value;
}

}  // namespace tw::test
