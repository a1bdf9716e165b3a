// Runs in the page before the game starts: lasting preferences, sound after the first touch,
// landscape full screen on the first tap, and a pause when the page is hidden.
// The game's worker threads load this file too; all of it is for the page itself.
if (typeof document !== 'undefined' && !(typeof ENVIRONMENT_IS_PTHREAD !== 'undefined' && ENVIRONMENT_IS_PTHREAD)) {
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    // The preference store lives in IndexedDB; the game starts once its copy is read back.
    FS.mkdir('/prefs');
    FS.mount(IDBFS, {}, '/prefs');
    Module.addRunDependency('brawler-prefs');
    FS.syncfs(true, function (err) {
      if (err) console.warn('Brawler: saved preferences could not be read (' + err + '); starting fresh');
      Module.removeRunDependency('brawler-prefs');
    });
  });

  (function () {
    var syncing = false, again = false;
    // Copies the store to IndexedDB; a request during a copy runs once more after it.
    Module.brawlerSyncPrefs = function () {
      if (syncing) { again = true; return; }
      syncing = true;
      FS.syncfs(false, function (err) {
        syncing = false;
        if (err) console.warn('Brawler: preferences could not be saved (' + err + ')');
        Module.brawlerPrefsSynced = (Module.brawlerPrefsSynced || 0) + 1;
        if (again) { again = false; Module.brawlerSyncPrefs(); }
      });
    };
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') Module.brawlerSyncPrefs();
    });
    window.addEventListener('pagehide', function () { Module.brawlerSyncPrefs(); });

    // Browsers start sound only from a gesture: resume every audio context on the first touch.
    var firstGesture = true;
    function onGesture() {
      try {
        if (typeof AL !== 'undefined' && AL.contexts) {
          for (var id in AL.contexts) {
            var c = AL.contexts[id];
            if (c && c.audioCtx && c.audioCtx.state !== 'running') c.audioCtx.resume();
          }
        }
      } catch (e) { /* no sound is not an error */ }
      if (!firstGesture) return;
      firstGesture = false;
      // A phone plays in landscape, full screen; both are requests the browser may refuse.
      var el = document.documentElement;
      if (Module.brawlerFullscreen !== false && el.requestFullscreen && !document.fullscreenElement) {
        el.requestFullscreen({ navigationUI: 'hide' }).then(function () {
          if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
        }).catch(function () { /* refused: play in the page */ });
      }
    }
    ['touchstart', 'pointerdown', 'keydown'].forEach(function (t) {
      window.addEventListener(t, onGesture, { capture: true, passive: true });
    });
  })();
}
