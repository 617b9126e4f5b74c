/*
 * Exercises SettingsStore from plain values in memory through files that are reopened, locked,
 * read-only, damaged or left by a killed process. Disk tests share the StoreOnDisk fixture, which
 * gives each test its own folder, the store path in path_ and the log lines in logLines_. A test
 * typically puts the file into some state with a helper, opens it through openStore(), then checks
 * values, log lines and files moved aside. Raw SQLite connections play other programs and build
 * states the store would not write itself. Two tests fork, and there the child reports through a
 * pipe and the parent does the asserting.
 */
#include "platform/SettingsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tw {
namespace {

namespace fs = std::filesystem;
using Dump = std::vector<std::pair<std::string, std::string>>;

// A file that cannot be opened reads as an empty string, with no failure raised here.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ASSERT_TRUE returns from this helper only, which is why it must be void; the calling test
// carries on after a failure.
void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

// Runs SQL on a file directly, the way a hand edit or another program would.
void rawExec(const fs::path& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // The message is copied before sqlite3_free releases it, and the connection is closed before
    // the assert, so a failing statement does not leave the file open.
    const std::string message = error != nullptr ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Directory order is unspecified, hence the sort. A moved "-wal" file also matches, but its name
// is the database's name plus a suffix, so it sorts after it and front() is the database itself.
std::vector<fs::path> asideFiles(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().find(".damaged-") != std::string::npos) found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// A private folder per test, removed afterwards, and a log that records every line.
class StoreOnDisk : public testing::Test {
protected:
    void SetUp() override {
        // The counter tells tests in one process apart, the process id and random seed tell
        // parallel or repeated runs apart. create_directories returns false for an existing
        // folder, so a name clash fails the test instead of sharing files.
        static std::atomic<int> counter{0};
        std::random_device seed;
        dir_ = fs::temp_directory_path() / ("tw-store-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(counter++) + "-" + std::to_string(seed()));
        ASSERT_TRUE(fs::create_directories(dir_));
        path_ = dir_ / "progress.db";
    }
    void TearDown() override {
        // The error_code overloads keep a failed cleanup from throwing out of the fixture.
        std::error_code ec;
        // One test takes write permission off the folder; without giving it back, remove_all could
        // not delete what is inside.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }
    // path_ is read at each call, so a test may point it elsewhere before opening, and may open
    // the same file several times.
    std::unique_ptr<SettingsStore> openStore(SettingsStore::Waits waits = {}) {
        return SettingsStore::open(path_, log(), waits);
    }
    // The callback holds a pointer to the fixture, so a store opened with it must be gone before
    // the fixture is. Stores also log while closing, not just while opening.
    SettingsStore::LogFn log() {
        return [this](const std::string& line) { logLines_.push_back(line); };
    }

    fs::path dir_;
    fs::path path_;
    std::vector<std::string> logLines_;
};

// --- values -----------------------------------------------------------------

TEST(SettingsStoreValues, UnwrittenKeysReadAsDefaults) {
    auto store = SettingsStore::openInMemory();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getInt("best.lap"), 0);
    EXPECT_EQ(store->getString("rider.name"), "");
    // hasKey is what tells a key that was never written from one that holds 0 or an empty string.
    EXPECT_FALSE(store->hasKey("best.lap"));
    EXPECT_TRUE(store->dump().empty());
}

TEST(SettingsStoreValues, IntsRoundTripIncludingLimits) {
    auto store = SettingsStore::openInMemory();
    // Both ends of the int range and their neighbours are included, where a narrowing or sign
    // mistake would show first.
    const int cases[] = {0, 1, -1, 42, -100000, INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1};
    for (const int value : cases) {
        SCOPED_TRACE(value);
        store->setInt("score", value);
        EXPECT_EQ(store->getInt("score"), value);
        EXPECT_TRUE(store->hasKey("score"));
        // A key holding an int reads as the empty string through getString; nothing is converted
        // between types.
        EXPECT_EQ(store->getString("score"), "");
    }
}

TEST(SettingsStoreValues, StringsAndKeysRoundTripByteForByte) {
    struct Case {
        std::string key;
        std::string value;
    };
    // Values with a nul inside are built with an explicit length, since a plain literal would stop
    // at the nul: "key", the nul and "with nul" make 3 + 1 + 8 = 12 bytes. The first literal is
    // split because "be" would otherwise be read as more hex digits of the escape.
    const Case cases[] = {
        {"name", "Ada"},
        {"empty", ""},
        {"utf8", "\xC3\x9C" "berschlag \xF0\x9F\x8F\x8D"},
        {"nul", std::string("a\0b", 3)},
        {std::string("key\0with nul", 12), "v"},
        {"", "the empty key is a key too"},
        {"long", std::string(100000, 'x')},
        {"quotes", "say \"hi\" \\ 'there'"},
    };
    auto store = SettingsStore::openInMemory();
    // All keys are written before one is read, so a key that overwrote another shows up as a wrong
    // value or a short dump.
    for (const Case& c : cases) store->setString(c.key, c.value);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store->getString(c.key), c.value);
        EXPECT_TRUE(store->hasKey(c.key));
        EXPECT_EQ(store->getInt(c.key), 0);
    }
    EXPECT_EQ(store->dump().size(), std::size(cases));
    // A default-constructed view has no data pointer; it must still mean the empty key.
    EXPECT_EQ(store->getString(std::string_view{}), "the empty key is a key too");
    // As a value, a view without a data pointer is stored as an empty string, so the key exists
    // afterwards.
    store->setString("null-view", std::string_view{});
    EXPECT_TRUE(store->hasKey("null-view"));
}

TEST(SettingsStoreValues, WritingTheOtherTypeReplacesTheValue) {
    auto store = SettingsStore::openInMemory();
    store->setInt("k", 7);
    store->setString("k", "seven");
    // A key holds one value of one type: writing a string drops the int, which then reads as its
    // default, and the other way round below.
    EXPECT_EQ(store->getInt("k"), 0);
    EXPECT_EQ(store->getString("k"), "seven");
    store->setInt("k", -7);
    EXPECT_EQ(store->getInt("k"), -7);
    EXPECT_EQ(store->getString("k"), "");
    EXPECT_EQ(store->dump(), (Dump{{"k", "-7"}}));
}

TEST(SettingsStoreValues, DumpIsSortedAndQuotesStrings) {
    auto store = SettingsStore::openInMemory();
    store->setString("rider", "Ada \"Wheelie\" K\\");
    store->setInt("b.laps", -3);
    store->setString("a.note", "line1\nline2\x01");
    store->setInt("B.upper", 12);
    // Sorting goes by byte value, so the capital "B.upper" comes before "a.note". Ints are bare
    // and strings quoted, which keeps the int 12 and the string "12" apart; quotes, backslashes
    // and control characters are escaped.
    const Dump expected{
        {"B.upper", "12"},
        {"a.note", "\"line1\\nline2\\x01\""},
        {"b.laps", "-3"},
        {"rider", "\"Ada \\\"Wheelie\\\" K\\\\\""},
    };
    EXPECT_EQ(store->dump(), expected);
}

// --- on disk ----------------------------------------------------------------

TEST_F(StoreOnDisk, ValuesSurviveReopenWithoutAnyFileMovedAside) {
    {
        // The inner scope closes this store before the file is opened again. "coins" goes from int
        // to string to int, so the reopened file must hold just the last write, 2147483647.
        auto store = openStore();
        ASSERT_NE(store, nullptr);
        store->setInt("best.lap", 61234);
        store->setInt("coins", INT_MIN);
        store->setString("rider", "Ada");
        store->setString("coins", "replaced");
        store->setInt("coins", INT_MAX);
    }
    auto store = openStore();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->dump(), (Dump{{"best.lap", "61234"}, {"coins", "2147483647"}, {"rider", "\"Ada\""}}));
    EXPECT_TRUE(logLines_.empty());
    EXPECT_TRUE(asideFiles(dir_).empty());
}

