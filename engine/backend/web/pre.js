// The page side of the web backend, run inside the generated loader before main.
//
// - The URL's query is the command line: "?autoplay&seed=7&level=1" runs
//   `varrow --autoplay --seed 7 --level 1`; the output goes to the console.
// - The store's folder lives in IndexedDB (IDBFS): it is read in before main runs, and written
//   back whenever a file in it changed (WebApp asks after every frame and waits for the write), and
//   when the page is hidden or left. IndexedDB refused or full: one console warning, play on.
// - The browser's back gesture is the game's back key; a hidden tab suspends the sound.
var Module = typeof Module !== 'undefined' ? Module : {};

Module.arguments = Module.arguments || (function () {
  var args = [];
  new URLSearchParams(location.search).forEach(function (value, key) {
    if (!/^[a-z][a-z0-9-]*$/.test(key)) return;
    args.push('--' + key);
    if (value !== '') args.push(value);
  });
  return args;
})();

Module.varrowStore = {
  dir: '/store',
  kept: true,       // false once IndexedDB refused a read or a write
  shared: false,    // the game is open in another tab, which owns the store: nothing is written
  syncing: false,   // a write to IndexedDB is on its way
  dirty: false,     // a file in dir changed since the last write began
  warned: false,
  fail: function (what, err) {
    this.kept = false;
    if (this.warned) return;
    this.warned = true;
    console.warn('varrow: progress can\'t be kept in this browser (IndexedDB ' + what + ': ' +
                 (err && (err.message || err.name) || err) + '); playing on without saving');
  },
  inFrame: false,   // a frame is running: what it prints waits for what it wrote
  pending: [],      // [print function, text] held back until the store is kept
  hold: function (print) {
    var store = this;
    return function (text) {
      if (store.inFrame || store.syncing) store.pending.push([print, text]);
      else print(text);
    };
  },
  release: function () {
    var lines = this.pending;
    this.pending = [];
    lines.forEach(function (line) { line[0](line[1]); });
  },
  frameStart: function () { this.inFrame = true; },
  // Ends a frame (when one is running): writes the folder back if anything in it changed, then
  // lets out what the frame printed.
  syncIfChanged: function () {
    var store = this;
    store.inFrame = false;
    if (store.syncing) return;
    if (!store.dirty || store.shared) {
      store.release();
      return;
    }
    store.dirty = false;
    store.syncing = true;
    function done(err) {
      store.syncing = false;
      if (err) store.fail('write', err);
      store.release();
    }
    try {
      FS.syncfs(false, done);
    } catch (err) {
      done(err);
    }
  },
  // Marks the store dirty whenever the file system changes something under dir.
  watch: function () {
    var store = this, prefix = store.dir + '/';
    function under(path) { return typeof path === 'string' && (path === store.dir || path.indexOf(prefix) === 0); }
    function wrap(name, pathOf) {
      var original = FS[name];
      FS[name] = function () {
        if (under(pathOf.apply(null, arguments))) store.dirty = true;
        return original.apply(FS, arguments);
      };
    }
    function streamPath(stream) { return stream && stream.path; }
    function firstPath(path) { return path; }
    wrap('write', streamPath);
    wrap('ftruncate', function (fd) { var s = FS.getStream(fd); return s && s.path; });
    wrap('truncate', function (path) { return typeof path === 'string' ? path : ''; });
    wrap('unlink', firstPath);
    wrap('rmdir', firstPath);
    wrap('rename', function (from, to) { return under(from) ? from : to; });
    wrap('mkdir', firstPath);
  }
};

// What the game prints in a frame reaches the console only once the frame's writes are kept, so a
// line that reports a win is never out before the win is stored.
Module.print = Module.varrowStore.hold(Module.print || console.log.bind(console));
Module.printErr = Module.varrowStore.hold(Module.printErr || console.warn.bind(console));

