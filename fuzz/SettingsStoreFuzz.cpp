// The settings store's key/value layer against a plain map: any sequence of
// sets and reads, with any bytes in keys and values, reads back what was set;
// the dump lists every key once, in order, with a quoting that reads back to
// the same bytes. With "file" on the first line the store is a real file and
// "lock"/"unlock" let another connection hold the write lock: values set
// meanwhile must still read back, and all of them reach the file in the end.
//
// One operation a line, fields separated by tabs:
//   int KEY NUMBER | str KEY TEXT | get KEY | dump | lock | unlock

#include <sqlite3.h>
#include <unistd.h>

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/SettingsStore.h"

namespace {

namespace fs = std::filesystem;
using Value = std::variant<int, std::string>;
using Model = std::map<std::string, Value>;
using Dump = std::vector<std::pair<std::string, std::string>>;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "settings store disagrees with the model: %s\n", what.c_str());
    __builtin_trap();
}

std::vector<std::string_view> split(std::string_view text, char separator, std::size_t most) {
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < most) {
        const std::size_t at = text.find(separator);
        if (at == std::string_view::npos) break;
        parts.push_back(text.substr(0, at));
        text.remove_prefix(at + 1);
    }
    parts.push_back(text);
    return parts;
}

// Reads back the store's quoting: \" \\ \n \t \r and \xHH inside double quotes.
std::optional<std::string> unquote(std::string_view quoted) {
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') return std::nullopt;
    quoted = quoted.substr(1, quoted.size() - 2);
    std::string out;
    for (std::size_t i = 0; i < quoted.size(); ++i) {
        if (quoted[i] != '\\') {
            out += quoted[i];
            continue;
        }
        if (++i >= quoted.size()) return std::nullopt;
        switch (quoted[i]) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'x': {
                unsigned byte = 0;
                if (i + 2 >= quoted.size()) return std::nullopt;
                const auto [end, ec] = std::from_chars(quoted.data() + i + 1, quoted.data() + i + 3, byte, 16);
                if (ec != std::errc() || end != quoted.data() + i + 3) return std::nullopt;
                out += static_cast<char>(byte);
                i += 2;
                break;
            }
            default: return std::nullopt;
        }
    }
    return out;
}

void checkKey(const tw::SettingsStore& store, const Model& model, const std::string& key) {
    const auto found = model.find(key);
    const bool isInt = found != model.end() && std::holds_alternative<int>(found->second);
    const bool isString = found != model.end() && !isInt;
    if (store.hasKey(key) != (found != model.end())) fail("hasKey of '" + key + "'");
    if (store.getInt(key) != (isInt ? std::get<int>(found->second) : 0)) fail("getInt of '" + key + "'");
    if (store.getString(key) != (isString ? std::get<std::string>(found->second) : "")) fail("getString of '" + key + "'");
}

void checkDump(const Dump& dump, const Model& model) {
    if (dump.size() != model.size()) fail("dump has " + std::to_string(dump.size()) + " keys");
    auto want = model.begin();
    for (const auto& [key, shown] : dump) {
        if (key != want->first) fail("dump order or key '" + key + "'");
        if (std::holds_alternative<int>(want->second)) {
            if (shown != std::to_string(std::get<int>(want->second))) fail("dump of int '" + key + "'");
        } else if (unquote(shown) != std::get<std::string>(want->second)) {
            fail("dump quoting of '" + key + "': " + shown);
        }
        ++want;
    }
}

// A second connection to the store's file that can hold its write lock.
class Locker {
public:
    explicit Locker(const fs::path& path) { sqlite3_open(path.c_str(), &db_); }
    ~Locker() { sqlite3_close(db_); }
    Locker(const Locker&) = delete;
    Locker& operator=(const Locker&) = delete;
    void lock() {
        if (!held_) held_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    void unlock() {
        if (held_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        held_ = false;
    }

private:
    sqlite3* db_ = nullptr;
    bool held_ = false;
};

// This process's scratch folder, emptied for every input and removed when the run ends.
struct ScratchFolder {
    fs::path dir;
    ~ScratchFolder() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

fs::path scratchStore() {
    static const ScratchFolder scratch{
        (fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
        ("tarnwick-fuzz-store-" + std::to_string(::getpid()))};
    std::error_code ec;
    fs::remove_all(scratch.dir, ec);
    fs::create_directories(scratch.dir, ec);
    return scratch.dir / "progress.db";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string_view> lines = split({reinterpret_cast<const char*>(data), size}, '\n', size + 1);
    const bool onFile = !lines.empty() && lines.front() == "file";
    const tw::SettingsStore::LogFn quiet = [](const std::string&) {};
    const tw::StoreWaits noWait{std::chrono::milliseconds(0), std::chrono::milliseconds(0)};
    const fs::path path = onFile ? scratchStore() : fs::path();
    std::unique_ptr<tw::SettingsStore> store =
        onFile ? tw::SettingsStore::open(path, quiet, noWait) : tw::SettingsStore::openInMemory();
    if (store == nullptr) fail("no store");
    std::unique_ptr<Locker> locker = onFile ? std::make_unique<Locker>(path) : nullptr;

    Model model;
    for (const std::string_view line : lines) {
        const std::vector<std::string_view> f = split(line, '\t', 3);
        const std::string op(f[0]);
        const std::string key = f.size() > 1 ? std::string(f[1]) : std::string();
        if (op == "int" && f.size() == 3) {
            int value = 0;
            const auto [end, ec] = std::from_chars(f[2].data(), f[2].data() + f[2].size(), value);
            if (ec != std::errc() || end != f[2].data() + f[2].size()) continue;
            store->setInt(key, value);
            model[key] = value;
            checkKey(*store, model, key);
        } else if (op == "str" && f.size() == 3) {
            store->setString(key, f[2]);
            model[key] = std::string(f[2]);
            checkKey(*store, model, key);
        } else if (op == "get" && f.size() >= 2) {
            checkKey(*store, model, key);
        } else if (op == "dump") {
            checkDump(store->dump(), model);
        } else if (op == "lock" && locker) {
            locker->lock();
        } else if (op == "unlock" && locker) {
            locker->unlock();
        }
    }
    checkDump(store->dump(), model);
    if (onFile) {
        locker->unlock();
        if (!store->flush()) fail("unsaved values left once the lock is gone");
        store.reset();
        const auto reopened = tw::SettingsStore::open(path, quiet, noWait);
        if (reopened == nullptr) fail("the file could not be opened again");
        checkDump(reopened->dump(), model);
    }
    return 0;
}