TEST_F(StoreOnDisk, CreatesMissingFolders) {
    // Neither "a" nor "b" exists yet; opening has to create both.
    path_ = dir_ / "a" / "b" / "progress.db";
    {
        auto store = openStore();
        ASSERT_NE(store, nullptr);
        store->setInt("x", 1);
    }
    EXPECT_EQ(openStore()->getInt("x"), 1);
}

TEST_F(StoreOnDisk, EmptyFileIsTakenAsANewStore) {
    // SQLite treats a file of zero bytes as an empty database, so this must not count as damage.
    writeBytes(path_, "");
    {
        auto store = openStore();
        ASSERT_NE(store, nullptr);
        store->setString("rider", "Ada");
    }
    EXPECT_EQ(openStore()->getString("rider"), "Ada");
    EXPECT_TRUE(asideFiles(dir_).empty());
    EXPECT_TRUE(logLines_.empty());
}

TEST_F(StoreOnDisk, HandEditedValuesOfTheWrongShapeReadAsDefaults) {
    struct Case {
        const char* update;
        // The int expected back; wantDump below is the text dump() must show for the same row.
        int wantInt;
        const char* wantDump;
    };
    // 2147483648 is one above INT_MAX and must read as 0, not wrap round to INT_MIN, while
    // -2147483648 still fits and is kept. A fraction such as 1.5 also reads as 0 and is not cut to
    // 1.
    const Case cases[] = {
        {"kind = 0, ivalue = 2147483648", 0, "0"},
        {"kind = 0, ivalue = -2147483649", 0, "0"},
        {"kind = 0, ivalue = 9223372036854775807", 0, "0"},
        {"kind = 0, ivalue = -2147483648", INT_MIN, "-2147483648"},
        {"kind = 0, ivalue = 1.5", 0, "0"},
        {"kind = 0, ivalue = 'abc'", 0, "0"},
        {"kind = 0, ivalue = NULL", 0, "0"},
        {"kind = 1, svalue = NULL", 0, "\"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.update);
        { openStore()->setInt("k", 5); }
        // The store in the braces above is already closed, and its setInt replaced the row broken
        // by the previous round, so each case starts from a good value.
        rawExec(path_, std::string("UPDATE settings SET ") + c.update + " WHERE key = 'k'");
        auto store = openStore();
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->getInt("k"), c.wantInt);
        EXPECT_EQ(store->getString("k"), "");
        // The row still counts as present although its value cannot be used.
        EXPECT_TRUE(store->hasKey("k"));
        EXPECT_EQ(store->dump(), (Dump{{"k", c.wantDump}}));
    }
    // One odd row is no reason to complain or to give up the file; the reads simply fall back.
    EXPECT_TRUE(logLines_.empty());
}