// One tab at a time owns the store: each tab keeps a copy of the folder and writes all of it
// back, so a second tab would overwrite the first one's progress with its own older copy. A tab
// that cannot have the lock within a second (another tab holds it; a reload's old page lets go
// at once) reads the store, plays on without writing, and says so once.
// Both the lock and the read start as soon as the loader has run (preInit), so they overlap the
// program's download and compile instead of following them.
Module.preInit = [].concat(Module.preInit || []).concat(function () {
  var store = Module.varrowStore;
  if (typeof navigator === 'undefined' || !navigator.locks || typeof AbortController === 'undefined') return;
  addRunDependency('varrow-store-lock');
  var wait = new AbortController();
  var timer = setTimeout(function () { wait.abort(); }, 1000);
  navigator.locks.request('varrow-store', { signal: wait.signal }, function () {
    clearTimeout(timer);
    removeRunDependency('varrow-store-lock');
    return new Promise(function () {});  // held while the page lives
  }).catch(function () {
    store.shared = true;
    store.kept = false;
    store.warned = true;
    console.warn('varrow: progress can\'t be kept in this tab: the game is open in another tab, which keeps it; ' +
                 'playing on without saving');
    removeRunDependency('varrow-store-lock');
  });
});

Module.preInit = Module.preInit.concat(function () {
  var store = Module.varrowStore;
  ENV.VARROW_STORE_DIR = store.dir;
  FS.mkdir(store.dir);
  try {
    FS.mount(IDBFS, {}, store.dir);
  } catch (err) {
    store.fail('mount', err);
    store.watch();
    return;
  }
  addRunDependency('varrow-store');
  try {
    FS.syncfs(true, function (err) {
      if (err) store.fail('read', err);
      store.watch();
      removeRunDependency('varrow-store');
    });
  } catch (err) {
    store.fail('read', err);
    store.watch();
    removeRunDependency('varrow-store');
  }
});

// Called after every frame with the milliseconds it took (events, game, drawing): the first one
// tells the page that the game is on screen; the last few hundred are kept for measurements.
Module.varrowFrames = [];
Module.varrowFrame = function (ms) {
  if (Module.varrowFrames.length === 0 && Module.varrowFirstFrame) Module.varrowFirstFrame();
  Module.varrowFrames.push(ms);
  if (Module.varrowFrames.length > 2000) Module.varrowFrames.splice(0, 1000);
};

// The run has ended with this exit status, whichever way: the frame loop finished (WebApp), or
// main returned without starting it (a one-shot run such as ?print-prefs, or options refused),
// which reaches emscripten's quit. Whatever the store still holds is written first; the page
// (boot.js) is then told.
Module.varrowExited = function (status) {
  Module.varrowStore.syncIfChanged();
  console.log('varrow: run ended with status ' + status);
  if (Module.varrowEnded) Module.varrowEnded(status);
};
Module.quit = function (status, toThrow) {
  Module.varrowExited(status);
  throw toThrow;
};

(function () {
  if (typeof window === 'undefined') return;
  // The back gesture pops the entry pushed here; it is pushed again so the page stays.
  if (history && history.pushState) {
    history.replaceState({ varrow: 'base' }, '');
    history.pushState({ varrow: 'game' }, '');
    window.addEventListener('popstate', function () {
      history.pushState({ varrow: 'game' }, '');
      if (Module.calledRun) Module._varrow_web_back();
    });
  }
  // SDL keeps its audio state on the module object (Module.SDL2), not in a global.
  function audio() { return Module.SDL2 && Module.SDL2.audioContext; }
  // Browsers keep sound off until the first touch or click; iOS wants it resumed in touchend.
  ['pointerdown', 'touchend', 'keydown'].forEach(function (type) {
    window.addEventListener(type, function () {
      var ctx = audio();
      if (ctx && ctx.state === 'suspended' && !document.hidden) ctx.resume();
    }, true);
  });
  document.addEventListener('visibilitychange', function () {
    var ctx = audio();
    if (document.hidden) {
      if (ctx && ctx.state === 'running') ctx.suspend();
      Module.varrowStore.syncIfChanged();
    } else if (ctx && ctx.state === 'suspended') {
      ctx.resume();
    }
  });
  window.addEventListener('pagehide', function () { Module.varrowStore.syncIfChanged(); });
})();
