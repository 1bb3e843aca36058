// The browser build in Debian's Chromium, headless, with WebGL on its software renderer: the page
// served from 127.0.0.1, the exercise done by mouse, by keyboard and through the accessibility tree
// a screen reader reads, as the exercise is to be.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import {
  BLACK, BLUE, Board, CAPTIONS, COMMANDS, CROSS_RED, EXIT, OK, REVIEW, RIGHT, TICK_GREEN, WINDOW, markAt,
} from './exercise.mjs';
import {
  centre, chromium, click, compareToPicture, count, heard, open, picture, same, servePage, showsBoard, sleep,
  textAreas, until, watchConsole,
} from './browser.mjs';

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

// A page of its own for each test, in a fresh browser context, at a pixel ratio of 1 unless asked.
async function newPage({ width = 1000, height = 700, ratio = 1 } = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  consoles.set(page, watchConsole(page));
  page.on('request', (r) => pageAsked.push(r.url()));
  await page.setViewport({ width, height, deviceScaleFactor: ratio });
  await open(page, site.url, ratio);
  return page;
}

function noErrors(page) {
  const bad = consoles.get(page).filter((line) => /^(error|warn)/.test(line));
  assert.deepEqual(bad, [], 'the page says nothing on its console but ordinary logs');
}

async function closePage(page) {
  await page.browserContext().close();
}

// The reference pictures' sequences of clicks.
const PICTURES = {
  start: [],
  answered: [1, 3, 6, 8, 10, 12, OK],
  reviewed: [OK, REVIEW, 1, 4, 5, 8, 10, 12, OK, REVIEW],
};