// --- another program holding the file ---------------------------------------

// Another program with the store open through its own connection, as a second copy of
// the game, a backup tool or a database browser would have it.
class OtherProgram {
public:
    // EXPECT rather than ASSERT, because ASSERT returns a value-less result and cannot be used in
    // a constructor.
    explicit OtherProgram(const fs::path& path) { EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK); }
    ~OtherProgram() {
        // The thread uses db_, so it must finish before the handle is closed here. After release()
        // the handle is null, and sqlite3_close does nothing with null.
        if (releaser_.joinable()) releaser_.join();
        sqlite3_close(db_);
    }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    /// In the middle of a save of its own: others can read, nobody else can write.
    void holdWriteLock() { exec("BEGIN IMMEDIATE"); }
    /// In exclusive locking mode: nobody else can even read.
    void holdExclusively() {
        // In WAL mode BEGIN EXCLUSIVE alone still lets others read, so the locking mode has to be
        // switched before the transaction starts. The UPDATE matches no row in the stores used
        // here, so their contents stay as they were.
        exec("PRAGMA locking_mode = EXCLUSIVE");
        exec("BEGIN EXCLUSIVE");
        exec("UPDATE settings SET ivalue = ivalue WHERE key = 'nothing'");
    }
    // Closing the connection rolls back its open transaction and drops its locks. Leaving null
    // behind makes the later close in the destructor harmless.
    void release() { sqlite3_close(std::exchange(db_, nullptr)); }
    void releaseAfter(std::chrono::milliseconds delay) {
        // Call this at most once per object: assigning to a std::thread that is still joinable
        // ends the process, and the join happens only in the destructor.
        releaser_ = std::thread([this, delay] {
            std::this_thread::sleep_for(delay);
            release();
        });
    }

private:
    void exec(const char* sql) { ASSERT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }

    sqlite3* db_ = nullptr;
    std::thread releaser_;
};

// Tests that hold the lock throughout use the short waits and lose little time. Tests that lift
// the lock after 200 ms use the long ones, whose 10 seconds leave ample room on a slow machine.
constexpr SettingsStore::Waits kShortWaits{std::chrono::milliseconds(100), std::chrono::milliseconds(100)};
constexpr SettingsStore::Waits kLongWaits{std::chrono::milliseconds(10000), std::chrono::milliseconds(10000)};

// Counts lines, not occurrences: a line containing the text twice counts once.
std::size_t linesWith(const std::vector<std::string>& lines, const std::string& text) {
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(text) != std::string::npos;
    }));
}

TEST_F(StoreOnDisk, LockedSavesAreKeptReadBackAndSavedWithTheNextChange) {
    auto store = openStore(kShortWaits);
    ASSERT_NE(store, nullptr);
    // Saved before the lock is taken, so the file holds 10 while the store later answers 20 from
    // memory.
    store->setInt("coins", 10);

    OtherProgram other(path_);
    other.holdWriteLock();
    store->setInt("coins", 20);
    store->setString("rider", "Ada");
    // One unsaved entry for "coins" and one for "rider"; reads and dump() below must show these
    // pending values over those in the file.
    EXPECT_EQ(store->unsavedCount(), 2u);
    EXPECT_EQ(store->getInt("coins"), 20);
    EXPECT_EQ(store->getString("rider"), "Ada");
    EXPECT_TRUE(store->hasKey("rider"));
    EXPECT_EQ(store->dump(), (Dump{{"coins", "20"}, {"rider", "\"Ada\""}}));
    ASSERT_EQ(logLines_.size(), 1u) << "the player is told once, not at every change";
    EXPECT_EQ(linesWith(logLines_, "cannot be saved"), 1u) << logLines_[0];
    EXPECT_NE(logLines_[0].find(path_.string()), std::string::npos) << logLines_[0];

    other.release();
    // This set is what triggers the retry: the store saves the two pending keys along with "laps",
    // with no separate call needed.
    store->setInt("laps", 3);
    EXPECT_EQ(store->unsavedCount(), 0u);
    // A second store sees only what the file holds, so this proves the save rather than the first
    // store's memory.
    auto reader = openStore();
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->dump(), (Dump{{"coins", "20"}, {"laps", "3"}, {"rider", "\"Ada\""}}));
    EXPECT_EQ(logLines_.size(), 1u);
}

