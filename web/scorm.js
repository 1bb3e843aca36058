// Reports the exercise's result to a learning platform that runs it as a SCORM 1.2 package: the
// platform's API object is looked for as the standard's discovery walk does, up the window's
// parents and then its opener's, a few levels; without one nothing is looked up further and
// nothing is sent. Only the number of right answers and passed or failed go out, nothing of the
// pupil. A platform's error never reaches the pupil: it is one line on the console, once a call.
'use strict';

const lorvanteScorm = (function () {
  const LEVELS = 7;  // as the standard's own sample walk
  let api = null;
  let state = 'none';  // none, open, finished
  const reported = new Set();

  function apiIn(win) {
    try {
      return win.API && typeof win.API.LMSInitialize === 'function' ? win.API : null;
    } catch (e) {
      return null;  // a window of another origin on the way
    }
  }

  function walk(win) {
    for (let level = 0; win && level <= LEVELS; ++level) {
      const found = apiIn(win);
      if (found)
        return found;
      let parent = null;
      try {
        parent = win.parent;
      } catch (e) {
        return null;
      }
      if (!parent || parent === win)
        return null;
      win = parent;
    }
    return null;
  }

  function discover() {
    const found = walk(window);
    if (found)
      return found;
    let opener = null;
    try {
      opener = window.opener;
    } catch (e) {
      return null;
    }
    return opener ? walk(opener) : null;
  }

  function failed(call, code) {
    if (reported.has(call))
      return;
    reported.add(call);
    console.warn('SCORM: ' + call + ' failed, error ' + code);
  }

  // One call of the API; false where the platform said no or threw.
  function call(name, ...args) {
    let result;
    try {
      result = api[name](...args);
    } catch (e) {
      failed(name, String(e && e.message ? e.message : e));
      return { ok: false };
    }
    let code = '0';
    try {
      code = String(api.LMSGetLastError());
    } catch (e) {
      code = String(e && e.message ? e.message : e);
    }
    if (code !== '0' && code !== '') {
      failed(name, code);
      return { ok: false, result };
    }
    return { ok: true, result };
  }

  return {
    // The window shows: the attempt begins.
    started() {
      if (state !== 'none')
        return;
      api = discover();
      if (!api)
        return;
      if (!call('LMSInitialize', '').ok) {
        state = 'finished';
        return;
      }
      state = 'open';
      const status = call('LMSGetValue', 'cmi.core.lesson_status');
      if (status.ok && status.result === 'not attempted') {
        call('LMSSetValue', 'cmi.core.lesson_status', 'incomplete');
        call('LMSCommit', '');
      }
    },
    // "OK": `right` of `outOf` right, and whether the grade passes.
    graded(right, outOf, passed) {
      if (state !== 'open')
        return;
      call('LMSSetValue', 'cmi.core.score.raw', String(right));
      call('LMSSetValue', 'cmi.core.score.min', '0');
      call('LMSSetValue', 'cmi.core.score.max', String(outOf));
      call('LMSSetValue', 'cmi.core.lesson_status', passed ? 'passed' : 'failed');
      call('LMSCommit', '');
    },
    // "выход", or the page going away without it: the attempt ends, once.
    finished() {
      if (state !== 'open')
        return;
      state = 'finished';
      call('LMSFinish', '');
    },
  };
})();
