// Starts the game in this page: checks that the browser can run it (else a readable message),
// sets up the canvas and the full-screen button, then loads the generated loader (varrow.js).
(function () {
  'use strict';
  var boot = document.currentScript;
  var canvas = document.getElementById('canvas');
  var status = document.getElementById('status');
  var message = document.getElementById('message');
  var fullscreen = document.getElementById('fullscreen');
  var notice = document.getElementById('notice');
  // The page's own words, in the browser's language where the game has it.
  var lang = (navigator.languages && navigator.languages[0]) || navigator.language || 'en';
  function words(en, tr) { return /^tr\b/i.test(lang) ? tr : en; }
  document.querySelector('#turn span').textContent =
    words('Turn your phone upright to play', 'Oynamak için telefonunuzu dik tutun');

  var stopped = false;
  function explain(title, text, more) {
    canvas.hidden = true;
    say(title, text, more);
  }
  // The message over the page, the game stopped: a title and a paragraph or two.
  function say(title, text, more) {
    stopped = true;
    status.hidden = true;
    fullscreen.hidden = true;
    message.textContent = '';
    var h = document.createElement('h1');
    h.textContent = title;
    var p = document.createElement('p');
    p.textContent = text;
    message.appendChild(h);
    message.appendChild(p);
    if (more) {
      var q = document.createElement('p');
      q.textContent = more;
      message.appendChild(q);
    }
    message.hidden = false;
  }

  function hasWebAssembly() {
    try {
      return typeof WebAssembly === 'object' && typeof WebAssembly.instantiate === 'function' &&
        new WebAssembly.Module(new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0])) instanceof WebAssembly.Module;
    } catch (e) {
      return false;
    }
  }
  function hasWebGL() {
    try {
      var probe = document.createElement('canvas');
      return !!(window.WebGLRenderingContext && (probe.getContext('webgl2') || probe.getContext('webgl')));
    } catch (e) {
      return false;
    }
  }

  var missing = !hasWebAssembly() ? 'WebAssembly' : !hasWebGL() ? 'WebGL' : '';
  if (missing) {
    explain('Varrow can\'t run in this browser',
      'It needs ' + missing + ', which this browser has turned off or does not have. ' +
      'Try a current Chrome, Firefox, Safari or Edge, or turn on hardware acceleration.');
    console.error('varrow: this browser has no ' + missing);
    return;
  }

  // Full screen where the browser allows it. The button sits in a corner of the viewport: beside
  // the game where there is room (a landscape or desktop window), else only on the menu, whose
  // corner is free (in a game the corners hold the game's own buttons).
  var root = document.documentElement;
  var scene = '';
  function placeFullscreen() {
    var room = window.innerWidth - canvas.getBoundingClientRect().width >= 104;
    fullscreen.hidden = stopped || !document.fullscreenEnabled || !!document.fullscreenElement || !(room || scene === 'MenuScene');
  }
  if (root.requestFullscreen) {
    fullscreen.addEventListener('click', function () {
      root.requestFullscreen({ navigationUI: 'hide' }).catch(function (e) {
        console.warn('varrow: full screen refused: ' + e.message);
      });
    });
    document.addEventListener('fullscreenchange', placeFullscreen);
    window.addEventListener('resize', placeFullscreen);
  }

  // The page never scrolls or zooms: a touch that would do so is the game's.
  document.addEventListener('touchmove', function (e) { e.preventDefault(); }, { passive: false });
  document.addEventListener('gesturestart', function (e) { e.preventDefault(); });
  document.addEventListener('dblclick', function (e) { e.preventDefault(); });
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });

  // Phones' browsers take a page's WebGL context away (short of memory, or long in the
  // background), and SDL cannot make its textures again. The game pauses then (a game in play is
  // saved, and the menu offers to continue it), and the page reloads once the browser gives the
  // context back or the player taps, but never before the store is kept.
  var reloading = false;
  function reloadWhenKept() {
    if (reloading) return;
    reloading = true;
    var asked = performance.now();
    (function wait() {
      // A second tab writes nothing, so it has nothing to wait for.
      var store = window.Module && Module.varrowStore;
      if (store && store.shared) store = null;
      if (store && store.dirty && !store.syncing) store.syncIfChanged();
      // The game's pause is written in the frame after the loss; a hidden tab runs no frame, but
      // its game paused when it was hidden.
      var paused = Module.varrowPausedForLoss || performance.now() - asked > 1000;
      if (!paused || (store && (store.syncing || store.dirty))) return setTimeout(wait, 50);
      location.reload();
    })();
  }
  canvas.addEventListener('webglcontextlost', function (e) {
    e.preventDefault();  // else the browser never gives it back
    if (window.Module && Module._varrow_web_context_lost) Module._varrow_web_context_lost();
    console.warn('varrow: the browser took the game\'s drawing context away; paused, the page reloads when it is back');
    say('Varrow is paused', 'The browser stopped the game\'s drawing. Your progress is kept: tap to go on.');
    window.addEventListener('pointerup', reloadWhenKept);
  });
  canvas.addEventListener('webglcontextrestored', reloadWhenKept);

  // The game draws flat sprites in order: its WebGL context needs no depth or stencil buffer,
  // which the browser would otherwise clear on every frame.
  var getContext = canvas.getContext;
  canvas.getContext = function (type, attributes) {
    if (/webgl/.test(type)) attributes = Object.assign({}, attributes, { depth: false, stencil: false });
    return getContext.call(this, type, attributes);
  };

  // The canvas's pixels per CSS pixel follow RenderScale (render-scale.js), fed each animation
  // frame's interval once the game is on screen. SDL sizes the canvas from devicePixelRatio
  // whenever the window resizes: the page answers with the scale's ratio and tells SDL by a
  // resize event when it changes. window.varrowRenderScale is the scale; a page loaded with
  // window.varrowRenderScaleManual set feeds it nothing of its own (tests feed it).
  var renderScale = null;
  (function () {
    var device = Object.getOwnPropertyDescriptor(window, 'devicePixelRatio');
    if (!window.RenderScale || !device || !device.get || !device.configurable) return;
    function real() { return device.get.call(window); }
    var scale = new window.RenderScale(real());
    Object.defineProperty(window, 'devicePixelRatio', {
      configurable: true,
      enumerable: true,
      get: function () { var r = real(); return r === scale.deviceRatio ? scale.ratio() : r; }
    });
    // The device's own ratio changed (a zoom, another screen): start again from it.
    window.addEventListener('resize', function () { if (real() !== scale.deviceRatio) scale = new window.RenderScale(real()); }, true);
    var feed = {
      frame: function (ms) {
        if (scale.frame(ms)) window.dispatchEvent(new Event('resize'));
        return scale.ratio();
      },
      ratio: function () { return scale.ratio(); }
    };
    window.varrowRenderScale = feed;
    var last = 0;
    function tick(now) {
      if (last && !document.hidden) feed.frame(now - last);
      last = now;
      requestAnimationFrame(tick);
    }
    document.addEventListener('visibilitychange', function () {
      last = 0;
      scale.pause();
    });
    renderScale = function () { if (!window.varrowRenderScaleManual) requestAnimationFrame(tick); };
  })();

  var freed = false, ended = false;
  function reloadIfFreed() {
    if (freed && !ended && (scene === 'MenuScene' || window.varrowFirstFrameAt === undefined) && !reloading) {
      reloading = true;
      try { sessionStorage.setItem('varrow-take-over', '1'); } catch (e) { /* the page waits its usual second */ }
      location.reload();
    }
  }

  var lastComplaint = '';  // the game's last "varrow: ..." error line
  window.Module = {
    canvas: canvas,
    print: function (text) { console.log(text); },
    printErr: function (text) {
      if (/^varrow: /.test(text)) lastComplaint = text;
      console.error(text);
    },
    setStatus: function () {},
    // main has returned (a one-shot run such as ?print-prefs) or handed over to the frame loop.
    postRun: [function () { window.varrowStarted = true; }],
    // Called by the game when the active scene changes.
    varrowScene: function (name) {
      scene = name;
      placeFullscreen();
      reloadIfFreed();
    },
    // The game is open in another tab, which keeps the progress: this one says so on screen.
    varrowShared: function () {
      notice.textContent = words('Progress not kept: the game is open in another tab',
        'İlerleme saklanmıyor: oyun başka bir sekmede açık');
      notice.hidden = false;
    },
    // The other tab has gone: this one owns the store now and reads it again, at the menu (a
    // game in play here was not being kept anyway).
    varrowLockFreed: function () {
      freed = true;
      notice.textContent = words('The other tab has closed: progress is kept from the menu on',
        'Diğer sekme kapandı: menüden itibaren ilerleme saklanır');
      reloadIfFreed();
    },
    // Called by the game once its first frame is on the canvas.
    varrowFirstFrame: function () {
      status.hidden = true;
      window.varrowFirstFrameAt = performance.now();
      if (renderScale) renderScale();
      renderScale = null;
    },
    // The run ended. Before its first frame that is a one-shot run (?print-prefs) or options it
    // refused (?level=99999): the page says which instead of loading for ever. After it, the
    // last frame stays (the built-in player's and the tour's runs end so).
    varrowEnded: function (status) {
      ended = true;
      if (window.varrowFirstFrameAt !== undefined) return;
      if (status === 0) explain('Varrow has finished', 'What it printed is in the browser\'s console.');
      else explain('Varrow stopped', lastComplaint || 'It ended with status ' + status + '.', 'More is in the browser\'s console.');
    },
    onAbort: function (what) {
      explain('Varrow stopped', 'Something went wrong (' + what + '). Reloading the page starts it again.');
    }
  };
  var loader = document.createElement('script');
  loader.src = (boot && boot.dataset.loader) || 'varrow.js';
  loader.onerror = function () { explain('Varrow could not load', 'The game\'s files could not be fetched. Reload the page to try again.'); };
  document.body.appendChild(loader);
})();