TEST_F(StoreOnDisk, ALockLiftedWithinTheWaitDelaysTheSaveOnly) {
    auto store = openStore(kLongWaits);
    ASSERT_NE(store, nullptr);
    OtherProgram other(path_);
    other.holdWriteLock();
    // Must come before setInt, which blocks this thread while it waits for the lock.
    other.releaseAfter(std::chrono::milliseconds(200));
    store->setInt("coins", 20);
    // Nothing is pending once setInt returns, so the save happened inside that call after a wait
    // of about 200 ms.
    EXPECT_EQ(store->unsavedCount(), 0u);
    EXPECT_TRUE(logLines_.empty());
    EXPECT_EQ(openStore()->getInt("coins"), 20);
}

TEST_F(StoreOnDisk, ClosingSavesWhatIsUnsavedOrNamesWhatIsLost) {
    struct Case {
        const char* name;
        bool lockedAtClose;
    };
    for (const Case c : {Case{"lock gone by then", false}, Case{"still locked", true}}) {
        SCOPED_TRACE(c.name);
        // Each round starts without the previous round's file and log lines, so a leftover 600
        // cannot pass for a fresh save.
        fs::remove(path_);
        logLines_.clear();
        auto store = openStore(kShortWaits);
        ASSERT_NE(store, nullptr);
        OtherProgram other(path_);
        other.holdWriteLock();
        store->setInt("TotalEarning", 600);
        if (!c.lockedAtClose) other.release();
        // Destroying the store makes the last attempt to save. If the lock is still held, the log
        // must name the key whose value is lost.
        store.reset();
        if (c.lockedAtClose) {
            EXPECT_EQ(linesWith(logLines_, "lost: 'TotalEarning'"), 1u) << logLines_.back();
            other.release();
        }
        // A lost value never reached the file, so the key reads as the default 0.
        EXPECT_EQ(openStore()->getInt("TotalEarning"), c.lockedAtClose ? 0 : 600);
    }
}

void makeStoreWithProgress(const fs::path& path) {
    // FAIL() returns only from the lambda, and the ASSERT below only from this helper. Callers
    // therefore check HasFatalFailure() before they rely on the file.
    auto store = SettingsStore::open(path, [](const std::string& line) { FAIL() << line; });
    ASSERT_NE(store, nullptr);
    store->setInt("TotalEarning", 900);
    store->setString("GameOver", "Crash");
}

TEST_F(StoreOnDisk, AStoreLockedAtStartIsNeitherMovedNorReadNorWritten) {
    makeStoreWithProgress(path_);
    ASSERT_FALSE(HasFatalFailure());
    // Taken before the lock, to be compared once both the store and the other program are gone.
    const std::string before = readBytes(path_);
    {
        OtherProgram other(path_);
        other.holdExclusively();
        // Declared after `other`, so it is destroyed first and closes while the lock is still
        // held; its 5 has no chance to reach the file.
        auto store = openStore(kShortWaits);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->mode(), SettingsStore::Mode::InUse);
        ASSERT_EQ(logLines_.size(), 1u);
        EXPECT_EQ(linesWith(logLines_, "in use by another program"), 1u) << logLines_[0];
        // None of the file's values show, as the store could not read them; it starts empty in
        // memory and does not guess.
        EXPECT_TRUE(store->dump().empty());
        store->setInt("TotalEarning", 5);  // this run's progress lives in memory
        EXPECT_EQ(store->getInt("TotalEarning"), 5);
        EXPECT_TRUE(asideFiles(dir_).empty());
    }
    EXPECT_EQ(readBytes(path_), before);
    auto store = openStore();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->mode(), SettingsStore::Mode::Saving);
    // The 900 from before is intact, and the 5 set during the locked run is gone.
    EXPECT_EQ(store->dump(), (Dump{{"GameOver", "\"Crash\""}, {"TotalEarning", "900"}}));
}

