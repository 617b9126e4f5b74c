// Sets grouped in a SettingsStore::Batch reach the file together, when the
// outermost batch ends; until then the game reads them from memory.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>

#include "platform/SettingsStore.h"
#include "support/TempDir.h"

namespace tw::test {
namespace {

/// How many rows the file itself holds for `key`, read through a connection of its own.
int rowsInFile(const std::filesystem::path& path, const std::string& key) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM settings WHERE key = ?1", -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    const int rows = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

TEST(SettingsStoreBatch, SetsReachTheFileTogetherWhenTheOutermostBatchEnds) {
    TempDir dir;
    const auto path = dir.path() / "progress.db";
    auto store = SettingsStore::open(path, [](const std::string& line) { ADD_FAILURE() << line; });
    ASSERT_NE(store, nullptr);
    store->setInt("Before", 1);
    {
        SettingsStore::Batch outer(*store);
        store->setInt("A", 1);
        {
            SettingsStore::Batch inner(*store);
            store->setString("B", "two");
        }
        EXPECT_EQ(rowsInFile(path, "B"), 0) << "an inner batch does not save on its own";
        store->setInt("C", 3);
        EXPECT_EQ(store->getInt("A"), 1);
        EXPECT_EQ(store->getString("B"), "two");
        EXPECT_EQ(rowsInFile(path, "A"), 0);
        EXPECT_EQ(rowsInFile(path, "Before"), 1);
    }
    EXPECT_EQ(store->unsavedCount(), 0u);
    for (const char* key : {"A", "B", "C"}) EXPECT_EQ(rowsInFile(path, key), 1) << key;
    // After the batch every set saves at once again.
    store->setInt("After", 4);
    EXPECT_EQ(rowsInFile(path, "After"), 1);
}

TEST(SettingsStoreBatch, AStoreInMemoryReadsTheBatchsSetsAsUsual) {
    auto store = SettingsStore::openInMemory();
    {
        SettingsStore::Batch batch(*store);
        store->setInt("A", 1);
        store->setString("B", "two");
    }
    EXPECT_EQ(store->getInt("A"), 1);
    EXPECT_EQ(store->getString("B"), "two");
}

}  // namespace
}  // namespace tw::test
