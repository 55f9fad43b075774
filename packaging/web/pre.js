// The page's side of the program's host seams (src/video/host.cpp and
// src/app/home.cpp): the clock that stops while the page is hidden, the
// browser's fullscreen at a whole scale, the settings kept in IndexedDB, and
// the page's end.

(function () {
  // The page takes keys, the mouse and touch, not game pads: a page that asks
  // for pads, as the emulation's SDL does every frame, keeps the browser
  // polling them for as long as it is open.
  if (navigator.getGamepads) navigator.getGamepads = function () { return []; };

  // The emulation reads its canvases back (colour keys, loaded pictures): ask
  // for canvases kept where reading them back is cheap. The page's own canvas
  // notes when it is drawn on, for the pauses below.
  var getContext = HTMLCanvasElement.prototype.getContext;
  var drawn = true;
  HTMLCanvasElement.prototype.getContext = function (type, attributes) {
    if (type !== '2d') return getContext.call(this, type, attributes);
    var context = getContext.call(this, type, Object.assign({ willReadFrequently: true }, attributes || {}));
    if (this === Module['canvas'] && !context.kolumoNoted) {
      context.kolumoNoted = true;
      ['drawImage', 'putImageData', 'fillRect', 'clearRect'].forEach(function (name) {
        var draw = context[name];
        context[name] = function () { drawn = true; return draw.apply(context, arguments); };
      });
    }
    return context;
  };

  var stage = function () { return document.getElementById('stage'); };
  var canvas = function () { return Module['canvas']; };
  var W = 320, H = 240;

  // -- the clock: milliseconds of the page being shown
  var hiddenMs = 0, hiddenSince = document.hidden ? performance.now() : -1;
  var waiting = [];
  document.addEventListener('visibilitychange', function () {
    if (document.hidden) {
      hiddenSince = performance.now();
    } else if (hiddenSince >= 0) {
      hiddenMs += performance.now() - hiddenSince;
      hiddenSince = -1;
      var wake = waiting;
      waiting = [];
      wake.forEach(function (resolve) { resolve(); });
    }
  });
  Module['kolumoTicks'] = function () {
    var now = hiddenSince >= 0 ? hiddenSince : performance.now();
    return Math.floor(now - hiddenMs);
  };

  // A pause of the program's loops. After a frame that drew nothing, with no
  // input waiting, it lasts until input comes, or at most IDLE_PAUSE_MS: a
  // browser wakes a page at several times the cost of a console's loop, and
  // nothing shown changes meanwhile (the clock's text and the timed turns
  // come at most that much later). While the page is hidden it lasts until
  // the page is shown again.
  var IDLE_PAUSE_MS = 40;
  var inputWaiters = [];
  // On the window as the event bubbles up: after the emulation's own
  // listeners have queued it for the program.
  ['keydown', 'keyup', 'mousedown', 'mouseup', 'mousemove', 'touchstart', 'touchend', 'touchmove'].forEach(function (type) {
    window.addEventListener(type, function () {
      var wake = inputWaiters;
      inputWaiters = [];
      wake.forEach(function (resolve) { resolve(); });
    });
  });
  function inputWaiting() {
    return typeof SDL !== 'undefined' && SDL.events && SDL.events.length > 0;
  }
  Module['kolumoPause'] = function (ms) {
    return new Promise(function (resolve) {
      var idle = !drawn && !inputWaiting() && ms < IDLE_PAUSE_MS;
      drawn = false;
      var done = false;
      function end() {
        if (done) return;
        done = true;
        if (document.hidden) waiting.push(resolve); else resolve();
      }
      setTimeout(end, idle ? IDLE_PAUSE_MS : ms);
      if (idle) inputWaiters.push(end);
    });
  };

  // -- the screen: the largest whole scale that fits, centred on black
  function layout() {
    var full = !!document.fullscreenElement;
    var room = full ? [window.screen.width, window.screen.height] : [window.innerWidth, window.innerHeight];
    if (full && stage().clientWidth) room = [stage().clientWidth, stage().clientHeight];
    var scale = Math.max(1, Math.floor(Math.min(room[0] / W, room[1] / H)));
    // Emscripten sizes the canvas itself when a mode is set; this wins.
    canvas().style.setProperty('width', W * scale + 'px', 'important');
    canvas().style.setProperty('height', H * scale + 'px', 'important');
  }
  window.addEventListener('resize', layout);
  document.addEventListener('fullscreenchange', layout);
  window.addEventListener('DOMContentLoaded', layout);
  if (document.readyState !== 'loading') layout();

  // The browser keeps Escape for leaving fullscreen: the press that leaves
  // it, and its release, are not the game's.
  var escapeLeft = 0;
  document.addEventListener('fullscreenchange', function () {
    if (!document.fullscreenElement) escapeLeft = performance.now();
  });
  ['keydown', 'keyup'].forEach(function (type) {
    window.addEventListener(type, function (event) {
      if (event.key !== 'Escape') return;
      var justLeft = escapeLeft && performance.now() - escapeLeft < 1000;
      if (document.fullscreenElement || justLeft) {
        if (type === 'keyup') escapeLeft = 0;
        event.stopImmediatePropagation();
      }
    }, true);
  });

  Module['kolumoFullscreen'] = function (on) {
    layout();
    if (on && !document.fullscreenElement && stage().requestFullscreen) {
      // Allowed while the player's last key or click is recent, as when a game starts.
      stage().requestFullscreen().catch(function (error) {
        console.log('Kolumo: fullscreen refused: ' + error.message);
      });
    } else if (!on && document.fullscreenElement) {
      document.exitFullscreen().catch(function () {});
    }
  };

  // -- the settings: a folder kept in IndexedDB
  var storage = null;
  Module['kolumoOpenStorage'] = function (dir) {
    return new Promise(function (resolve) {
      function refuse(error) {
        console.log('Kolumo: browser storage cannot be opened (' + error + '); using defaults');
        storage = null;
        resolve();
      }
      // Without IndexedDB the emulation would end the program at the mount.
      if (typeof indexedDB === 'undefined' || !indexedDB) return refuse('no IndexedDB');
      try {
        if (!FS.analyzePath(dir).exists) FS.mkdirTree(dir);
        FS.mount(IDBFS, {}, dir);
        FS.syncfs(true, function (error) {
          if (error) return refuse(error);
          storage = dir;
          resolve();
        });
      } catch (error) {
        refuse(error);
      }
    });
  };
  var syncing = false, again = false;
  Module['kolumoKeepStorage'] = function () {
    if (!storage) return;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) console.log('Kolumo: settings not kept in browser storage (' + error + ')');
      if (again) { again = false; Module['kolumoKeepStorage'](); }
    });
  };

  // -- sound: browsers let a page play only from the player's first gesture
  // on, so the emulation's audio is started again by each one until it runs.
  ['keydown', 'mousedown', 'touchstart', 'keyup', 'mouseup', 'touchend'].forEach(function (type) {
    window.addEventListener(type, function () {
      var audio = typeof SDL !== 'undefined' && SDL.audioContext;
      if (audio && audio.state === 'suspended') audio.resume();
    }, true);
  });

  // The records are saved during play: kept when the page is hidden or left.
  document.addEventListener('visibilitychange', function () {
    if (document.hidden) Module['kolumoKeepStorage']();
  });
  window.addEventListener('pagehide', function () { Module['kolumoKeepStorage'](); });

  // -- the end: no launcher to hand over to
  Module['kolumoEnd'] = function () {
    if (document.fullscreenElement) document.exitFullscreen().catch(function () {});
    canvas().style.display = 'none';
    document.getElementById('end').style.display = 'block';
    document.title = 'Kolumo has ended';
  };
})();
