// The page side of the web backend, run inside the generated loader before main.
//
// - The URL's query is the command line: "?autoplay&seed=7&level=1" runs
//   `varrow --autoplay --seed 7 --level 1`; the output goes to the console.
// - The store's folder lives in IndexedDB (IDBFS): it is read in before main runs, and written
//   back whenever a file in it changed (WebApp asks after every frame and waits for the write), and
//   when the page is hidden or left. IndexedDB refused or full: one console warning, play on.
// - The browser's back gesture is the game's back key; a hidden tab suspends the sound.
var Module = typeof Module !== 'undefined' ? Module : {};

// The query's options that the page refuses, each with the one line that says why; the first
// one found ends the run before it starts (the page shows it).
Module.varrowRefused = '';
Module.arguments = Module.arguments || (function () {
  var args = [];
  function refuse(text) { if (!Module.varrowRefused) Module.varrowRefused = text; }
  new URLSearchParams(location.search).forEach(function (value, key) {
    var shown = '?' + key + (value === '' ? '' : '=' + value);
    if (!/^[a-z][a-z0-9-]*$/.test(key)) {
      refuse(/^[A-Za-z][A-Za-z0-9-]*$/.test(key)
        ? shown + ': options are written in lower case (?' + key.toLowerCase() + (value === '' ? '' : '=' + value) + ')'
        : shown + ': not an option (options are words such as ?level=3 or ?mode=classic)');
      return;
    }
    // The page always draws in its canvas: a headless run would leave it black for ever.
    if (key === 'headless') refuse(shown + ': the page always shows the game; open it without ?headless');
    // Only the store's folder is kept in IndexedDB: a store anywhere else is gone at the next visit.
    if (key === 'prefs' && !/^\/store\/[^/]+$/.test(value.replace(/\/+/g, '/')) || key === 'prefs' && /(^|\/)\.\.?(\/|$)/.test(value))
      refuse(shown + ': the page keeps only stores in /store/ (such as ?prefs=/store/other.sqlite)');
    args.push('--' + key);
    if (value !== '') args.push(value);
  });
  return args;
})();
if (Module.varrowRefused) {
  Module.noInitialRun = true;
  Module.preRun = [].concat(Module.preRun || []).concat(function () {
    Module.printErr('varrow: ' + Module.varrowRefused);
    Module.varrowExited(2);
  });
}

// The game's words for the one warning a visit that keeps nothing gets (in the language the
// browser asks for, as the page's other texts).
Module.varrowSay = function (en, tr) {
  var lang = (typeof navigator !== 'undefined' && (navigator.languages && navigator.languages[0] || navigator.language)) || 'en';
  return /^tr\b/i.test(lang) ? tr : en;
};

