// What the tests in Firefox ESR and WebKitGTK do alike, each through its own driver: the window at
// start against tests/pictures/start.png, the main flow by mouse, the whole exercise by keyboard,
// and the single file opened from a disk. A driver is a pupil's hands and eyes on one page:
//   goto(url), run(fn, ...args) (fn runs in the page), screenshot() (the viewport as a PNG),
//   click(x, y) (a left click at a viewport point), key(name) ('Tab', 'Shift+Tab', 'Space', 'Enter').
// The window is found as a pupil sees it: the element of the layout's client size that holds the
// answer words; everything else is done at points of it and checked on its pixels and on what the
// live region says.
import assert from 'node:assert/strict';

import { PNG } from 'pngjs';

import {
  Board, CAPTIONS, EXIT, OK, REVIEW, RIGHT, TAB_ORDER, WINDOW,
} from './exercise.mjs';
import { centre, compareToPicture, picture, showsBoard, textAreas } from './browser.mjs';

const DEADLINE = 20000;  // how long the page may take to show a change before the test fails

// Polls `probe` (an async function returning a value, or null while not there) until it gives
// one; fails naming `what` and the last answer of `explain`, if any.
export async function waitFor(probe, what, { ms = DEADLINE, explain } = {}) {
  const deadline = Date.now() + ms;
  for (;;) {
    const value = await probe();
    if (value !== null && value !== undefined && value !== false)
      return value;
    if (Date.now() > deadline)
      throw new Error(`${what}: not so after ${ms / 1000} s${explain ? `; ${await explain()}` : ''}`);
    await new Promise((ok) => setTimeout(ok, 50));
  }
}

// In the page: the window's box in the viewport once the page's faces are loaded and the first
// answer word shows, else null. The window is the answer word's nearest ancestor at the layout's
// client size.
function windowBox(word, width, height) {
  if (document.fonts && document.fonts.status !== 'loaded')
    return null;
  const button = Array.from(document.querySelectorAll('button'))
    .find((b) => b.textContent.trim() === word && b.getClientRects().length);
  for (let e = button && button.parentElement; e; e = e.parentElement) {
    const r = e.getBoundingClientRect();
    if (Math.round(r.width) === width && Math.round(r.height) === height)
      return { x: r.x, y: r.y, width: r.width, height: r.height };
  }
  return null;
}

// In the page: the live region's text (the page has one).
function liveText() {
  const regions = document.querySelectorAll('[aria-live]');
  return regions.length === 1 ? regions[0].textContent : `${regions.length} live regions`;
}

// In the page: the focused element's caption and box in the viewport.
function focused() {
  const e = document.activeElement;
  const r = e.getBoundingClientRect();
  return { tag: e.tagName, text: e.textContent.trim().slice(0, 40), x: r.x, y: r.y, width: r.width, height: r.height };
}

// The window's own pixels, cut out of the viewport: { width, height, data } RGBA.
function crop(shot, box) {
  const x0 = Math.round(box.x), y0 = Math.round(box.y);
  const width = Math.round(box.width), height = Math.round(box.height);
  const data = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; ++y)
    shot.data.copy(data, y * width * 4, ((y0 + y) * shot.width + x0) * 4, ((y0 + y) * shot.width + x0 + width) * 4);
  return { width, height, data };
}

// A pupil's hands and eyes on a page that puppeteer drives (Chromium, or Firefox through WebDriver
// BiDi, which knows the space bar only by its character: ' ' serves both).
export function puppeteerDriver(page) {
  return {
    goto: (to) => page.goto(to),
    run: (fn, ...args) => page.evaluate(fn, ...args),
    screenshot: async () => PNG.sync.read(Buffer.from(await page.screenshot())),
    click: (x, y) => page.mouse.click(x, y),
    key: async (name) => {
      if (name === 'Shift+Tab') {
        await page.keyboard.down('Shift');
        await page.keyboard.press('Tab');
        await page.keyboard.up('Shift');
      } else {
        await page.keyboard.press(name === 'Space' ? ' ' : name);
      }
    },
  };
}

export class Pupil {
  constructor(driver) {
    this.driver = driver;
  }

  // Opens the page and waits until its window shows the board at start, as a pupil waits to see it.
  async open(url) {
    await this.driver.goto(url);
    this.box = await waitFor(() => this.driver.run(windowBox, CAPTIONS[0], WINDOW.width, WINDOW.height),
                             `the window (${WINDOW.width} x ${WINDOW.height}, holding "${CAPTIONS[0]}") on ${url}`,
                             { ms: 60000 });
    const viewport = await this.driver.run(() => [window.innerWidth, window.innerHeight]);
    assert.ok(this.box.x >= 0 && this.box.y >= 0 && this.box.x + WINDOW.width <= viewport[0] &&
              this.box.y + WINDOW.height <= viewport[1], `the window ${JSON.stringify(this.box)} lies inside the viewport ${viewport}`);
    await this.until(showsBoard(new Board()), 'the window at start');
  }

  async grab() {
    return crop(await this.driver.screenshot(), this.box);
  }

