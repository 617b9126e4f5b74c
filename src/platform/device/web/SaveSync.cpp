#include "platform/device/web/SaveSync.h"

#include <emscripten.h>
#include <sqlite3.h>

#include <array>
#include <cassert>

namespace tw {

namespace {

EM_JS(void, pagePersist, (), { if (Module.tarnwickPersist) Module.tarnwickPersist(); });

constexpr const char* kVfsName = "tarnwick-save";

// A method table of the base VFS and our copy of it with xSync patched. The
// copy comes first, so a file's pMethods leads back to its original table.
struct PatchedMethods {
    sqlite3_io_methods copy{};
    const sqlite3_io_methods* original = nullptr;
};

// Lives as long as the process: SQLite keeps the registered VFS by pointer.
struct SaveVfs {
    sqlite3_vfs vfs{};
    sqlite3_vfs* base = nullptr;
    std::array<PatchedMethods, 8> tables{};  // the unix VFS has fewer kinds of file than this
};

int persistingSync(sqlite3_file* file, int flags) {
    const auto* table = reinterpret_cast<const PatchedMethods*>(file->pMethods);
    int rc = table->original->xSync(file, flags);
    // The commit is in the page's memory now; write it through to IndexedDB.
    if (rc == SQLITE_OK) pagePersist();
    return rc;
}

const sqlite3_io_methods* patched(SaveVfs& save, const sqlite3_io_methods* original) {
    for (auto& t : save.tables) {
        if (t.original == original) return &t.copy;
        if (!t.original) {
            t.original = original;
            t.copy = *original;
            t.copy.xSync = persistingSync;
            return &t.copy;
        }
    }
    assert(false && "more kinds of file than the table has room for");
    return original;
}

int openFile(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto& save = *static_cast<SaveVfs*>(vfs->pAppData);
    int rc = save.base->xOpen(save.base, name, file, flags, outFlags);
    if (file->pMethods) file->pMethods = patched(save, file->pMethods);
    return rc;
}

}  // namespace

void installSaveSync() {
    sqlite3_initialize();
    if (sqlite3_vfs_find(kVfsName)) return;
    auto* save = new SaveVfs;  // handed to SQLite for good
    save->base = sqlite3_vfs_find(nullptr);
    assert(save->base && "SQLite always has a default file system");
    save->vfs = *save->base;
    save->vfs.zName = kVfsName;
    save->vfs.pAppData = save;
    save->vfs.xOpen = openFile;
    sqlite3_vfs_register(&save->vfs, 1);
}

}  // namespace tw

/// Called by the page once the runtime is up and before the game's main() opens the store.
extern "C" EMSCRIPTEN_KEEPALIVE void tarnwick_install_save_sync() { tw::installSaveSync(); }