Module.varrowStore = {
  dir: '/store',
  kept: true,       // false once IndexedDB refused a read or a write, or did not answer
  shared: false,    // the game is open in another tab, which owns the store: nothing is written
  syncing: false,   // a write to IndexedDB is on its way
  dirty: false,     // a file in dir changed since the last write began
  warned: false,
  SYNC_MS: 5000,    // a write that has not answered in this long has failed (a full store can
                    // abort without a word to the file system's callback)
  attempt: 0,       // the write on its way; an answer to an older one is ignored
  syncs: 0,         // writes to IndexedDB that were kept, and their bytes (the browser test reads them)
  bytesSynced: 0,
  // Nothing more is written in this visit: one warning, in the game's words, and the settings
  // say so (StoreKept). what is [English, Turkish]; the browser's own error text is for
  // developers only (the console's verbose level).
  fail: function (what, err) {
    this.kept = false;
    if (err) console.debug('varrow: the browser\'s storage said: ' + (err.message || err.name || err) + ' ' + (err.stack || ''));
    if (this.warned) return;
    this.warned = true;
    console.warn('varrow: ' + Module.varrowSay(
      'progress can\'t be kept in this browser (' + what[0] + '); playing on without saving',
      'ilerleme bu tarayıcıda saklanamıyor (' + what[1] + '); oyun kaydetmeden sürüyor'));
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
  // Lets out what was held back. A result line held for a write that was not kept says so.
  release: function (kept) {
    var lines = this.pending;
    this.pending = [];
    lines.forEach(function (line) {
      var text = line[1];
      if (!kept && /^game: .* stars=\d$/.test(text)) text += ' saved=no';
      line[0](text);
    });
  },
  frameStart: function () { this.inFrame = true; },
  // Ends a frame (when one is running): writes the folder back if anything in it changed, then
  // lets out what the frame printed. True when a write is now on its way (the frame is shown
  // once it is kept: WebApp).
  syncIfChanged: function () {
    var store = this;
    store.inFrame = false;
    if (store.syncing) return true;
    if (!store.dirty || store.shared || !store.kept) {
      store.release(store.kept || store.shared);
      return false;
    }
    store.dirty = false;
    store.syncing = true;
    var attempt = ++store.attempt;
    var timer = setTimeout(function () { done('timeout', true); }, store.SYNC_MS);
    function done(err, what) {
      if (attempt !== store.attempt || !store.syncing) return;
      clearTimeout(timer);
      store.syncing = false;
      if (err) store.fail(what === true ? ['its storage did not answer in ' + store.SYNC_MS / 1000 + ' s', 'depolaması ' + store.SYNC_MS / 1000 + ' saniyede yanıt vermedi'] : ['its storage is full or refused a write', 'depolaması dolu ya da yazmayı reddetti'], what === true ? null : err);
      else ++store.syncs;
      store.release(!err);
      if (Module._varrow_web_synced) Module._varrow_web_synced();
      // What changed meanwhile (a hidden page's save) is written now: no frame may come to do it.
      if (store.dirty && !store.inFrame) store.syncIfChanged();
    }
    store.abort = function (err) { done(err || 'aborted'); };
    try {
      FS.syncfs(false, function (err) { done(err); });
    } catch (err) {
      done(err);
    }
    return store.syncing;
  },
  // A write IndexedDB aborts (no room: QuotaExceededError) reaches the database, not the file
  // system's callback: fail the write on its way.
  watchDatabase: function () {
    var store = this, getDB = IDBFS.getDB, watched = {};
    IDBFS.getDB = function (name, callback) {
      return getDB(name, function (err, db) {
        if (db && !watched[name]) {
          watched[name] = true;
          db.addEventListener('abort', function (e) {
            if (store.syncing && store.abort) store.abort(e.target && e.target.error || 'aborted');
          });
        }
        callback(err, db);
      });
    };
    // A read given up on (it did not answer in time) never lands under the running game's feet.
    var land = IDBFS.storeLocalEntry;
    IDBFS.storeLocalEntry = function (path, entry, callback) {
      if (store.readAbandoned) return callback(null);
      return land(path, entry, function (err) {
        if (err && err.message && path) err.message += ' (' + path + ')';
        callback(err);
      });
    };
    var put = IDBFS.storeRemoteEntry;
    IDBFS.storeRemoteEntry = function (s, path, entry, callback) {
      if (entry && entry.contents) store.bytesSynced += entry.contents.length;
      return put(s, path, entry, callback);
    };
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
// that cannot have the lock within 3 s (another tab holds it; a reload's old page lets go at
// once, a loaded phone's within a second or two) reads the store, plays on without writing,
// never takes up the other tab's game in play, and says so on the page (boot.js:
// Module.varrowShared). It asks again, without a limit:
// when the other tab closes (or the browser discards it) the lock is this tab's, and the page
// reloads at the menu to read the store as the other tab left it (Module.varrowLockFreed).
// Both the lock and the read start as soon as the loader has run (preInit), so they overlap the
// program's download and compile instead of following them.
var VARROW_BLOCKED = ['its storage is blocked', 'depolaması engellenmiş'];
Module.preInit = [].concat(Module.preInit || []).concat(function () {
  var store = Module.varrowStore;
  if (typeof navigator === 'undefined' || !navigator.locks || typeof AbortController === 'undefined') return;
  addRunDependency('varrow-store-lock');
  var started = false;
  function start() {
    if (started) return;
    started = true;
    removeRunDependency('varrow-store-lock');
  }
  function hold() { return new Promise(function () {}); }  // held while the page lives
  // A page reloaded to take over from a tab that closed waits longer: its own old page lets go
  // of the lock as it unloads, which a loaded machine can take seconds to do.
  var patience = 3000;
  try {
    if (sessionStorage.getItem('varrow-take-over')) patience = 10000;
    sessionStorage.removeItem('varrow-take-over');
  } catch (err) { /* storage blocked: the lock request says so */ }
  var wait = new AbortController();
  var timer = setTimeout(function () { wait.abort(); }, patience);
  function another(err) {
    clearTimeout(timer);
    if (err && err.name === 'AbortError') {
      store.shared = true;
      store.kept = false;
      store.warned = true;
      console.warn('varrow: ' + Module.varrowSay(
        'progress can\'t be kept in this tab: the game is open in another tab, which keeps it; playing on without saving',
        'ilerleme bu sekmede saklanamıyor: oyun başka bir sekmede açık ve ilerlemeyi o saklıyor; oyun kaydetmeden sürüyor'));
      if (Module.varrowShared) Module.varrowShared();
      navigator.locks.request('varrow-store', function () {
        store.freed = true;
        if (Module.varrowLockFreed) Module.varrowLockFreed();
        return hold();
      }).catch(function () {});
    } else {
      // Site data blocked: the locks are refused as IndexedDB will be. One warning says both.
      store.fail(VARROW_BLOCKED, err);
    }
    start();
  }
  try {
    navigator.locks.request('varrow-store', { signal: wait.signal }, function () {
      clearTimeout(timer);
      start();
      return hold();
    }).catch(another);
  } catch (err) {
    another(err);
  }
});

Module.preInit = Module.preInit.concat(function () {
  var store = Module.varrowStore;
  ENV.VARROW_STORE_DIR = store.dir;
  FS.mkdir(store.dir);
  store.watchDatabase();
  try {
    FS.mount(IDBFS, {}, store.dir);
  } catch (err) {
    store.fail(VARROW_BLOCKED, err);
    store.watch();
    return;
  }
  addRunDependency('varrow-store');
  var read = false, retried = false;
  function readDone(err) {
    if (read) return;
    // A read can meet another tab's write half way (a file listed, then gone): once more.
    if (err && !retried && !store.readAbandoned) {
      retried = true;
      console.debug('varrow: reading the store again after: ' + (err.message || err.name || err));
      setTimeout(function () {
        try {
          FS.syncfs(true, readDone);
        } catch (e) {
          readDone(e);
        }
      }, 50);
      return;
    }
    read = true;
    if (err) store.fail(VARROW_BLOCKED, err);
    store.watch();
    removeRunDependency('varrow-store');
  }
  // A read that never answers starts the game on an empty store rather than never.
  setTimeout(function () {
    if (read) return;
    store.readAbandoned = true;
    readDone('the read did not answer');
  }, store.SYNC_MS);
  try {
    FS.syncfs(true, readDone);
  } catch (err) {
    readDone(err);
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

// SDL plays sound through a ScriptProcessorNode, which browsers have deprecated (and say so in
// the console at every visit). Where the page can have an AudioWorklet (a secure context, as
// https or 127.0.0.1), SDL is handed a stand-in with the same few members it uses (connect,
// disconnect, onaudioprocess and the event's outputBuffer): its blocks are filled on this thread
// as before, when the worklet (audio-feed.js) asks, and played there. Elsewhere, or if the
// worklet can't be loaded, SDL gets the node it asked for.
(function () {
  if (typeof AudioContext === 'undefined' || typeof AudioWorkletNode === 'undefined') return;
  var make = AudioContext.prototype.createScriptProcessor;
  if (!make) return;
  AudioContext.prototype.createScriptProcessor = function (block, inputs, channels) {
    var ctx = this;
    if (!ctx.audioWorklet || inputs) return make.apply(ctx, arguments);
    var feed = {
      onaudioprocess: null, target: null, node: null, closed: false,
      connect: function (target) {
        this.target = target;
        if (this.node) this.node.connect(target);
        return target;
      },
      disconnect: function () {
        this.target = null;
        this.closed = true;
        if (this.node) this.node.disconnect();
      }
    };
    function fill(count) {
      for (var i = 0; i < count && feed.node && !feed.closed; ++i) {
        var data = [];
        for (var c = 0; c < channels; ++c) data.push(new Float32Array(block));
        var buffer = { numberOfChannels: channels, length: block, getChannelData: function (c) { return data[c]; } };
        if (feed.onaudioprocess) feed.onaudioprocess({ outputBuffer: buffer });
        feed.node.port.postMessage(data, data.map(function (d) { return d.buffer; }));
      }
    }
    if (!ctx.varrowFeedModule) ctx.varrowFeedModule = ctx.audioWorklet.addModule(new URL('audio-feed.js', document.baseURI).href);
    ctx.varrowFeedModule.then(function () {
      if (feed.closed) return;
      feed.node = new AudioWorkletNode(ctx, 'varrow-feed', {
        numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [channels], processorOptions: { block: block }
      });
      feed.node.port.onmessage = function (e) { fill(e.data); };
      if (feed.target) feed.node.connect(feed.target);
    }).catch(function (err) {
      console.info('varrow: sound through the older ScriptProcessorNode (' + (err && err.message || err) + ')');
      var node = make.call(ctx, block, inputs, channels);
      node.onaudioprocess = function (e) { if (feed.onaudioprocess) feed.onaudioprocess(e); };
      feed.node = { connect: node.connect.bind(node), disconnect: node.disconnect.bind(node) };
      if (feed.target && !feed.closed) node.connect(feed.target);
    });
    return feed;
  };
})();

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
  // SDL reports a touchcancel (the browser or the phone took the touch over) as a lift, which
  // could tap: the game is told first that it is a cancel (SdlEventPump::PushTouchCancel).
  // SDL also tries to cancel the event itself, which a touchcancel never is: the browser would
  // log an error for it, so that call does nothing.
  window.addEventListener('touchcancel', function (e) {
    if (!e.cancelable) e.preventDefault = function () {};
    if (!Module.calledRun || !Module._varrow_web_touch_cancel) return;
    for (var i = 0; i < e.changedTouches.length; ++i) Module._varrow_web_touch_cancel(e.changedTouches[i].identifier);
  }, true);
  // SDL keeps its audio state on the module object (Module.SDL2), not in a global.
  function audio() { return Module.SDL2 && Module.SDL2.audioContext; }
  // Browsers keep sound off until the first touch or click; iOS wants it resumed in touchend.
  ['pointerdown', 'touchend', 'keydown'].forEach(function (type) {
    window.addEventListener(type, function () {
      var ctx = audio();
      if (ctx && ctx.state === 'suspended' && !document.hidden) ctx.resume();
    }, true);
  });
  // A hidden page may never run another frame (a tab closed, a phone's app switcher): the game
  // saves what it has in play now, as the desktop does when its window loses focus, and the
  // store is written at once.
  function leave() {
    if (Module.calledRun && Module._varrow_web_hidden) Module._varrow_web_hidden();
    if (!Module.varrowStore.inFrame) Module.varrowStore.syncIfChanged();
  }
  document.addEventListener('visibilitychange', function () {
    var ctx = audio();
    if (document.hidden) {
      if (ctx && ctx.state === 'running') ctx.suspend();
      leave();
    } else if (ctx && ctx.state === 'suspended') {
      ctx.resume();
    }
  });
  // (SDL's own hidden and shown events pause and resume the game at its next frame.)
  window.addEventListener('pagehide', leave);
})();
