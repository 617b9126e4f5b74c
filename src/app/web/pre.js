// Runs inside the game's module before it starts: the save folder on IndexedDB
// and the write-through that keeps it there. The page (index.html) does the rest.

(function () {
  var saveDir = '/save';
  var syncing = false;
  var again = false;
  var failures = 0;
  var completed = 0;
  // Set when the saved progress could not be read: writing this visit's fresh
  // store back would replace the player's real one.
  var readFailed = false;

  function problem(text) {
    if (Module.tarnwickSaveProblem) Module.tarnwickSaveProblem(text);
    else console.error(text);
  }

  function persist() {
    if (readFailed) return;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) {
        // A journal SQLite deleted while the copy ran fails one pass; the next one has the commit.
        if (++failures === 3) problem('progress could not be written to this browser\'s storage (' + err + ')');
        if (failures < 10) again = true;
      } else {
        failures = 0;
      }
      if (again) { again = false; persist(); return; }
      if (!err) ++completed;
    });
  }

  // Called by the game after each commit SQLite has made durable.
  Module.tarnwickPersist = persist;
  /// True while a commit is on its way to IndexedDB.
  Module.tarnwickSavePending = function () { return syncing || again; };
  /// How many times everything committed so far has reached IndexedDB.
  Module.tarnwickSavesDone = function () { return completed; };

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    // The settings store lives under $XDG_DATA_HOME/tarnwick, as on a desktop.
    ENV.XDG_DATA_HOME = saveDir;
    FS.mkdir(saveDir);
    try {
      FS.mount(IDBFS, {}, saveDir);
    } catch (e) {
      problem('this browser keeps no storage for the game; progress lasts until the tab closes');
      return;
    }
    addRunDependency('tarnwick-save');
    FS.syncfs(true, function (err) {
      if (err) {
        readFailed = true;
        problem('saved progress could not be read from this browser\'s storage (' + err + '); it is left as it was and this visit is not saved');
      }
      removeRunDependency('tarnwick-save');
    });
  });

  var ready = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = function () {
    // Before main() opens the store, so that every commit is written through.
    Module._tarnwick_install_save_sync();
    if (ready) ready();
  };
})();
