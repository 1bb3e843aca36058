// The browser build in Debian's Chromium, headless, without WebGL or a GPU: the page served from
// 127.0.0.1, the exercise done by mouse, by keyboard, by touch on a phone and a tablet and through
// the accessibility tree a screen reader reads, the window against the reference pictures, the
// single file from a disk, a frame of another site's page, and the page offline.
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, describe, test } from 'node:test';

import {
  BLACK, BLUE, Board, CAPTIONS, CROSS_RED, EXIT, LABELS, OK, REVIEW, RIGHT, TAB_ORDER, TICK_GREEN, WINDOW, home, markAt,
} from './exercise.mjs';
import {
  centre, chromium, click, compareToPicture, count, findWindow, heard, open, picture, same, servePage,
  showsBoard, sleep, textAreas, until, watchConsole, webFolder,
} from './browser.mjs';
import { Pupil, keyboardFlow, puppeteerDriver } from './flows.mjs';
import { serve } from '../serve.mjs';

let browser, site;
const requests = [];     // what the server was asked for
const pageAsked = [];    // what the pages asked for, anywhere
const consoles = new WeakMap();

before(async () => {
  site = await servePage(requests);
  browser = await chromium();
});

after(async () => {
  await browser?.close();
  site?.server.close();
});

// A page of its own for each test, in a fresh browser context, its window shown: a desktop
// browser's at a pixel ratio of 1 unless asked, or a phone's or tablet's with touch.
async function newPage({ width = 1000, height = 700, ratio = 1, touch = false, url = site.url, scale = ratio } = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  consoles.set(page, watchConsole(page));
  page.on('request', (r) => pageAsked.push(r.url()));
  await page.setViewport({ width, height, deviceScaleFactor: ratio, isMobile: touch, hasTouch: touch });
  await open(page, url, scale);
  return page;
}

function noErrors(page) {
  const bad = consoles.get(page).filter((line) => /^(error|warn)/.test(line));
  assert.deepEqual(bad, [], 'the page says nothing on its console but ordinary logs');
}

async function closePage(page) {
  await page.browserContext().close();
}

// In the page: the end of the exercise shown, its button "Начать заново" with the focus.
const ended = () => {
  const focused = document.activeElement;
  return focused && focused.tagName === 'BUTTON' && focused.textContent === 'Начать заново';
};

// The accessibility tree as Chromium gives it to a screen reader: the buttons that are not
// ignored, with their names and descriptions, the live region's text, the focused node and the
// texts of any alert, in their order.
async function accessibility(page) {
  const cdp = await page.createCDPSession();
  await cdp.send('Accessibility.enable');
  const tree = async () => {
    const { nodes } = await cdp.send('Accessibility.getFullAXTree');
    const byId = new Map(nodes.map((n) => [n.nodeId, n]));
    const texts = (n) => (n.role?.value === 'StaticText' ? [n.name?.value || ''] :
      (n.childIds || []).map((c) => byId.get(c)).filter(Boolean).flatMap(texts));
    const text = (n) => texts(n).join('');
    const property = (n, name) => (n.properties || []).find((p) => p.name === name)?.value.value;
    const live = nodes.filter((n) => property(n, 'live') === 'polite');
    const shown = nodes.filter((n) => !n.ignored);
    const focused = shown.filter((n) => property(n, 'focused') && n.role?.value !== 'RootWebArea').pop();
    return {
      buttons: shown.filter((n) => n.role?.value === 'button')
        .map((n) => ({ name: n.name?.value || '', description: n.description?.value || '', node: n.backendDOMNodeId })),
      live: live.length === 1 ? text(live[0]) : `${live.length} live regions`,
      focused: focused && { role: focused.role?.value, name: focused.name?.value },
      alerts: shown.filter((n) => n.role?.value === 'alert').map(texts),
    };
  };
  // Presses a button the way a screen reader does, on the node of the tree it found.
  const press = async (node) => {
    const { object } = await cdp.send('DOM.resolveNode', { backendNodeId: node });
    await cdp.send('Runtime.callFunctionOn', { objectId: object.objectId, functionDeclaration: 'function () { this.click(); }' });
  };
  return { tree, press };
}

// Waits until `check` of the tree passes (it throws while it does not).
async function treeShows(tree, check, what) {
  const deadline = Date.now() + 20000;
  for (;;) {
    const now = await tree();
    try {
      check(now);
      return now;
    } catch (e) {
      if (Date.now() > deadline)
        throw new Error(`${what}: ${e.message}`);
    }
    await sleep(50);
  }
}