TEST_F(StoreOnDisk, ALockLiftedWithinTheStartWaitOpensTheStoreAsUsual) {
    makeStoreWithProgress(path_);
    ASSERT_FALSE(HasFatalFailure());
    OtherProgram other(path_);
    other.holdExclusively();
    // The release is scheduled first because openStore blocks here until the lock goes or the wait
    // runs out.
    other.releaseAfter(std::chrono::milliseconds(200));
    auto store = openStore(kLongWaits);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->mode(), SettingsStore::Mode::Saving);
    EXPECT_EQ(store->getInt("TotalEarning"), 900);
    EXPECT_TRUE(logLines_.empty());
}

// --- read-only file systems ---------------------------------------------------

// Runs `check` in a child process that sees `dir` as a read-only file system (a private
// read-only bind mount) and returns what it reported; nullopt when this machine cannot make
// a private mount namespace for us.
std::optional<std::string> inReadOnlyMount(const fs::path& dir, const std::function<std::string()>& check) {
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        ::close(fds[0]);
        // The ids are read before unshare, because inside a new user namespace they show as the
        // overflow id until a mapping is written.
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        // Mounting needs privileges that an ordinary user gets only inside a user namespace of its
        // own; root needs just the mount namespace.
        const bool asUser = uid != 0;
        if (::unshare(CLONE_NEWNS | (asUser ? CLONE_NEWUSER : 0)) != 0) ::_exit(77);
        if (asUser) {
            // The kernel refuses an unprivileged gid_map until setgroups is denied. Each temporary
            // stream is closed at the end of its statement, so the writes reach the kernel in this
            // order.
            std::ofstream("/proc/self/setgroups") << "deny";
            // Maps a single id: 0 inside the namespace stands for the real user outside, who owns
            // the test folder.
            std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
            std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
        }
        // Private propagation keeps these mounts from showing outside the child. The folder is
        // bound onto itself first and made read-only by a second call, since a plain bind ignores
        // the read-only flag. Exit code 77 tells the parent that the setup is impossible here, as
        // opposed to a failed check.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            ::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
            ::_exit(77);
        }
        // The child works on copies of the fixture's members, so log lines added in here are not
        // seen by the parent; only the returned text travels back.
        const std::string report = check();
        // A short write counts as failure. Leaving through _exit skips the exit handlers and
        // static destructors copied from the parent.
        const bool sent = ::write(fds[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
        ::_exit(sent ? 0 : 1);
    }
    ::close(fds[1]);
    // The parent reads to the end before waiting: a child with more text than the pipe holds would
    // block in write, and waitpid would then never return. End of file arrives only because the
    // parent closed its own write end first.
    std::string report;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) report.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) return std::nullopt;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    return report;
}

// A store written by a game that was killed: the latest values only in the WAL beside it.
void makeStoreWithProgressInWal(const fs::path& path) {
    makeStoreWithProgress(path);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // Normally the last connection to close copies the WAL into the database and deletes it.
    // Switched off, the main file keeps 900 and the 1200 exists only in the WAL.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE settings SET ivalue = 1200 WHERE key = 'TotalEarning'", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    // Checks that the setup worked; with an empty WAL the case would not test what it is meant to.
    ASSERT_GT(fs::file_size(path.string() + "-wal"), 0u);
}

struct ReadOnlyCase {
    const char* name;
    void (*make)(const fs::path&);
    // Expected as text, the way dump() prints the int.
    const char* totalEarning;
};

// GoogleTest picks this overload up when it prints the parameter; otherwise it would print raw
// bytes.
void PrintTo(const ReadOnlyCase& c, std::ostream* os) { *os << c.name; }

class ReadOnlyFileSystem : public StoreOnDisk, public testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(ReadOnlyFileSystem, AGoodStoreIsReadAndPlayOnKeepsChangesInMemory) {
    // The store is made while the folder is still writable; only the child sees it read-only.
    GetParam().make(path_);
    ASSERT_FALSE(HasFatalFailure());
    const std::string before = readBytes(path_);
    const std::optional<std::string> report = inReadOnlyMount(dir_, [this] {
        auto store = openStore();
        // Problems are returned as text, because an assertion failing in the child would not mark
        // the parent's test as failed.
        if (store == nullptr) return "no store: " + (logLines_.empty() ? std::string() : logLines_[0]);
        std::string out = "mode " + std::to_string(static_cast<int>(store->mode())) + "\n";
        for (const auto& [key, value] : store->dump()) out += key + "=" + value + "\n";
        store->setInt("TotalEarning", 1500);
        out += "after set " + std::to_string(store->getInt("TotalEarning")) + "\n";
        for (const std::string& line : logLines_) out += "log: " + line + "\n";
        return out;
    });
    if (!report) GTEST_SKIP() << "no private mount namespace on this machine";
    EXPECT_NE(report->find("mode " + std::to_string(static_cast<int>(SettingsStore::Mode::ReadOnly))), std::string::npos)
        << *report;
    // The closing newline makes the match exact, so 900 is not found in 9001. For the WAL case,
    // 1200 appears only if the WAL was read as well; the main file alone would give 900.
    EXPECT_NE(report->find(std::string("TotalEarning=") + GetParam().totalEarning + "\n"), std::string::npos) << *report;
    EXPECT_NE(report->find("GameOver=\"Crash\"\n"), std::string::npos) << *report;
    EXPECT_NE(report->find("after set 1500\n"), std::string::npos) << *report;
    EXPECT_EQ(linesWith({*report}, "log: "), 1u) << *report;
    EXPECT_NE(report->find("read-only"), std::string::npos) << *report;
    // The set to 1500 was answered from memory, so the file must be the same byte for byte.
    EXPECT_EQ(readBytes(path_), before);
    EXPECT_TRUE(asideFiles(dir_).empty());
}

