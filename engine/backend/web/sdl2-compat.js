// Two pieces Debian's SDL2 2.26 expects of a newer emscripten than the toolchain's 3.1.6.
mergeInto(LibraryManager.library, {
  // Called once at start (WebPlatform), so the two below are part of the page.
  tossway_sdl2_compat__deps: ['$autoResumeAudioContext', '$dynCall'],
  tossway_sdl2_compat: function() {},
  // Browsers start an AudioContext suspended until the player touches the page: resume it on the first touch,
  // click or key, so the game's sound starts with the first swipe.
  $autoResumeAudioContext: function(ctx, elements) {
    if (!elements) elements = [document, document.getElementById('canvas')];
    ['keydown', 'mousedown', 'touchstart', 'pointerdown'].forEach(function(event) {
      elements.forEach(function(element) {
        if (!element) return;
        element.addEventListener(event, function() {
          if (ctx.state === 'suspended') ctx.resume();
        }, {once: true});
      });
    });
  },
  $dynCall: function(sig, ptr, args) {
    const f = typeof getWasmTableEntry !== 'undefined' ? getWasmTableEntry(ptr) : wasmTable.get(ptr);
    return f.apply(null, args || []);
  },
});