  // Waits until the window's pixels pass `check` (null when they do, else what is wrong).
  async until(check, what) {
    let problem;
    return waitFor(async () => {
      const shot = await this.grab();
      problem = check(shot);
      return problem ? null : shot;
    }, what, { explain: () => problem });
  }

  async heard(text) {
    let now;
    await waitFor(async () => ((now = await this.driver.run(liveText)) === text), `the live region to say ${JSON.stringify(text)}`,
                  { explain: () => `it says ${JSON.stringify(now)}` });
  }

  // A click at the centre of the control where the board has it; what the live region then says.
  async click(board, control) {
    const [x, y] = centre(board.rect(control));
    const news = board.press(control);
    await this.driver.click(this.box.x + x, this.box.y + y);
    if (news !== null)
      await this.heard(news);
  }

  async focusIsOn(board, control) {
    const [x, y, w, h] = board.rect(control);
    const want = { text: typeof control === 'number' ? CAPTIONS[control - 1] : control, x: this.box.x + x, y: this.box.y + y, width: w, height: h };
    let now;
    await waitFor(async () => {
      now = await this.driver.run(focused);
      return now.tag === 'BUTTON' && now.text === want.text && ['x', 'y', 'width', 'height'].every((k) => Math.round(now[k]) === want[k]);
    }, `the keyboard focus on ${JSON.stringify(want.text)} at (${x}, ${y})`, { explain: () => `it is on ${JSON.stringify(now)}` });
  }
}

// The window at start as tests/pictures/start.png: positions, colours and marks exact, glyph edges
// within the shared tolerance. Returns how many pixels differ on glyph edges.
export async function startPicture(pupil) {
  let result;
  await pupil.until((shot) => {
    result = compareToPicture(shot, picture('start'), textAreas());
    return result.wrong ? result.text : null;
  }, 'the window at start as tests/pictures/start.png');
  return result.edges;
}

// The main flow by mouse: the six right words, "OK", the grade, the review's six ticks.
export async function mouseFlow(pupil) {
  const board = new Board();
  for (const b of RIGHT)
    await pupil.click(board, b);
  await pupil.until(showsBoard(board), 'all six answered');
  await pupil.click(board, OK);
  assert.equal(board.grade, 'ОТЛИЧНО!');
  await pupil.click(board, REVIEW);
  await pupil.until(showsBoard(board), 'all six right, graded and reviewed');
}

// The whole exercise by keyboard alone: the focus on the first answer word from the start, Tab
// and Shift+Tab along the window's keyboard order, Space and Enter pressing; two right, two wrong,
// two left open, graded, reviewed, then one more right, graded and reviewed again; Shift+Tab back to
// "выход", which ends the exercise. Tab is never pressed on the last control: a browser takes the
// focus on from there to its own bar, as it should on a web page.
export async function keyboardFlow(pupil) {
  const board = new Board();
  let focus = TAB_ORDER[0];
  await pupil.focusIsOn(board, focus);
  const step = async (key) => {
    if (key === 'Tab' || key === 'Shift+Tab') {
      const order = TAB_ORDER.filter((c) => board.visible(c));
      const next = order[order.indexOf(focus) + (key === 'Tab' ? 1 : -1)];
      assert.ok(next !== undefined, `${key} on ${focus}, the end of the keyboard order`);
      focus = next;
      await pupil.driver.key(key);
      await pupil.focusIsOn(board, focus);
      return;
    }
    const news = board.press(focus);
    await pupil.driver.key(key);
    if (news !== null)
      await pupil.heard(news);
  };
  const go = async (control) => {
    const order = TAB_ORDER.filter((c) => board.visible(c));
    while (focus !== control)
      await step(order.indexOf(control) > order.indexOf(focus) ? 'Tab' : 'Shift+Tab');
  };
  // Every control once, to "OK", the last while the review command is hidden, and back.
  await go(OK);
  await go(TAB_ORDER[0]);
  for (const [button, key] of [[1, 'Space'], [4, 'Enter'], [6, 'Space'], [7, 'Enter']]) {
    await go(button);
    await step(key);
  }
  await go(OK);
  await step('Space');
  assert.equal(board.grade, 'НЕУДОВЛЕТВОРИТЕЛЬНО!');
  await go(REVIEW);
  await step('Enter');
  await pupil.until(showsBoard(board), 'answered by keyboard, graded and reviewed');
  await go(10);
  await step('Space');
  await go(OK);
  await step('Enter');
  assert.equal(board.grade, 'УДОВЛЕТВОРИТЕЛЬНО!');
  await go(REVIEW);
  await step('Space');
  await pupil.until(showsBoard(board), 'answered again, graded and reviewed again');
  // From the review command back over "OK" to "выход", which ends the exercise.
  await go(EXIT);
  await pupil.driver.key('Space');
  await waitFor(() => pupil.driver.run((word) => !Array.from(document.querySelectorAll('button'))
    .some((b) => b.textContent.trim() === word && b.getClientRects().length), CAPTIONS[0]),
  'the window gone after "выход"');
}