INSTANTIATE_TEST_SUITE_P(Stores, ReadOnlyFileSystem,
                         testing::Values(ReadOnlyCase{"ClosedCleanly", makeStoreWithProgress, "900"},
                                         ReadOnlyCase{"LatestValuesInTheWal", makeStoreWithProgressInWal, "1200"}),
                         [](const testing::TestParamInfo<ReadOnlyCase>& param) { return param.param.name; });

// --- files that cannot be used ----------------------------------------------

TEST_F(StoreOnDisk, ParentThatIsAFileGivesNullAndALogLine) {
    // A plain file stands where a folder is needed, so the path below it can be neither created
    // nor opened.
    writeBytes(dir_ / "blocker", "x");
    path_ = dir_ / "blocker" / "tarnwick" / "progress.db";
    EXPECT_EQ(openStore(), nullptr);
    ASSERT_EQ(logLines_.size(), 1u);
    EXPECT_NE(logLines_[0].find(path_.string()), std::string::npos) << logLines_[0];
}

TEST_F(StoreOnDisk, DirectoryAtTheStorePathIsLeftAlone) {
    // The folder inside makes the directory non-empty, so its survival shows that nothing was
    // removed or renamed.
    fs::create_directories(path_ / "inside");
    EXPECT_EQ(openStore(), nullptr);
    EXPECT_EQ(logLines_.size(), 1u);
    EXPECT_TRUE(fs::is_directory(path_ / "inside"));
    EXPECT_TRUE(asideFiles(dir_).empty());
}

TEST_F(StoreOnDisk, ReadOnlyFolderGivesNullAndKeepsADamagedFileInPlace) {
    if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
    const std::string garbage(5000, 'g');
    writeBytes(dir_ / "progress-damaged.db", garbage);
    // Without write permission, entries can be listed and read but not created or renamed, so a
    // damaged file cannot be moved aside. TearDown adds the permission back.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);

    EXPECT_EQ(openStore(), nullptr);  // nothing there yet, and nowhere to create it
    EXPECT_EQ(SettingsStore::open(dir_ / "progress-damaged.db", log()), nullptr);
    // One line for each failed open.
    EXPECT_EQ(logLines_.size(), 2u);
    EXPECT_EQ(readBytes(dir_ / "progress-damaged.db"), garbage);
}

// --- damaged files ----------------------------------------------------------

struct DamageCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*make)(const fs::path&);
};

void makeFullStore(const fs::path& path) {
    auto store = SettingsStore::open(path, [](const std::string& line) { FAIL() << line; });
    ASSERT_NE(store, nullptr);
    // 2000 values of 40 bytes are at least 80,000 bytes, so the file spans many pages and the
    // middle of it lies well past the header.
    for (int i = 0; i < 2000; ++i) store->setString("key." + std::to_string(i), std::string(40, 'v'));
}

// A database of some other program, with its latest rows still only in the WAL.
void makeForeignWithWal(const fs::path& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // Keeps the WAL when this connection closes, so the moved copy is complete only if both files
    // travel together.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA journal_mode = WAL;"
                           "CREATE TABLE scores(name TEXT, points INTEGER);"
                           "INSERT INTO scores VALUES('other program', 99);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    ASSERT_TRUE(fs::exists(path.string() + "-wal"));
}

