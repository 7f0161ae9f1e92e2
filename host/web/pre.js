// Runs inside letter-atlas.js before the program: the store's folder from IndexedDB, the
// second data package, and the calls the page makes into the game.

// ---- the store's folder
// /data is in memory; after each save every file in it is mirrored to IndexedDB in the record
// format of Emscripten's IDBFS (database "/data", object store FILE_DATA, the path as the key,
// {timestamp, mode, contents}), so progress kept by earlier builds loads, and theirs reads ours.
// A record there that is no such file is never written over: it moves to a database of its own
// and the player is told. What happened is in Module.laSaves.status, and each change goes to
// Module.laStorage(event, status) (the page's hook).
Module.laSaves = (function () {
  var NAME = "/data", STORE = "FILE_DATA", VERSION = 21, ROOT = "/data";
  var KEPT = "letter-atlas-kept", KEPT_STORE = "records";
  // state: opening, ready, unavailable (no storage: nothing is kept), unreadable (what is kept
  // could not be read: nothing is written over it). saved: null before the first write.
  var status = { state: "opening", saved: null, aside: 0, writing: 0, error: "" };
  var db = null, waiting = null;
  var written = {};  // path -> the bytes IndexedDB holds, as last read or written
  var retry = 0, retryDelay = 0;  // a failed write is tried again, less and less often

  function tell(event) {
    if (typeof Module.laStorage !== "function") return;
    try { Module.laStorage(event, status); } catch (e) { console.error(e); }
  }
  function describe(e) { return e ? (e.name ? e.name + ": " : "") + (e.message || String(e)) : "unknown error"; }

  function open(done) {
    if (db) return done(db);
    if (waiting) { waiting.push(done); return; }
    waiting = [done];
    function finish(conn, err) {
      var w = waiting;
      waiting = null;
      if (conn) {
        db = conn;
        // Site data cleared, or the database deleted or upgraded elsewhere: this connection is
        // gone; the next one gets every file again.
        conn.onversionchange = function () { conn.close(); lost(conn); };
        conn.onclose = function () { lost(conn); };
      }
      w.forEach(function (f) { f(conn, err); });
    }
    var req;
    try {
      req = indexedDB.open(NAME, VERSION);
    } catch (e) {
      return finish(null, e);
    }
    req.onupgradeneeded = function () {
      var conn = req.result;
      var store = conn.objectStoreNames.contains(STORE) ? req.transaction.objectStore(STORE) : conn.createObjectStore(STORE);
      // Earlier builds list their files through this index.
      if (!store.indexNames.contains("timestamp")) store.createIndex("timestamp", "timestamp", { unique: false });
    };
    req.onsuccess = function () { finish(req.result, null); };
    req.onerror = function (e) { if (e && e.preventDefault) e.preventDefault(); finish(null, req.error); };
  }

  function lost(conn) {
    if (db !== conn) return;
    db = null;
    written = {};
    if (status.state === "ready") sync();
  }

  function bytesOf(v) {
    if (v instanceof Uint8Array) return v;
    if (v instanceof ArrayBuffer) return new Uint8Array(v);
    if (ArrayBuffer.isView(v)) return new Uint8Array(v.buffer, v.byteOffset, v.byteLength);
    return null;
  }
  function goodTime(t) { return (t instanceof Date && !isNaN(t.getTime())) || (typeof t === "number" && isFinite(t)); }
  function goodPath(key) {
    if (typeof key !== "string" || key.indexOf(ROOT + "/") !== 0) return false;
    return key.slice(ROOT.length + 1).split("/").every(function (p) { return p && p !== "." && p !== ".."; });
  }

  // Puts one record into the folder; false when it is no file or folder the game can use.
  function place(key, v) {
    if (!goodPath(key) || v === null || typeof v !== "object" || Array.isArray(v) || !goodTime(v.timestamp) ||
        typeof v.mode !== "number")
      return false;
    try {
      if (FS.isDir(v.mode)) {
        FS.mkdirTree(key);
        return true;
      }
      var bytes = bytesOf(v.contents);
      if (!FS.isFile(v.mode) || !bytes) return false;
      FS.mkdirTree(key.slice(0, key.lastIndexOf("/")));
      FS.writeFile(key, bytes);
      written[key] = bytes.slice();
      return true;
    } catch (e) {
      return false;
    }
  }

  // Records the game cannot read move, as they are, to their own database; only then may the
  // game write fresh files in their place.
  function keepAside(conn, bad, done) {
    function cannot(e) {
      status.state = "unreadable";
      status.error = describe(e);
      console.error("letter-atlas: saved progress could not be read nor kept aside; this visit saves nothing", e);
      tell("unreadable");
      done();
    }
    var req;
    try {
      req = indexedDB.open(KEPT, 1);
    } catch (e) {
      return cannot(e);
    }
    req.onupgradeneeded = function () { req.result.createObjectStore(KEPT_STORE, { autoIncrement: true }); };
    req.onerror = function (e) { if (e && e.preventDefault) e.preventDefault(); cannot(req.error); };
    req.onsuccess = function () {
      var kept = req.result;
      try {
        var tx = kept.transaction([KEPT_STORE], "readwrite");
        var now = new Date();
        bad.forEach(function (r) { tx.objectStore(KEPT_STORE).add({ key: r[0], record: r[1], keptAt: now }); });
        tx.onabort = function () { kept.close(); cannot(tx.error); };
        tx.oncomplete = function () {
          kept.close();
          var del = conn.transaction([STORE], "readwrite");
          bad.forEach(function (r) { del.objectStore(STORE).delete(r[0]); });
          del.onabort = function () { cannot(del.error); };
          del.oncomplete = function () {
            status.state = "ready";
            status.aside = bad.length;
            console.warn("letter-atlas: " + bad.length + " saved record(s) could not be read; kept aside in the database " + KEPT);
            tell("aside");
            done();
          };
        };
      } catch (e) {
        kept.close();
        cannot(e);
      }
    };
  }

  function load(done) {
    FS.mkdir(ROOT);
    open(function (conn, err) {
      if (!conn) {
        status.state = "unavailable";
        status.error = describe(err);
        console.error("letter-atlas: this browser's storage is not available; progress will not be kept", err);
        tell("unavailable");
        return done();
      }
      var records = [];
      function unreadable(e) {
        status.state = "unreadable";
        status.error = describe(e);
        console.error("letter-atlas: saved progress could not be read; this visit saves nothing over it", e);
        tell("unreadable");
        done();
      }
      try {
        var tx = conn.transaction([STORE], "readonly");
        var cursor = tx.objectStore(STORE).openCursor();
        cursor.onsuccess = function () {
          var c = cursor.result;
          if (!c) return;
          records.push([c.key, c.value]);
          c.continue();
        };
        tx.onabort = function () { unreadable(tx.error); };
        tx.oncomplete = function () {
          var bad = records.filter(function (r) {
            return typeof r[0] === "string" && r[0].indexOf(ROOT + "/") === 0 && !place(r[0], r[1]);
          });
          if (bad.length) return keepAside(conn, bad, done);
          status.state = "ready";
          tell("ready");
          done();
        };
      } catch (e) {
        unreadable(e);
      }
    });
  }

  function same(a, b) {
    if (!a || !b || a.length !== b.length) return false;
    for (var i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
    return true;
  }
  function walk(dir, out) {
    FS.readdir(dir).forEach(function (name) {
      if (name === "." || name === "..") return;
      var path = dir + "/" + name, st = FS.stat(path);
      if (FS.isDir(st.mode)) walk(path, out);
      // A temporary file is half of a save that is renamed when whole.
      else if (FS.isFile(st.mode) && name.indexOf(".tmp") < 0) out[path] = { bytes: FS.readFile(path), mode: st.mode, time: st.mtime };
    });
    return out;
  }

  function failed(e) {
    // One line while it keeps failing.
    if (status.saved !== false) console.error("letter-atlas: progress could not be saved in this browser", e);
    status.saved = false;
    status.error = describe(e);
    tell("failed");
    clearTimeout(retry);
    retryDelay = Math.min(retryDelay ? retryDelay * 2 : 1000, 30000);
    retry = setTimeout(sync, retryDelay);
  }

  // Writes every file that differs from what IndexedDB holds. When the connection is open the
  // write starts before this returns, so a page being left still gets it.
  function sync() {
    if (status.state !== "ready") return;
    if (typeof Module.laMaySave === "function" && !Module.laMaySave()) return;
    var files = walk(ROOT, {}), puts = [], dels = [], p;
    for (p in files) if (!same(written[p], files[p].bytes)) puts.push(p);
    for (p in written) if (!(p in files)) dels.push(p);
    if (!puts.length && !dels.length) return;
    open(function (conn, err) {
      if (!conn) return failed(err);
      var tx;
      try {
        tx = conn.transaction([STORE], "readwrite", { durability: "strict" });
      } catch (e) {
        if (db === conn && e && e.name === "InvalidStateError") {  // closing: a new connection
          db = null;
          written = {};
          return sync();
        }
        return failed(e);
      }
      status.writing++;
      tx.oncomplete = function () {
        status.writing--;
        retryDelay = 0;
        status.saved = true;
        tell("saved");
      };
      tx.onabort = function () {
        status.writing--;
        // Whatever this write held is unknown now: the next one writes it all, on a new
        // connection (this one may be the reason: closed under it when site data is cleared).
        written = {};
        if (db === conn) {
          db = null;
          try { conn.close(); } catch (e) {}
        }
        failed(tx.error || new Error("the write was abandoned"));
      };
      try {
        var store = tx.objectStore(STORE);
        puts.forEach(function (p) {
          store.put({ timestamp: files[p].time, mode: files[p].mode, contents: files[p].bytes }, p);
          written[p] = files[p].bytes;
        });
        dels.forEach(function (p) {
          store.delete(p);
          delete written[p];
        });
        // Committed now, not after one more turn of the page's tasks: a page being left may get none.
        if (tx.commit) tx.commit();
      } catch (e) {
        written = {};
        try { tx.abort(); } catch (e2) {}
      }
    });
  }

  return { load: load, sync: sync, status: status };
})();

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  // Settings the page passes in (LETTER_ATLAS_<KEY> strings), as the desktop's environment.
  var given = Module.laSettings;
  if (given && typeof given === "object") {
    Object.keys(given).forEach(function (k) {
      if (/^LETTER_ATLAS_[A-Z0-9_]+$/.test(k) && typeof given[k] === "string") ENV[k] = given[k];
    });
  }
  addRunDependency("la-store");
  Module.laSaves.load(function () { removeRunDependency("la-store"); });
});

// Every flush ends here.
Module.laSyncStore = function () { Module.laSaves.sync(); };

// The second package: everything past the menu, fetched while the splash and menu show.
Module.laLoadRest = function () {
  // A page that fetches the data itself (web/index.html) adds the loader once the bytes are in.
  if (typeof Module.laFetchRest === "function" && !Module.laRestBytesIn) return Module.laFetchRest();
  if (Module.laRestRequested) return;
  Module.laRestRequested = true;
  var script = document.createElement("script");
  script.src = (Module.laRestScript || "letter-atlas-rest.js");
  script.onerror = function () {
    script.remove();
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
// The page hidden, left or shown again: the game saves what waits and rests, or goes on.
Module.laVisibility = function (hidden) {
  if (Module._la_visibility) Module._la_visibility(hidden ? 1 : 0);
  else if (hidden) Module.laSaves.sync();
};
Module.laState = function () {
  return Module._la_state ? UTF8ToString(Module._la_state()) : "{}";
};
Module.laStore = function () {
  return Module._la_store ? UTF8ToString(Module._la_store()) : "";
};