const withoutNodes = (buttons) => buttons.map(({ name, description }) => ({ name, description }));

// The reference pictures' sequences of clicks.
const PICTURES = {
  start: [],
  answered: [1, 3, 6, 8, 10, 12, OK],
  reviewed: [OK, REVIEW, 1, 4, 5, 8, 10, 12, OK, REVIEW],
};

// The window's scale on a screen: the whole of it where the browser's window is smaller, its own
// size where it is larger.
const fitted = (width, height) => Math.min(1, width / WINDOW.width, height / WINDOW.height);

describe('the exercise in Chromium', () => {
  test('the page: Russian, titled LORVANTE, the window at the layout\'s size at the top left, each text in its language, the keyboard on the first answer word', async () => {
    const page = await newPage();
    assert.equal(await page.title(), 'LORVANTE');
    assert.equal(await page.evaluate(() => document.documentElement.lang), 'ru');
    assert.equal(await page.evaluate(() => document.createElement('canvas').getContext('webgl')), null, 'the browser has no WebGL');
    const box = await findWindow(page);
    assert.deepEqual([box.x, box.y, box.width, box.height], [0, 0, WINDOW.width, WINDOW.height]);
    // Each text of the window in the language a screen reader is to speak it in: the German
    // words in German, the Russian ones in the page's Russian.
    const languages = await page.evaluate(() => Object.fromEntries(Array.from(document.querySelectorAll('body *'))
      .filter((e) => e.childElementCount === 0 && e.textContent.trim() && e.getClientRects().length)
      .map((e) => [e.textContent, e.closest('[lang]').lang])));
    for (const word of CAPTIONS.concat(LABELS.map(([text]) => text).filter((text) => /[a-z]/i.test(text))))
      assert.equal(languages[word], 'de', `"${word}" is marked German`);
    for (const word of ['2 класс.', EXIT])
      assert.equal(languages[word], 'ru', `"${word}" is marked Russian`);
    // The focus on the first answer word from the start: Space answers at once.
    const focus = await page.evaluate(() => {
      const r = document.activeElement.getBoundingClientRect();
      return [document.activeElement.tagName, document.activeElement.textContent, r.x, r.y];
    });
    assert.deepEqual(focus, ['BUTTON', CAPTIONS[0], ...home(1)]);
    const board = new Board();
    const news = board.press(1);
    await page.keyboard.press('Space');
    await heard(page, news);
    await until(page, showsBoard(board), 'after Space');
    const body = await page.evaluate(() => document.body.innerText);
    assert.doesNotMatch(body, /Qt|WebAssembly|загружается/, 'no toolkit and no loading message on the page');
    noErrors(page);
    await closePage(page);
  });

  for (const [name, clicks] of Object.entries(PICTURES)) {
    test(`by mouse, the window ${name === 'start' ? 'at start' : name} as tests/pictures/${name}.png`, async () => {
      const page = await newPage();
      const board = new Board();
      for (const c of clicks)
        await click(page, board, c);
      const expected = picture(name);
      let result;
      await until(page, (shot) => {
        const problem = showsBoard(board)(shot);
        if (problem)
          return problem;
        result = compareToPicture(shot, expected, textAreas());
        return result.wrong ? result.text : null;
      }, `the window ${name}`);
      console.log(`# ${name}: ${result.edges} pixels differ on glyph edges, none elsewhere`);
      noErrors(page);
      await closePage(page);
    });
  }

  // Every grade, each by its own answers, given by mouse, and the grade the live region says.
  const GRADES = {
    'nothing answered': [[], 'НЕУДОВЛЕТВОРИТЕЛЬНО!'],
    'all wrong': [[2, 3, 6, 7, 9, 12], 'НЕУДОВЛЕТВОРИТЕЛЬНО!'],
    'two right, four wrong': [[1, 4, 6, 7, 9, 12], 'НЕУДОВЛЕТВОРИТЕЛЬНО!'],
    'three right, three open': [[1, 4, 5], 'УДОВЛЕТВОРИТЕЛЬНО!'],
    'four right, two wrong': [[1, 4, 5, 8, 9, 12], 'УДОВЛЕТВОРИТЕЛЬНО!'],
    'five right, one open': [[1, 4, 5, 8, 10], 'ХОРОШО!'],
    'six right': [RIGHT, 'ОТЛИЧНО!'],
  };
  for (const [name, [answers, grade]] of Object.entries(GRADES)) {
    test(`grade: ${name}`, async () => {
      const page = await newPage();
      const board = new Board();
      for (const b of answers)
        await click(page, board, b);
      await click(page, board, OK);
      await heard(page, grade);
      await until(page, showsBoard(board), `graded ${board.grade}`);
      await click(page, board, REVIEW);
      await until(page, showsBoard(board), 'reviewed');
      noErrors(page);
      await closePage(page);
    });
  }

  test('review: each mark in its exact colours; a later review adds the tick over the cross', async () => {
    const page = await newPage();
    const board = new Board();
    await click(page, board, OK);
    await click(page, board, REVIEW);
    await until(page, showsBoard(board), 'six crosses');
    for (const b of [1, 3, 6])
      await click(page, board, b);
    await click(page, board, OK);
    await click(page, board, REVIEW);
    assert.deepEqual(board.shownMarks().filter(([, tick]) => tick).map(([q]) => q), [1]);
    await until(page, showsBoard(board), 'a tick for question 1, crosses for the rest');
    noErrors(page);
    await closePage(page);
  });

  test('keyboard alone: Tab and Shift+Tab through the keyboard order, Space and Enter, back to выход', async () => {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    consoles.set(page, watchConsole(page));
    await page.setViewport({ width: 1000, height: 700, deviceScaleFactor: 1 });
    const pupil = new Pupil(puppeteerDriver(page));
    await pupil.open(site.url);
    await keyboardFlow(pupil);
    await page.waitForFunction(ended, { timeout: 20000 });
    noErrors(page);
    await closePage(page);
  });

  // Phones and a tablet, with touch, and a small desktop window: the window whole on the screen,
  // nothing to scroll, each tap answering at once where the finger is.
  const SCREENS = {
    'a phone upright, 390 x 844 at 3': { width: 390, height: 844, ratio: 3, touch: true },
    'a phone on its side, 844 x 390 at 3': { width: 844, height: 390, ratio: 3, touch: true },
    'a tablet upright, 768 x 1024 at 2': { width: 768, height: 1024, ratio: 2, touch: true },
    'a small browser window, 360 x 300 at 2': { width: 360, height: 300, ratio: 2, touch: false },
  };
  for (const [name, screen] of Object.entries(SCREENS)) {
    test(`${name}: the window whole, nothing to scroll, taps answer`, async () => {
      const scale = fitted(screen.width, screen.height);
      const page = await newPage({ ...screen, scale: scale * screen.ratio });
      const box = await findWindow(page);
      const want = [0, 0, WINDOW.width * scale, WINDOW.height * scale];
      assert.ok([box.x, box.y, box.width, box.height].every((v, i) => Math.abs(v - want[i]) < 0.5),
                `the window stands at ${JSON.stringify(box)}, not ${want}`);
      const scrolls = await page.evaluate(() => [document.documentElement.scrollWidth - document.documentElement.clientWidth,
                                                 document.documentElement.scrollHeight - document.documentElement.clientHeight]);
      assert.deepEqual(scrolls, [0, 0], 'nothing to scroll');
      const board = new Board();
      for (const control of [...RIGHT, OK, REVIEW]) {
        const [x, y] = centre(board.rect(control));
        const news = board.press(control);
        if (screen.touch)
          await page.touchscreen.tap(box.x + x * scale, box.y + y * scale);
        else
          await page.mouse.click(box.x + x * scale, box.y + y * scale);
        await heard(page, news);
      }
      await until(page, showsBoard(board, scale * screen.ratio), 'all six right, graded and reviewed');
      noErrors(page);
      await closePage(page);
    });
  }

  test('a phone turned: the window fits again; a pinch over it zooms the page and a swipe moves it; taps are not held back for a double tap', async () => {
    const phone = { width: 390, height: 844, ratio: 3, touch: true };
    const page = await newPage({ ...phone, scale: fitted(390, 844) * 3 });
    await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    const scale = fitted(844, 390);
    let box;
    for (const deadline = Date.now() + 20000; ; await sleep(50)) {
      box = await findWindow(page);
      if (Math.abs(box.width - WINDOW.width * scale) < 0.5 && Math.abs(box.height - WINDOW.height * scale) < 0.5)
        break;
      assert.ok(Date.now() < deadline, `turned, the window is ${box.width} x ${box.height}, not ${WINDOW.width * scale} x ${WINDOW.height * scale}`);
    }
    await until(page, showsBoard(new Board(), scale * 3), 'the window turned');
    // The page may be zoomed: no viewport setting forbids it, the exercise lets a pinch through,
    // and a tap is never held back waiting for a second one.
    const viewport = await page.evaluate(() => document.querySelector('meta[name=viewport]').content);
    assert.doesNotMatch(viewport, /user-scalable\s*=\s*(no|0)|maximum-scale/);
    const actions = await page.evaluate(() => Array.from(document.querySelectorAll('button'))
      .filter((b) => b.getClientRects().length).map((b) => getComputedStyle(b).touchAction));
    assert.ok(actions.every((a) => a === 'manipulation'), `touch-action of the buttons: ${actions}`);
    // Headless Chromium makes pinches and swipes only from its default source, not from a touch
    // screen; over the exercise they zoom and move the page.
    const cdp = await page.createCDPSession();
    const [x, y] = centre(markAt(3));
    await cdp.send('Input.synthesizePinchGesture', { x: box.x + x * scale, y: box.y + y * scale, scaleFactor: 2, gestureSourceType: 'default' });
    await page.waitForFunction(() => window.visualViewport.scale > 1.5, { timeout: 20000 });
    const before = await page.evaluate(() => [visualViewport.offsetLeft, visualViewport.offsetTop]);
    await cdp.send('Input.synthesizeScrollGesture', { x: 100, y: 80, xDistance: -60, yDistance: -40, gestureSourceType: 'default' });
    const moved = await page.evaluate(() => [visualViewport.offsetLeft, visualViewport.offsetTop]);
    assert.ok(moved[0] > before[0] && moved[1] > before[1], `a swipe over the zoomed exercise moves the view: ${before} to ${moved}`);
    noErrors(page);
    await closePage(page);
  });

  for (const ratio of [1.25, 1.5, 2]) {
    test(`sharp at a device pixel ratio of ${ratio}`, async () => {
      const page = await newPage({ ratio });
      const box = await findWindow(page);
      assert.deepEqual([box.x, box.y, box.width, box.height], [0, 0, WINDOW.width, WINDOW.height]);
      const board = new Board();
      for (const b of [2, 4])
        await click(page, board, b);
      await click(page, board, OK);
      await click(page, board, REVIEW);
      await until(page, (shot) => {
        if (shot.width !== Math.round(WINDOW.width * ratio))
          return `the screen shows ${shot.width} pixels across`;
        const problem = showsBoard(board, ratio)(shot);
        if (problem)
          return problem;
        // The marks stay pixel art: inside them only black and the sign's own colour.
        for (const q of [1, 2]) {
          const [x, y, w, h] = markAt(q);
          const sign = q === 2 ? TICK_GREEN : CROSS_RED;
          const other = count(shot, [x + 1, y + 1, w - 2, h - 2], (p) => !same(p, BLACK) && !same(p, sign), ratio);
          if (other)
            return `${other} pixels of question ${q}'s mark are neither black nor ${sign}`;
        }
        // A text drawn at the screen's resolution has pixels of its pure colour all along its
        // strokes; stretched from a smaller picture it would be smoothed into mixtures.
        const pure = count(shot, [200, 100, 120, 24], (p) => same(p, BLUE), ratio);
        const inked = count(shot, [200, 100, 120, 24], (p) => p[2] > 64 && p[0] < 64, ratio);
        if (pure < 0.5 * inked)
          return `"Rudi und Otto" has ${pure} pure blue pixels of ${inked} blue ones`;
        return null;
      }, `at ratio ${ratio}`);
      noErrors(page);
      await closePage(page);
    });
  }

  test('a screen reader: every button named and described, the hidden ones absent, the choice, the grade and the review said', async () => {
    const page = await newPage();
    const { tree, press } = await accessibility(page);
    const board = new Board();
    const at = await treeShows(tree, (now) => assert.deepEqual(withoutNodes(now.buttons), board.spoken()), 'at start');
    assert.deepEqual(at.focused, { role: 'button', name: CAPTIONS[0] }, 'the focus on the first answer word');
    // Each press on the button the screen reader finds in the tree, at its place in the order.
    const pressing = async (control) => {
      const now = await tree();
      const place = TAB_ORDER.filter((c) => board.visible(c)).indexOf(control);
      assert.ok(place >= 0, `${control} is among the buttons`);
      const said = board.press(control);
      await press(now.buttons[place].node);
      await treeShows(tree, (then) => {
        assert.deepEqual(withoutNodes(then.buttons), board.spoken());
        assert.equal(then.live, said);
      }, `after pressing ${control}`);
    };
    for (const b of [1, 3, 6, 8, 10])
      await pressing(b);
    await pressing(OK);
    await pressing(REVIEW);
    await pressing(11);
    await pressing(OK);
    await pressing(REVIEW);
    noErrors(page);
    await closePage(page);
  });

  test('выход: the end read whole, and a new start from the loaded program, said, with the keyboard on the first answer word', async () => {
    const page = await newPage();
    const board = new Board();
    await click(page, board, 2);
    await click(page, board, EXIT);
    await page.waitForFunction(ended, { timeout: 20000 });
    const { tree } = await accessibility(page);
    // A screen reader reads the end as an alert, its heading and its thanks, then the button.
    const end = await treeShows(tree, (now) => {
      assert.deepEqual(now.alerts, [['Упражнение окончено.', 'Спасибо! Можно начать его заново.']]);
      assert.deepEqual(now.focused, { role: 'button', name: 'Начать заново' });
    }, 'the end');
    assert.deepEqual(withoutNodes(end.buttons), [{ name: 'Начать заново', description: '' }], 'only the new start is left to press');
    const asked = requests.length;
    await page.keyboard.press('Enter');
    await findWindow(page);
    await heard(page, 'Упражнение начато заново.');
    await until(page, (shot) => {
      const result = compareToPicture(shot, picture('start'), textAreas());
      return result.wrong ? result.text : null;
    }, 'the window started again');
    assert.equal(await page.evaluate(() => document.activeElement.textContent), CAPTIONS[0]);
    const again = new Board();
    await click(page, again, 1);
    await until(page, showsBoard(again), 'answering after the start again');
    assert.equal(requests.length, asked, 'starting again asks the server for nothing');
    noErrors(page);
    await closePage(page);
  });

  test('a key held down presses once: Enter held on выход ends the exercise and does not start it again', async () => {
    const page = await newPage();
    for (let i = 0; i < TAB_ORDER.indexOf(EXIT); ++i)
      await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.textContent), EXIT);
    await page.keyboard.down('Enter');
    await page.waitForFunction(ended, { timeout: 20000 });
    await page.keyboard.down('Enter');  // the key's repeat
    await page.keyboard.down('Enter');
    await page.keyboard.up('Enter');
    assert.ok(await page.evaluate(ended), 'the end stays, with the focus on "Начать заново"');
    assert.equal(await page.evaluate((word) => Array.from(document.querySelectorAll('button'))
      .some((b) => b.textContent === word && b.getClientRects().length), CAPTIONS[0]), false, 'no window started again');
    noErrors(page);
    await closePage(page);
  });

  test('in a frame of another site\'s page: the page around keeps the focus until the pupil tabs into the exercise', async () => {
    const teacher = createServer((request, response) => {
      response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
      response.end(`<!doctype html><title>Урок</title><label>Имя <input id="name"></label>
<iframe src="${site.url}" width="800" height="520" title="Упражнение"></iframe>`);
    });
    await new Promise((ok) => teacher.listen(0, 'localhost', ok));
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    const said = watchConsole(page);
    try {
      await page.setViewport({ width: 1000, height: 700, deviceScaleFactor: 1 });
      await page.goto(`http://localhost:${teacher.address().port}/`);
      await page.focus('#name');
      const frame = page.frames().find((f) => f.url().startsWith(site.url));
      assert.ok(frame, 'the exercise is in its frame');
      await findWindow(frame);
      await page.keyboard.type('Anna');
      assert.equal(await page.evaluate(() => document.getElementById('name').value), 'Anna');
      assert.equal(await frame.evaluate(() => document.hasFocus()), false, 'the exercise has not taken the focus');
      // Tab from the field goes into the exercise, to its first answer word, which Space presses.
      await page.keyboard.press('Tab');
      await frame.waitForFunction((word) => document.hasFocus() && document.activeElement.textContent === word,
                                  { timeout: 20000 }, CAPTIONS[0]);
      const board = new Board();
      const news = board.press(1);
      await page.keyboard.press('Space');
      await heard(frame, news);
      assert.deepEqual(said.filter((line) => /^(error|warn)/.test(line)), []);
    } finally {
      await context.close();
      teacher.close();
    }
  });

  test('lorvante.html from a disk: the whole exercise, with nothing asked of anywhere', async () => {
    const { build, name } = webFolder();
    const file = pathToFileURL(join(build, name, 'lorvante.html')).href;
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    const said = watchConsole(page);
    const asked = [];
    page.on('request', (r) => asked.push(r.url()));
    try {
      await page.setViewport({ width: 1000, height: 700, deviceScaleFactor: 1 });
      await open(page, file);
      const board = new Board();
      for (const b of RIGHT)
        await click(page, board, b);
      await click(page, board, OK);
      await click(page, board, REVIEW);
      await until(page, showsBoard(board), 'from a disk, all six right and reviewed');
      assert.deepEqual(asked.filter((url) => url !== file && !url.startsWith('data:')), [], 'nothing asked for but the file itself');
      assert.deepEqual(said.filter((line) => /^(error|warn)/.test(line)), []);
    } finally {
      await context.close();
    }
  });

  test('index.html from a disk says to open lorvante.html instead, with no error', async () => {
    const { build, name } = webFolder();
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    const said = watchConsole(page);
    try {
      await page.goto(pathToFileURL(join(build, name, 'index.html')).href);
      await page.waitForFunction(() => /lorvante\.html/.test(document.body.innerText), { timeout: 20000 });
      const text = await page.evaluate(() => document.body.innerText);
      assert.match(text, /Откройте файл lorvante\.html/);
      assert.doesNotMatch(text, /бнови/, 'nothing says to reload');
      assert.deepEqual(said.filter((line) => /^(error|warn)/.test(line)), []);
    } finally {
      await context.close();
    }
  });

  test('offline: once loaded the whole exercise, its end and a new start; on a later visit the page again, from the service worker', async () => {
    // A server of its own, which goes away as a network does.
    const { build, name } = webFolder();
    const own = await serve(build, 0);
    const url = `http://127.0.0.1:${own.address().port}/${name}/`;
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    consoles.set(page, watchConsole(page));
    try {
      await page.setViewport({ width: 1000, height: 700, deviceScaleFactor: 1 });
      await open(page, url);
      // The service worker keeps the page's own files, and nothing else.
      const kept = await page.evaluate(async () => {
        await navigator.serviceWorker.ready;
        const names = await caches.keys();
        const files = [];
        for (const n of names)
          for (const r of await (await caches.open(n)).keys())
            files.push(new URL(r.url).pathname);
        return files.sort();
      });
      const folder = join(build, name);
      const own_files = (dir, prefix) => readdirSync(dir).flatMap((f) => (statSync(join(dir, f)).isDirectory()
        ? own_files(join(dir, f), `${prefix}${f}/`) : [`${prefix}${f}`]));
      const wanted = [`/${name}/`].concat(own_files(folder, `/${name}/`)
        .filter((f) => !/\/(lorvante\.html|sw\.js)$/.test(f))).sort();
      assert.deepEqual(kept, wanted);
      own.closeAllConnections();
      await new Promise((ok) => own.close(ok));
      const board = new Board();
      for (const b of RIGHT)
        await click(page, board, b);
      await click(page, board, OK);
      await click(page, board, REVIEW);
      await until(page, showsBoard(board), 'offline');
      await click(page, board, EXIT);
      await page.waitForFunction(ended, { timeout: 20000 });
      await page.click('#again');
      await findWindow(page);
      await until(page, showsBoard(new Board()), 'started again offline');
      noErrors(page);
      // A later visit, the server still gone.
      const later = await context.newPage();
      consoles.set(later, watchConsole(later));
      await later.setViewport({ width: 1000, height: 700, deviceScaleFactor: 1 });
      await open(later, url);
      const again = new Board();
      for (const b of [1, 4])
        await click(later, again, b);
      await click(later, again, OK);
      await until(later, showsBoard(again), 'graded on a later visit, offline');
      noErrors(later);
    } finally {
      await context.close();
      own.close();
    }
  });

  test('nothing is asked of anywhere but the page\'s own folder', () => {
    assert.ok(requests.length > 0);
    const outside = requests.filter((path) => !path.startsWith(site.folder));
    assert.deepEqual(outside, []);
    assert.ok(requests.includes(`${site.folder}lorvante.wasm`));
    assert.deepEqual(pageAsked.filter((url) => !url.startsWith(site.url)), []);
  });
});