const DamageCase kDamageCases[] = {
    {"Garbage", [](const fs::path& p) { writeBytes(p, std::string(3000, '\x5a') + "not a database"); }},
    {"TruncatedStore",
     [](const fs::path& p) {
         makeFullStore(p);
         // The header at the start stays whole, so the damage shows only when the missing pages
         // are looked for.
         fs::resize_file(p, fs::file_size(p) / 2);
     }},
    {"PageOverwrittenInsideStore",
     [](const fs::path& p) {
         makeFullStore(p);
         std::string bytes = readBytes(p);
         // 4096 bytes are replaced by as many others, so the file keeps its length and its header;
         // only reading the contents can reveal the damage.
         bytes.replace(bytes.size() / 2, 4096, 4096, '\xff');
         writeBytes(p, bytes);
     }},
    {"TruncatedInsideHeader",
     [](const fs::path& p) {
         makeFullStore(p);
         // SQLite's header is 100 bytes long, so 60 bytes cannot even hold that.
         fs::resize_file(p, 60);
     }},
    {"ForeignSchemaWithWal", makeForeignWithWal},
    {"OurIdButOtherColumns",
     [](const fs::path& p) {
         // The table name matches, but the kind, ivalue and svalue columns are absent, so a
         // matching id and version must not be enough for a file to be accepted.
         rawExec(p, "CREATE TABLE settings(key TEXT PRIMARY KEY, value BLOB);"
                    "PRAGMA application_id = 1416785527; PRAGMA user_version = 1;");
     }},
    {"NewerVersion",
     [](const fs::path& p) {
         makeFullStore(p);
         // Everything but the version number is still a good store; such a file must be kept
         // aside, not read or overwritten.
         rawExec(p, "PRAGMA user_version = 2;");
     }},
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamagedStore : public StoreOnDisk, public testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedStore, IsMovedAsideIntactAndAFreshStoreTakesItsPlace) {
    GetParam().make(path_);
    ASSERT_FALSE(HasFatalFailure());
    // Both files are captured before the store opens them, as opening is what moves them.
    const std::string original = readBytes(path_);
    const std::string wal = path_.string() + "-wal";
    const std::optional<std::string> originalWal =
        fs::exists(wal) ? std::optional<std::string>(readBytes(wal)) : std::nullopt;

    auto store = openStore();
    ASSERT_NE(store, nullptr);

    const std::vector<fs::path> aside = asideFiles(dir_);
    ASSERT_FALSE(aside.empty());
    const fs::path& moved = aside.front();
    EXPECT_EQ(readBytes(moved), original);
    // The WAL must take the moved database's name plus "-wal", the only name under which SQLite
    // looks for it.
    if (originalWal) {
        EXPECT_TRUE(fs::exists(moved.string() + "-wal"));
        EXPECT_EQ(readBytes(moved.string() + "-wal"), *originalWal);
    }
    ASSERT_EQ(logLines_.size(), 1u);
    // The space after the path keeps a longer path that merely begins with path_ from matching.
    EXPECT_NE(logLines_[0].find(path_.string() + " "), std::string::npos) << logLines_[0];
    EXPECT_NE(logLines_[0].find(moved.string()), std::string::npos) << logLines_[0];

    EXPECT_TRUE(store->dump().empty());
    store->setInt("fresh", 1);
    // Closes the store so that the next line reads the value from the file.
    store.reset();
    EXPECT_EQ(openStore()->getInt("fresh"), 1);
    EXPECT_EQ(logLines_.size(), 1u);  // the fresh store is good, so the reopen moved nothing
    EXPECT_EQ(asideFiles(dir_), aside);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedStore, testing::ValuesIn(kDamageCases),
                         [](const testing::TestParamInfo<DamageCase>& param) { return param.param.name; });