describe('the exercise in Chromium', () => {
  test('the page: Russian, titled LORVANTE, the window at the layout\'s size, the keyboard in the exercise', async () => {
    const page = await newPage();
    assert.equal(await page.title(), 'LORVANTE');
    assert.equal(await page.evaluate(() => document.documentElement.lang), 'ru');
    const box = await page.evaluate(() => {
      const r = document.querySelector('#screen canvas').getBoundingClientRect();
      return [r.x, r.y, r.width, r.height];
    });
    assert.deepEqual(box, [0, 0, WINDOW.width, WINDOW.height]);
    assert.equal(await page.evaluate(() => document.activeElement.tagName), 'CANVAS');
    // With the focus on the first answer button from the start, Space answers at once.
    const board = new Board();
    const news = board.press(1);
    await page.keyboard.press('Space');
    await heard(page, news);
    await until(page, showsBoard(board), 'after Space');
    const body = await page.evaluate(() => document.body.innerText);
    assert.doesNotMatch(body, /Qt|WebAssembly/, 'no toolkit on the page');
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

  test('keyboard alone: the whole exercise with Tab, Space and Enter, then выход', async () => {
    const page = await newPage();
    const board = new Board();
    let focus = 1;
    const keys = ['Space', 'Tab', 'Tab', 'Space', 'Tab', 'Space', 'Tab', 'Tab', 'Space', 'Tab', 'Tab', 'Space',
                  'Tab', 'Space', 'Tab', 'Tab', 'Enter', 'Tab', 'Space'];
    for (const key of keys) {
      if (key === 'Tab') {
        const reachable = [...Array(12).keys()].map((i) => i + 1).filter((b) => board.visible(b))
          .concat([EXIT, OK].concat(board.graded ? [REVIEW] : []));
        focus = reachable[(reachable.indexOf(focus) + 1) % reachable.length];
        await page.keyboard.press('Tab');
        continue;
      }
      const news = board.press(focus);
      await page.keyboard.press(key);
      if (news !== null)
        await heard(page, news);
    }
    assert.equal(board.grade, 'ОТЛИЧНО!');
    assert.equal(Object.keys(board.marks).length, 6);
    await until(page, showsBoard(board), 'after the keyboard run');
    // From the review command back over "OK" to "выход", which Space presses.
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    await page.keyboard.press('Space');
    await page.waitForFunction(() => !document.getElementById('end').hidden, { timeout: 20000 });
    noErrors(page);
    await closePage(page);
  });

  test('выход: the window goes, the page says the exercise has ended and starts it again', async () => {
    const page = await newPage();
    const board = new Board();
    await click(page, board, 2);
    await click(page, board, EXIT);
    await page.waitForFunction(() => !document.getElementById('end').hidden, { timeout: 20000 });
    const end = await page.evaluate(() => ({
      text: document.getElementById('end').innerText,
      exercise: document.getElementById('exercise').hidden,
      focus: document.activeElement.id,
      mirror: document.querySelectorAll('#mirror button').length,
    }));
    assert.match(end.text, /Упражнение окончено/);
    assert.match(end.text, /Начать заново/);
    assert.deepEqual([end.exercise, end.focus, end.mirror], [true, 'again', 0]);
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.getElementById('status').hidden && !document.getElementById('exercise').hidden,
                               { timeout: 60000 });
    // A new start: the board as at first, the keyboard in the exercise.
    await until(page, (shot) => {
      const result = compareToPicture(shot, picture('start'), textAreas());
      return result.wrong ? result.text : null;
    }, 'the window started again');
    assert.equal(await page.evaluate(() => document.activeElement.tagName), 'CANVAS');
    const again = new Board();
    await click(page, again, 1);
    await until(page, showsBoard(again), 'answering after the start again');
    noErrors(page);
    await closePage(page);
  });

  test('the network cut once loaded: the whole exercise, its end and a new start', async () => {
    const page = await newPage();
    await page.setOfflineMode(true);
    const board = new Board();
    for (const b of RIGHT)
      await click(page, board, b);
    await click(page, board, OK);
    await click(page, board, REVIEW);
    await until(page, showsBoard(board), 'offline');
    await click(page, board, EXIT);
    await page.waitForFunction(() => !document.getElementById('end').hidden, { timeout: 20000 });
    await page.click('#again');
    await page.waitForFunction(() => document.getElementById('status').hidden && !document.getElementById('exercise').hidden,
                               { timeout: 60000 });
    await until(page, showsBoard(new Board()), 'started again offline');
    noErrors(page);
    await closePage(page);
  });

  test('a small browser window scrolls to every part of the window', async () => {
    const page = await newPage({ width: 360, height: 300 });
    const size = await page.evaluate(() => [document.documentElement.scrollWidth, document.documentElement.scrollHeight]);
    assert.ok(size[0] >= WINDOW.width && size[1] >= WINDOW.height, `the page scrolls over ${size}`);
    // "выход", at the bottom right, is reached by scrolling and pressed by mouse there.
    const [x, y] = centre(COMMANDS[EXIT]);
    await page.evaluate((sx, sy) => window.scrollTo(sx, sy), x - 180, y - 150);
    const scrolled = await page.evaluate(() => [window.scrollX, window.scrollY]);
    await page.mouse.click(x - scrolled[0], y - scrolled[1]);
    await page.waitForFunction(() => !document.getElementById('end').hidden, { timeout: 20000 });
    noErrors(page);
    await closePage(page);
  });

  for (const ratio of [1.25, 1.5, 2]) {
    test(`sharp at a device pixel ratio of ${ratio}`, async () => {
      const page = await newPage({ ratio });
      const [canvas, css] = await page.evaluate(() => {
        const c = document.querySelector('#screen canvas');
        const r = c.getBoundingClientRect();
        return [[c.width, c.height], [r.width, r.height]];
      });
      // The canvas holds a pixel for every pixel of the screen it covers, so that the browser
      // stretches nothing; it covers the layout's size and whole screen pixels.
      assert.ok(css[0] >= WINDOW.width && css[1] >= WINDOW.height && css[0] < WINDOW.width + 20, `the canvas covers ${css}`);
      assert.deepEqual(canvas, [css[0] * ratio, css[1] * ratio], `the canvas holds ${canvas} pixels over ${css}`);
      const board = new Board();
      for (const b of [2, 4])
        await click(page, board, b);
      await click(page, board, OK);
      await click(page, board, REVIEW);
      await until(page, (shot) => {
        if (shot.width !== css[0] * ratio)
          return `the screen shows ${shot.width} pixels across`;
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

  test('a screen reader: every button named and described, the choice, the grade and the review said', async () => {
    const page = await newPage();
    const cdp = await page.createCDPSession();
    await cdp.send('Accessibility.enable');
    const tree = async () => {
      const { nodes } = await cdp.send('Accessibility.getFullAXTree');
      const byId = new Map(nodes.map((n) => [n.nodeId, n]));
      const text = (n) => (n.role?.value === 'StaticText' ? n.name?.value || '' :
        (n.childIds || []).map((c) => byId.get(c)).filter(Boolean).map(text).join(''));
      const live = nodes.find((n) => (n.properties || []).some((p) => p.name === 'live' && p.value.value === 'polite'));
      return {
        buttons: nodes.filter((n) => n.role?.value === 'button' && !n.ignored && n.name?.value !== 'Начать заново')
          .map((n) => ({ name: n.name?.value || '', description: n.description?.value || '' })),
        live: live ? text(live) : null,
      };
    };
    const expect = async (board, said, what) => {
      const deadline = Date.now() + 20000;
      let now;
      for (;;) {
        now = await tree();
        try {
          assert.deepEqual(now.buttons, board.spoken());
          if (said !== undefined)
            assert.equal(now.live, said);
          return;
        } catch (e) {
          if (Date.now() > deadline)
            throw new Error(`${what}: ${e.message}`);
        }
        await sleep(50);
      }
    };
    const board = new Board();
    await expect(board, undefined, 'at start');
    // Each press through the mirror's own buttons, as a screen reader presses them.
    const press = async (control) => {
      const index = board.spoken().findIndex((s, i) => (typeof control === 'number'
        ? s.name === CAPTIONS[control - 1] && i === [...Array(12).keys()].map((k) => k + 1).filter((b) => board.visible(b)).indexOf(control)
        : s.name === control));
      assert.ok(index >= 0, `${control} is in the mirror`);
      const said = board.press(control);
      await page.evaluate((i) => document.querySelectorAll('#mirror button')[i].click(), index);
      await expect(board, said, `after pressing ${control}`);
    };
    for (const b of [1, 3, 6, 8, 10])
      await press(b);
    await press(OK);
    await press(REVIEW);
    await press(11);
    await press(OK);
    await press(REVIEW);
    // The mirror's buttons are reached in the window's keyboard order.
    const names = await page.evaluate(() => [...document.querySelectorAll('#mirror button')].map((b) => b.textContent));
    assert.deepEqual(names, board.spoken().map((s) => s.name));
    noErrors(page);
    await closePage(page);
  });

  test('without WebGL the page says so in Russian, with no error', async () => {
    const bare = await chromium(['--disable-webgl', '--disable-3d-apis']);
    try {
      const page = await bare.newPage();
      const said = watchConsole(page);
      await page.goto(site.url);
      await page.waitForFunction(() => /WebGL/.test(document.getElementById('status').textContent), { timeout: 20000 });
      assert.match(await page.evaluate(() => document.getElementById('status').textContent), /не может показать упражнение/);
      assert.deepEqual(said.filter((line) => /^(error|warn)/.test(line)), []);
    } finally {
      await bare.close();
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
