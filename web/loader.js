// Starts the exercise on its page, fits its window to the browser's, shows its end and starts it
// again. The program's code is compiled once: from lorvante.wasm in the page's folder, or, in the
// single file, from the copy the page carries (LORVANTE_WASM); starting again needs no network.
(function () {
  'use strict';
  var $ = function (id) { return document.getElementById(id); };
  var status = $('status');
  var inline = typeof LORVANTE_WASM === 'string';

  function say(text) {
    status.textContent = text;
    status.hidden = false;
  }

  if (typeof WebAssembly !== 'object') {
    say('Этот браузер не может показать упражнение: он слишком старый. Откройте страницу в новом браузере.');
    return;
  }
  // A page opened from a disk may not read the files beside it; the single file needs none.
  if (!inline && location.protocol === 'file:') {
    say('Эта страница открыта с диска и так не работает. Откройте файл lorvante.html из той же папки.');
    return;
  }

  function compile() {
    if (inline) {
      var text = atob(LORVANTE_WASM), bytes = new Uint8Array(text.length);
      for (var i = 0; i < text.length; ++i)
        bytes[i] = text.charCodeAt(i);
      return WebAssembly.compile(bytes);
    }
    var load = function () {
      return fetch('lorvante.wasm').then(function (response) {
        if (!response.ok)
          throw new Error('lorvante.wasm: ' + response.status);
        return response;
      });
    };
    // A server that sends the code under another type than application/wasm: compiled from bytes.
    return (WebAssembly.compileStreaming ? WebAssembly.compileStreaming(load()) : Promise.reject())
      .catch(function () {
        return load().then(function (r) { return r.arrayBuffer(); }).then(WebAssembly.compile);
      });
  }

  var compiled = compile();
  var starts = 0;  // which start is running; an ended one's late calls go unheard
  var shown = null;
  var size = null;

  // The whole window where the browser's is smaller, at its own size where it is larger.
  function fit() {
    if (!shown)
      return;
    var root = document.documentElement;
    var scale = Math.min(1, root.clientWidth / size[0], root.clientHeight / size[1]);
    // Whole pixels, so that a scaled size a hair over the browser's does not make it scroll.
    var box = $('fit').style;
    box.width = Math.floor(size[0] * scale) + 'px';
    box.height = Math.floor(size[1] * scale) + 'px';
    shown.style.transform = scale < 1 ? 'scale(' + scale + ')' : '';
  }

  function failed(error) {
    say('Упражнение не запустилось.');
    console.error(error);
  }

  function start(again) {
    var run = ++starts;
    var live = function () { return run === starts; };
    createLorvante({
      instantiateWasm: function (imports, done) {
        compiled.then(function (module) {
          return WebAssembly.instantiate(module, imports).then(function (instance) { done(instance, module); });
        }).catch(failed);
        return {};
      },
      print: function (text) { if (live()) console.log(text); },
      printErr: function (text) { if (live()) console.error(text); },
      open: function (window, width, height) {
        if (!live())
          return;
        shown = window;
        size = [width, height];
        $('fit').replaceChildren(window);
        status.hidden = true;
        fit();
        if (again)
          $('news').replaceChildren(document.createTextNode('Упражнение начато заново.'));
        lorvanteScorm.started();
      },
      result: function (right, outOf, passed) {
        if (live())
          lorvanteScorm.graded(right, outOf, passed);
      },
      ended: function () {
        if (!live())
          return;
        ++starts;
        shown = null;
        lorvanteScorm.finished();
        $('news').replaceChildren();
        $('exercise').hidden = true;
        showEnd(true);
        $('again').focus();
      },
    }).catch(failed);
  }

  // The end comes as an alert, which a screen reader reads whole as it appears, before it says
  // the button that then has the focus; the button stands outside it, so that the focus does not
  // fall inside what is being read. (Entering a dialog would not do: the focus comes from a
  // window that is gone, and Orca, placed on the dialog's first text by then, takes its heading
  // as read.)
  function showEnd(shown) {
    $('end').hidden = $('restart').hidden = !shown;
  }

  // Enter held down on "выход" must not start the exercise again at once.
  $('again').addEventListener('keydown', function (event) {
    if (event.repeat)
      event.preventDefault();
  });
  $('again').addEventListener('click', function () {
    showEnd(false);
    $('exercise').hidden = false;
    start(true);
  });
  // A learning platform hears of the end also where the page goes without "выход".
  window.addEventListener('pagehide', function () { lorvanteScorm.finished(); });
  window.addEventListener('resize', fit);
  window.addEventListener('orientationchange', fit);
  start(false);

  // Offline once loaded, and on a later visit: the page's own files kept by a service worker,
  // where the browser has them (the folder on a web server); the home screen's name and icon. The
  // single file carries everything and has no folder to keep.
  if (!inline && /^https?:$/.test(location.protocol)) {
    var manifest = document.createElement('link');
    manifest.rel = 'manifest';
    manifest.href = 'manifest.webmanifest';
    document.head.appendChild(manifest);
    if ('serviceWorker' in navigator)
      navigator.serviceWorker.register('sw.js').catch(function () {});
  }
})();
