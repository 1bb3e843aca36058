// Starts the exercise on its page, keeps the screen reader's mirror of its window, shows its end
// and starts it again. Everything comes from the page's own folder: the program's .js, which
// defines createQtAppInstance, and its .wasm, fetched and compiled once, so that starting again
// needs no network.
'use strict';

(function () {
  const script = document.currentScript;
  const program = script.dataset.program;
  const compiled = compile(program + '.wasm');  // the download starts while the page is read
  let instance = null;  // the running program's module, once it is there
  let starts = 0;       // how often the program has been started
  let current = 0;      // which start is running: 0 once it has ended
  let started = false;  // its window has been seen

  function compile(url) {
    const streamed = WebAssembly.compileStreaming ? WebAssembly.compileStreaming(fetch(url)) : Promise.reject();
    // A server that sends the .wasm under another type than application/wasm: compiled from bytes.
    return streamed.catch(() => fetch(url).then((r) => {
      if (!r.ok)
        throw new Error(url + ': ' + r.status);
      return r.arrayBuffer();
    }).then((bytes) => WebAssembly.compile(bytes)));
  }

  const $ = (id) => document.getElementById(id);

  function say(text) {
    $('status').textContent = text;
    $('status').hidden = false;
  }

  function webGL() {
    const canvas = document.createElement('canvas');
    try {
      return Boolean(canvas.getContext('webgl2') || canvas.getContext('webgl'));
    } catch (e) {
      return false;
    }
  }

  function failed(error) {
    current = 0;
    instance = null;
    say('Упражнение не запустилось. Обновите страницу, чтобы попробовать ещё раз.');
    console.error(error);
  }

  // The window's size in CSS pixels, made up to the nearest that covers whole pixels of the
  // screen at its pixel ratio (728 x 484 at 1.25, 726 x 482 at 1.5): Qt draws the window at the
  // ratio, and a size between pixels would have it stretched onto the canvas, blurred. What is
  // added beyond the layout is the window's black.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const whole = (css) => {
      for (let size = css; size < css + 20; ++size)
        if (Math.abs(size * ratio - Math.round(size * ratio)) < 1e-6)
          return size;
      return css;
    };
    const screen = $('screen');
    screen.style.width = whole(725) + 'px';
    screen.style.height = whole(482) + 'px';
  }

  function start() {
    fit();
    if (!webGL()) {
      say('Этот браузер не может показать упражнение: в нём выключен WebGL.');
      return;
    }
    started = false;
    const screen = $('screen');
    // An ended program may still call back; only the running one is heard.
    const run = ++starts;
    current = run;
    const live = () => current === run;
    const config = {
      qtContainerElements: [screen],
      qtFontDpi: 96,
      instantiateWasm(imports, done) {
        compiled.then((module) => WebAssembly.instantiate(module, imports).then((i) => done(i, module)))
          .catch(failed);
        return {};
      },
      print: (text) => live() && console.log(text),
      printErr: (text) => live() && console.warn(text),
      onAbort: (what) => live() && failed(what),
      lorvantePage: {
        mirror: (buttons, focused) => live() && mirror(buttons, focused),
        announce: (text) => live() && announce(text),
        ended: () => live() && setTimeout(end, 0),
      },
    };
    // By the time the module is there, the program's main() has run and made its window.
    createQtAppInstance(config).then((module) => {
      if (!live())
        return;
      instance = module;
      if (!started)
        shown();
    }, failed);
  }

  // The first sight of the window: the exercise has the keyboard.
  function shown() {
    started = true;
    $('status').hidden = true;
    const canvas = $('screen').querySelector('canvas');
    if (canvas) {
      canvas.style.backgroundColor = '#000';  // Qt's white until its first picture, where the window is black
      canvas.setAttribute('role', 'application');
      canvas.setAttribute('aria-label', 'LORVANTE');
      if (!$('mirror').contains(document.activeElement))
        canvas.focus();
    }
  }

  // One real button for each button of the window that the keyboard reaches, in the same order,
  // with its name and description; pressing one presses the window's, focusing one moves the
  // window's focus there.
  function mirror(buttons, focused) {
    if (!started)
      shown();
    const box = $('mirror');
    const descriptions = $('descriptions');
    const hadFocus = box.contains(document.activeElement);
    const existing = new Map([...box.children].map((b) => [Number(b.dataset.id), b]));
    const wanted = new Set(buttons.map((b) => b.id));
    for (const [id, element] of existing) {
      if (!wanted.has(id)) {
        element.remove();
        $('lv-description-' + id).remove();
        existing.delete(id);
      }
    }
    let next = box.firstElementChild;
    for (const b of buttons) {
      let element = existing.get(b.id);
      if (!element) {
        element = document.createElement('button');
        element.type = 'button';
        element.dataset.id = b.id;
        element.setAttribute('aria-describedby', 'lv-description-' + b.id);
        element.addEventListener('click', () => instance && instance.lorvantePress(b.id));
        element.addEventListener('focus', () => instance && instance.lorvanteFocus(b.id));
        const description = document.createElement('span');
        description.id = 'lv-description-' + b.id;
        descriptions.appendChild(description);
        box.insertBefore(element, next);
      } else if (element !== next) {
        box.insertBefore(element, next);
      }
      next = element.nextElementSibling;
      if (element.textContent !== b.name)
        element.textContent = b.name;
      const description = $('lv-description-' + b.id);
      if (description.textContent !== b.description)
        description.textContent = b.description;
    }
    const target = box.querySelector('[data-id="' + focused + '"]');
    if (hadFocus && target && document.activeElement !== target)
      target.focus();
  }

  // Said once, even when it is what was said last.
  function announce(text) {
    const news = $('news');
    news.textContent = '';
    setTimeout(() => { news.textContent = text; }, 0);
  }

  function end() {
    current = 0;
    instance = null;
    $('mirror').replaceChildren();
    $('descriptions').replaceChildren();
    $('news').textContent = '';
    // The ended program keeps its canvas, out of sight and under no name its successor could
    // take for its own.
    const screen = $('screen');
    screen.id = '';
    screen.hidden = true;
    $('status').remove();
    for (const canvas of screen.querySelectorAll('canvas'))
      canvas.id = 'ended-' + canvas.id;
    const fresh = document.createElement('div');
    fresh.id = 'screen';
    const status = document.createElement('p');
    status.id = 'status';
    fresh.appendChild(status);
    screen.after(fresh);
    $('exercise').hidden = true;
    $('end').hidden = false;
    $('again').focus();
  }

  function again() {
    $('end').hidden = true;
    $('exercise').hidden = false;
    say('Упражнение загружается…');
    start();
  }

  document.addEventListener('DOMContentLoaded', () => {
    $('again').addEventListener('click', again);
    window.addEventListener('resize', fit);
    start();
  });
})();