TEST_F(StoreOnDisk, ForeignRowsStayReadableInTheMovedCopy) {
    makeForeignWithWal(path_);
    ASSERT_NE(openStore(), nullptr);
    const std::vector<fs::path> aside = asideFiles(dir_);
    ASSERT_FALSE(aside.empty());

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(aside.front().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT points FROM scores", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    // The row was left in the WAL, so 99 comes back only if that file was moved along and still
    // fits its database.
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 99);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST_F(StoreOnDisk, RepeatedDamageNeverOverwritesAnEarlierCopy) {
    const std::string first(2000, 'a');
    const std::string second(2000, 'b');
    writeBytes(path_, first);
    ASSERT_NE(openStore(), nullptr);
    // The fresh store is removed with its side files, so no old WAL lies beside the second damaged
    // file.
    fs::remove(path_);
    fs::remove(path_.string() + "-wal");
    fs::remove(path_.string() + "-shm");
    writeBytes(path_, second);
    ASSERT_NE(openStore(), nullptr);

    std::vector<std::string> contents;
    for (const fs::path& p : asideFiles(dir_)) contents.push_back(readBytes(p));
    // Sorted by content, so the check does not depend on how the copies are named. Exactly two
    // must exist, one from each round.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{first, second}));
}

// --- default location -------------------------------------------------------

class DefaultPath : public StoreOnDisk {
protected:
    void SetUp() override {
        StoreOnDisk::SetUp();
        // Environment variables belong to the whole process, so the values found here are put back
        // in TearDown for the tests that follow.
        saved_ = {read("XDG_DATA_HOME"), read("HOME")};
    }
    void TearDown() override {
        restore("XDG_DATA_HOME", saved_[0]);
        restore("HOME", saved_[1]);
        StoreOnDisk::TearDown();
    }
    static std::optional<std::string> read(const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    }
    // An unset variable and an empty one are different states: no value removes the variable, an
    // empty string sets it to empty.
    static void restore(const char* name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    std::array<std::optional<std::string>, 2> saved_;
};

TEST_F(DefaultPath, FollowsXdgThenHomeAndCreatesTheFolder) {
    struct Case {
        std::optional<std::string> xdg;
        fs::path want;
    };
    const std::string xdgDir = (dir_ / "xdg").string();
    // An empty or relative XDG_DATA_HOME is treated as if unset, and the path falls back to HOME.
    const Case cases[] = {
        {xdgDir, dir_ / "xdg" / "tarnwick" / "progress.db"},
        {std::nullopt, dir_ / "home" / ".local" / "share" / "tarnwick" / "progress.db"},
        {"", dir_ / "home" / ".local" / "share" / "tarnwick" / "progress.db"},
        {"relative/xdg", dir_ / "home" / ".local" / "share" / "tarnwick" / "progress.db"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg.value_or("<unset>"));
        // Both folders are removed in each round, so finding the parent folder afterwards proves
        // that this call created it.
        fs::remove_all(dir_ / "xdg");
        fs::remove_all(dir_ / "home");
        ::setenv("HOME", (dir_ / "home").c_str(), 1);
        restore("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(SettingsStore::defaultPath(), c.want);
        EXPECT_TRUE(fs::is_directory(c.want.parent_path()));
    }
}

// --- durability -------------------------------------------------------------

int valueFor(std::uint32_t i) { return static_cast<int>(i * 2654435761u); }

// Writes keys until killed, telling the parent about each write once set returned.
[[noreturn]] void writeUntilKilled(const fs::path& path, int ackFd) {
    // Each way of stopping early has its own exit code: 2 for no store, 3 for a log line, 4 for a
    // failed report to the parent.
    auto store = SettingsStore::open(path, [](const std::string&) { ::_exit(3); });
    if (store == nullptr) ::_exit(2);
    for (std::uint32_t i = 0;; ++i) {
        store->setInt("lap." + std::to_string(i), valueFor(i));
        // Sent only after setInt has returned, so a number in the pipe means that the store had
        // already finished that save.
        if (::write(ackFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) ::_exit(4);
    }
}

class KilledWriter : public StoreOnDisk, public testing::WithParamInterface<int> {};

TEST_P(KilledWriter, EveryAcknowledgedWriteSurvivesSigkill) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(fds[0]);
        writeUntilKilled(path_, fds[1]);
    }
    ::close(fds[1]);

    std::uint32_t index = 0;
    std::int64_t acked = 0;
    // Waits for the requested number of reports; a read that comes up short means the writer is
    // gone, and the checks below say so.
    while (acked < GetParam() && ::read(fds[0], &index, sizeof index) == static_cast<ssize_t>(sizeof index)) {
        ++acked;
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A writer that stopped by itself shows an exit code instead of the signal, and the test would
    // then prove nothing about being killed.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer exited early, status " << status;
    // Writes acknowledged between our last read and the kill count too.
    while (::read(fds[0], &index, sizeof index) == static_cast<ssize_t>(sizeof index)) ++acked;
    ::close(fds[0]);
    ASSERT_GE(acked, GetParam());

    auto store = openStore();
    ASSERT_NE(store, nullptr);
    // Opening after the kill must count as normal: no damage reported, nothing moved aside.
    EXPECT_TRUE(logLines_.empty());
    // Reports come in order from 0, so with 43 received, lap.0 to lap.42 must all be there.
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(acked); ++i) {
        ASSERT_EQ(store->getInt("lap." + std::to_string(i)), valueFor(i)) << "acknowledged write " << i << " lost";
    }
    // The write in flight at the kill may or may not have landed, but never half.
    const std::string inFlight = "lap." + std::to_string(acked);
    // With 43 reports, this is lap.43: the writer may have saved it without getting to report it.
    if (store->hasKey(inFlight)) {
        EXPECT_EQ(store->getInt(inFlight), valueFor(static_cast<std::uint32_t>(acked)));
    }
    // The writer reports each key before starting the next, so lap.44 cannot have been begun in
    // that example.
    EXPECT_FALSE(store->hasKey("lap." + std::to_string(acked + 1)));
}

// Each number is how many reports the parent waits for before it kills the writer, from the very
// first write to a long run.
INSTANTIATE_TEST_SUITE_P(AfterAcks, KilledWriter, testing::Values(1, 40, 700));

}  // namespace
}  // namespace tw
