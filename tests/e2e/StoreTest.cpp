// The whole game with a progress file it cannot fully use: locked by another
// program at start-up or in the middle of a run, or on a read-only file system.
// Good progress is never moved aside or overwritten, and the game plays on.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "support/GameProcess.h"

namespace tw::test {
namespace {

namespace fs = std::filesystem;

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Looks only at the names directly in `dir`, not in folders below it; one name containing
// "damaged" is enough.
bool anyMovedAside(const fs::path& dir) {
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().find("damaged") != std::string::npos) return true;
    return false;
}

// Another program's connection to the progress file.
class OtherProgram {
public:
    // Opening takes no lock yet. SQLite locks the file only when a statement run through exec()
    // asks for it.
    explicit OtherProgram(const fs::path& path) { EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK); }
    ~OtherProgram() { release(); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;
    // A failed ASSERT_EQ returns from exec() alone, so the calling test records the failure and
    // still runs its next lines.
    void exec(const char* sql) { ASSERT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
    // Closing rolls back a transaction left open, which drops its lock. The exchange leaves db_
    // null, so the destructor's second call after an explicit release() does nothing.
    void release() { sqlite3_close(std::exchange(db_, nullptr)); }

private:
    sqlite3* db_ = nullptr;
};

// The game with a console script fed line by line, so the test can act between lines.
class LiveGame {
public:
    explicit LiveGame(const fs::path& store) {
        int in[2];
        int out[2];
        EXPECT_EQ(pipe(in), 0);
        EXPECT_EQ(pipe(out), 0);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            dup2(out[1], STDERR_FILENO);
            // The child must not keep the writing end of its own input, or it would never see end
            // of file when the test closes toGame_.
            close(in[1]);
            close(out[0]);
            execl(TARNWICK_EXE, TARNWICK_EXE, "--headless", "--store", store.c_str(), "--script", "-", nullptr);
            // Reached only if execl fails. _exit skips the exit handlers and stdio buffers copied
            // from the test process, and finish() then reports 127.
            _exit(127);
        }
        close(in[0]);
        // With this copy left open, the reads in run() and finish() would never reach end of file
        // after the game exits.
        close(out[1]);
        toGame_ = in[1];
        fromGame_ = out[0];
    }
    ~LiveGame() {
        // finish() sets pid_ to -1, so a game already waited for is not killed again; kill with -1
        // would signal every process the user may signal.
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            finish();
        }
    }
    LiveGame(const LiveGame&) = delete;
    LiveGame& operator=(const LiveGame&) = delete;

