#pragma once
// Browser saves: the settings store's SQLite file lives on an IndexedDB-backed
// folder that the page mounts. Whenever SQLite makes a commit durable (its
// fsync), the folder is written through to IndexedDB, so a tab closed after a
// save still has it on the next visit.

namespace tw {

/// Makes every SQLite file's sync also persist the save folder. Call before the store opens; once.
void installSaveSync();

}  // namespace tw
