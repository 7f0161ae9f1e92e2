// Runs inside letter-atlas.js before the program: the store's folder from IndexedDB, the
// second data package, and the calls the page makes into the game.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir("/data");
  FS.mount(IDBFS, {}, "/data");
  addRunDependency("la-store");
  FS.syncfs(true, function (err) {
    // Unreadable saves must not be overwritten by a fresh game's: saving stays off.
    if (err) {
      Module.laStoreUnreadable = true;
      console.error("letter-atlas: saved progress could not be read; this run will not save", err);
    }
    removeRunDependency("la-store");
  });
});

// Every flush ends here: the file is in memory until IndexedDB has it. One sync at a time;
// a flush during one is written by the next.
Module.laSyncStore = function () {
  if (Module.laSyncing) {
    Module.laSyncAgain = true;
    return;
  }
  Module.laSyncing = true;
  FS.syncfs(false, function (err) {
    Module.laSyncing = false;
    if (err) console.error("letter-atlas: progress could not be saved", err);
    if (typeof Module.laSaved === "function") Module.laSaved(!err);
    if (Module.laSyncAgain) {
      Module.laSyncAgain = false;
      Module.laSyncStore();
    }
  });
};

// The second package: everything past the menu, fetched while the splash and menu show.
Module.laLoadRest = function () {
  if (Module.laRestRequested) return;
  Module.laRestRequested = true;
  var script = document.createElement("script");
  script.src = (Module.laRestScript || "letter-atlas-rest.js");
  script.onerror = function () {
    console.error("letter-atlas: the game's data could not be downloaded");
    if (typeof Module.laRestFailed === "function") Module.laRestFailed();
  };
  document.body.appendChild(script);
};
Object.defineProperty(Module, "laRestReady", {
  get: function () {
    if (!Module.laRestIn) {
      try {
        Module.laRestIn = FS.analyzePath("/Resources/.rest-complete").exists;
      } catch (e) {}
    }
    return !!Module.laRestIn;
  },
});

Module.laBack = function () {
  if (Module._la_back) Module._la_back();
};
Module.laState = function () {
  return Module._la_state ? UTF8ToString(Module._la_state()) : "{}";
};
Module.laStore = function () {
  return Module._la_store ? UTF8ToString(Module._la_store()) : "";
};