    /// Sends `lines`, then an echo, and returns what the game printed up to that echo.
    std::string run(const std::string& lines) {
        // The number differs for each call, so the first run() waits for "done 1" and the second
        // for "done 2". Reading byte by byte up to the marker's newline leaves later output in the
        // pipe, and the loop also stops if the game exits early.
        const std::string marker = "done " + std::to_string(++sent_);
        const std::string text = lines + "echo " + marker + "\n";
        EXPECT_EQ(write(toGame_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        std::string seen;
        char c = 0;
        while (seen.find(marker + "\n") == std::string::npos && read(fromGame_, &c, 1) == 1) seen += c;
        return seen;
    }
    /// Ends the script and returns the exit status.
    int finish() {
        // End of file on its input ends the script. The output is then drained before waiting,
        // since a game blocked on a full pipe would never exit.
        close(toGame_);
        char buffer[256];
        while (read(fromGame_, buffer, sizeof buffer) > 0) {
        }
        close(fromGame_);
        int status = 0;
        waitpid(std::exchange(pid_, -1), &status, 0);
        // A game ended by a signal has no exit status and gives -1.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int toGame_ = -1;
    int fromGame_ = -1;
    int sent_ = 0;
};

class Store : public ::testing::Test {
protected:
    void SetUp() override {
        auto first = runScript("store set TotalEarning 900\nstore set GameOver \"Crash\"\n", store);
        ASSERT_EQ(first.exitCode, 0) << first.output;
    }
    TempDir dir;
    // Built from `dir`, so it must stay declared after it.
    fs::path store = dir.path() / "progress.db";
};

TEST_F(Store, LockedAtStartTheGamePlaysOnWithoutTouchingTheFile) {
    const std::string before = readBytes(store);
    {
        OtherProgram other(store);
        other.exec("PRAGMA locking_mode = EXCLUSIVE");
        other.exec("BEGIN EXCLUSIVE");
        // Sets the column to itself and is never committed, so the stored values stay the same
        // while the lock is held.
        other.exec("UPDATE settings SET ivalue = ivalue WHERE key = 'nothing'");
        auto run = runScript("store set Level 2\nstore get Level\nscene\n", store);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("in use by another program"), std::string::npos) << run.output;
        EXPECT_TRUE(run.hasLine("Level = 2")) << run.output;
        EXPECT_TRUE(run.hasLine("scene = Splash")) << run.output;
    }
    EXPECT_FALSE(anyMovedAside(dir.path()));
    EXPECT_EQ(readBytes(store), before);
    auto after = runScript("store get TotalEarning\nstore get GameOver\nstore get Level\n", store);
    EXPECT_TRUE(after.hasLine("TotalEarning = 900")) << after.output;
    EXPECT_TRUE(after.hasLine("GameOver = \"Crash\"")) << after.output;
    // Level was 2 inside the locked run only; unset here shows that it never reached the file.
    EXPECT_TRUE(after.hasLine("Level = (unset)")) << after.output;
}

TEST_F(Store, ASaveThatMeetsALockIsKeptAndSavedWithTheNextOne) {
    LiveGame game(store);
    std::string seen = game.run("store set TotalEarning 1200\n");
    EXPECT_EQ(seen.find("error:"), std::string::npos) << seen;
    {
        OtherProgram other(store);
        // Takes the write lock without changing anything, so the game's saves fail until
        // release().
        other.exec("BEGIN IMMEDIATE");
        seen = game.run("store set TotalEarning 1500\nstore get TotalEarning\nstore set Level 4\n");
        other.release();
    }
    EXPECT_NE(seen.find("TotalEarning = 1500\n"), std::string::npos) << seen;
    const auto told = seen.find("cannot be saved");
    EXPECT_NE(told, std::string::npos) << seen;
    // Two values are set under the lock, but the message may appear only once.
    EXPECT_EQ(seen.find("cannot be saved", told + 1), std::string::npos) << "told once\n" << seen;
    // With the lock gone, this one save must also carry the TotalEarning and Level kept from
    // before, as the fresh run below checks.
    game.run("store set Vehicle 2\n");
    EXPECT_EQ(game.finish(), 0);

    auto after = runScript("store get TotalEarning\nstore get Level\nstore get Vehicle\n", store);
    EXPECT_TRUE(after.hasLine("TotalEarning = 1500")) << after.output;
    EXPECT_TRUE(after.hasLine("Level = 4")) << after.output;
    EXPECT_TRUE(after.hasLine("Vehicle = 2")) << after.output;
}

// Runs the game with `script` in a private mount namespace where the store's folder is a
// read-only file system; nullopt when this machine cannot make one.
std::optional<ScriptRun> runOnReadOnlyFolder(const fs::path& store, const std::string& script) {
    const fs::path folder = store.parent_path();
    const fs::path scriptFile = folder / "script.txt";
    // Written before the folder becomes read-only; the temporary stream closes at the end of this
    // statement, so the game finds the whole script.
    std::ofstream(scriptFile) << script;
    // Mounting needs root. For other users, -r maps the caller to root inside a new user
    // namespace.
    const std::string unshare = geteuid() == 0 ? "unshare -m" : "unshare -r -m";
    // In the inner shell $0 is the folder and "$@" the game with its arguments. Binding the folder
    // onto itself makes it a mount of its own, which can be made read-only alone; 77 marks a
    // failed mount.
    const std::string command = unshare + " sh -c 'mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" \"$0\" || exit 77; exec \"$@\"' '" +
                                folder.string() + "' '" + TARNWICK_EXE + "' --headless --store '" + store.string() +
                                "' --script '" + scriptFile.string() + "' 2>&1";
    ScriptRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return std::nullopt;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The read-only mount existed only in the private namespace, so the folder is still writable
    // here.
    fs::remove(scriptFile);
    if (run.exitCode == 77 || run.output.find("unshare:") != std::string::npos) return std::nullopt;
    return run;
}

TEST_F(Store, OnAReadOnlyFileSystemTheGameReadsTheStoreAndPlaysOn) {
    const std::string before = readBytes(store);
    auto run = runOnReadOnlyFolder(store, "store get TotalEarning\nstore set TotalEarning 1500\nstore get TotalEarning\nscene\n");
    if (!run) GTEST_SKIP() << "no private mount namespace on this machine";
    EXPECT_EQ(run->exitCode, 0) << run->output;
    EXPECT_NE(run->output.find("read-only"), std::string::npos) << run->output;
    // 900 comes from the file before the set, 1500 from the running game after it, while the
    // file's bytes stay unchanged.
    EXPECT_TRUE(run->hasLine("TotalEarning = 900")) << run->output;
    EXPECT_TRUE(run->hasLine("TotalEarning = 1500")) << run->output;
    EXPECT_TRUE(run->hasLine("scene = Splash")) << run->output;
    EXPECT_EQ(readBytes(store), before);
    EXPECT_FALSE(anyMovedAside(dir.path()));
}

}  // namespace
}  // namespace tw::test
