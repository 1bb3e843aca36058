// What the browser tests share: the built page served from 127.0.0.1, Debian's Chromium (headless)
// or Firefox ESR (on a private Xvfb) driven through puppeteer-core, the window found as a pupil
// sees it, its pixels as the page shows them, and the comparison with the reference pictures.
import { spawn } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

import { PNG } from 'pngjs';
import puppeteer from 'puppeteer-core';

import { serve } from '../serve.mjs';
import {
  BLACK, Board, CAPTIONS, COMMANDS, CROSS_RED, GAPS, GRADE_AT, LABELS, REVIEW, TICK_GREEN, WINDOW, home, markAt, questionOf,
} from './exercise.mjs';

const here = dirname(fileURLToPath(import.meta.url));
export const PICTURES = join(here, '..', '..', 'tests', 'pictures');

// The page's folder in the build, and the address it is served under: its parent is served, so
// that a request outside the folder would reach the server too and be seen.
export function webFolder() {
  const build = process.env.LORVANTE_WEB_BUILD;
  if (!build)
    throw new Error('LORVANTE_WEB_BUILD must name the browser build (make test-web sets it)');
  const name = readdirSync(build).find((n) => /^lorvante-.*-web$/.test(n));
  if (!name)
    throw new Error(`${build} holds no page folder: make web`);
  return { build, name };
}

export async function servePage(requests = []) {
  const { build, name } = webFolder();
  const server = await serve(build, 0, (path) => requests.push(path));
  return { server, url: `http://127.0.0.1:${server.address().port}/${name}/`, folder: `/${name}/` };
}

// Headless Chromium without WebGL or a GPU: the page needs neither. Its sandbox needs a user
// other than root.
export function chromium(extraArgs = []) {
  const args = ['--disable-webgl', '--disable-3d-apis', '--disable-gpu', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', ...extraArgs];
  if (process.getuid && process.getuid() === 0)
    args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, args });
}

// A private X server for a browser that gets WebGL only with a display of its own.
export async function xvfb() {
  const server = spawn('Xvfb', ['-displayfd', '3', '-nolisten', 'tcp', '-screen', '0', '1280x1024x24'],
                       { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
  let errors = '';
  server.stderr.on('data', (d) => { errors += d; });
  const display = await new Promise((ok, fail) => {
    let got = '';
    server.stdio[3].on('data', (d) => {
      got += d;
      if (got.includes('\n'))
        ok(':' + got.trim());
    });
    server.on('exit', (code) => fail(new Error(`Xvfb ended (${code}): ${errors}`)));
  });
  return { display, stop: () => server.kill() };
}

export function firefox(display) {
  return puppeteer.launch({
    browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: false,
    env: { ...process.env, DISPLAY: display, MOZ_HEADLESS: '' },
    extraPrefsFirefox: { 'browser.shell.checkDefaultBrowser': false, 'datareporting.policy.dataSubmissionEnabled': false },
  });
}

// Everything the page says on its console, and every error it throws.
export function watchConsole(page) {
  const said = [];
  page.on('console', (m) => said.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => said.push(`error: ${e.message}`));
  return said;
}

export const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

// In the page: the window as a pupil sees it, the element of the layout's client size (before any
// scaling to the browser's window) that holds the first answer word, and its box in the viewport;
// null until the page's faces are loaded and the word shows.
export function windowBox(word, width, height) {
  if (document.fonts && document.fonts.status !== 'loaded')
    return null;
  const button = Array.from(document.querySelectorAll('button'))
    .find((b) => b.textContent.trim() === word && b.getClientRects().length);
  for (let e = button && button.parentElement; e; e = e.parentElement) {
    if (e.offsetWidth === width && e.offsetHeight === height) {
      const r = e.getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height };
    }
  }
  return null;
}

export async function findWindow(page, ms = 60000) {
  await page.waitForFunction(windowBox, { timeout: ms }, CAPTIONS[0], WINDOW.width, WINDOW.height);
  return page.evaluate(windowBox, CAPTIONS[0], WINDOW.width, WINDOW.height);
}

// Opens the page and waits until its window shows the board at start, as a pupil waits to see it
// before clicking. `scale` is how many device pixels a pixel of the window covers.
export async function open(page, url, scale = 1) {
  await page.goto(url);
  await findWindow(page);
  await until(page, showsBoard(new Board(), scale), 'the window at start', 60000);
}

// The window's pixels as the screen shows them, in device pixels: { width, height, data } RGBA.
export async function grab(page) {
  const box = await findWindow(page, 20000);
  return PNG.sync.read(Buffer.from(await page.screenshot({ clip: box })));
}

export function pixel(shot, x, y, scale = 1) {
  const i = (Math.floor(y * scale) * shot.width + Math.floor(x * scale)) * 4;
  return [shot.data[i], shot.data[i + 1], shot.data[i + 2]];
}

export const same = (a, b) => a[0] === b[0] && a[1] === b[1] && a[2] === b[2];

// The pixels of a rectangle (in the window's pixels) that pass `test`.
export function count(shot, [x, y, w, h], test, scale = 1) {
  let n = 0;
  for (let j = Math.round(y * scale); j < Math.round((y + h) * scale); ++j)
    for (let i = Math.round(x * scale); i < Math.round((x + w) * scale); ++i)
      if (test(pixel(shot, i, j)))
        ++n;
  return n;
}

// Waits until the screen shows what `check` accepts (it returns null then, else what is wrong),
// as the window repaints in its own time; fails with the last answer if it never does.
export async function until(page, check, what, ms = 20000) {
  const deadline = Date.now() + ms;
  let problem;
  for (;;) {
    const shot = await grab(page);
    problem = check(shot);
    if (!problem)
      return shot;
    if (Date.now() > deadline)
      throw new Error(`${what}: ${problem}`);
    await sleep(50);
  }
}

export function picture(name) {
  return PNG.sync.read(readFileSync(join(PICTURES, `${name}.png`)));
}

// The areas where the window draws text: each label's line, from its Left to the next control on
// its row, and the inside of each button. There, and only there, a pixel may differ from the
// reference picture, and only on a glyph's edge: where its colour lies within the colours of the
// other picture's pixels around it (3 x 3), give or take 16 in each channel, one way or the other.
// A browser smooths and places the edges of a glyph in its own way (its own text rasterizer, with
// the advances added up unrounded), by up to a pixel; a missing, moved or other glyph changes
// the inside of its strokes, which no neighbour's colour covers, and every pixel outside the texts
// (the black, the button faces and their frames, the marks) must be the same.
// A label's line reaches from its Left to the next thing on its row: another label, the gap, the
// marks, or the window's edge.
function labelLines() {
  return LABELS.map(([, [left, top]]) => {
    const next = LABELS.filter(([, [l, t]]) => t === top && l > left).map(([, [l]]) => l)
      .concat(Object.values(GAPS).filter(([x, y]) => y === top && x > left).map(([x]) => x))
      .concat([1, 2, 3, 4, 5, 6].map(markAt).filter(([x, y]) => y === top && x > left).map(([x]) => x))
      .concat([WINDOW.width - 1]);
    const end = Math.min(...next) - 1;
    return [left - 2, top - 4, end - left + 3, 28];
  });
}

export function textAreas() {
  const buttons = [];
  for (let b = 1; b <= 12; ++b)
    for (const [x, y] of [home(b), GAPS[questionOf(b)]])
      buttons.push([x, y, 65, 17]);  // a caption taller than its button is drawn over its frame
  return labelLines().concat(buttons, Object.values(COMMANDS));
}

export const EDGE_SLACK = 16;

// Whether the colour lies within the colours of the picture's 3 x 3 pixels around (x, y).
function within(colour, shot, x, y) {
  const lo = [255, 255, 255], hi = [0, 0, 0];
  for (let j = Math.max(0, y - 1); j <= Math.min(shot.height - 1, y + 1); ++j)
    for (let i = Math.max(0, x - 1); i <= Math.min(shot.width - 1, x + 1); ++i) {
      const p = pixel(shot, i, j);
      for (let c = 0; c < 3; ++c) {
        lo[c] = Math.min(lo[c], p[c]);
        hi[c] = Math.max(hi[c], p[c]);
      }
    }
  return [0, 1, 2].every((c) => colour[c] >= lo[c] - EDGE_SLACK && colour[c] <= hi[c] + EDGE_SLACK);
}

export function compareToPicture(shot, expected, areas) {
  if (shot.width !== expected.width || shot.height !== expected.height)
    return { wrong: shot.width * shot.height, edges: 0, text: `${shot.width} x ${shot.height}, not ${expected.width} x ${expected.height}` };
  const inText = new Uint8Array(shot.width * shot.height);
  for (const [x, y, w, h] of areas)
    for (let j = Math.max(0, y); j < Math.min(shot.height, y + h); ++j)
      for (let i = Math.max(0, x); i < Math.min(shot.width, x + w); ++i)
        inText[j * shot.width + i] = 1;
  let wrong = 0, edges = 0, first = null;
  for (let y = 0; y < shot.height; ++y) {
    for (let x = 0; x < shot.width; ++x) {
      const seen = pixel(shot, x, y), want = pixel(expected, x, y);
      if (same(seen, want))
        continue;
      const onEdge = inText[y * shot.width + x] && (within(seen, expected, x, y) || within(want, shot, x, y));
      if (onEdge) {
        ++edges;
      } else {
        ++wrong;
        first = first || `(${x}, ${y}) is ${seen}, not ${want}`;
      }
    }
  }
  return { wrong, edges, text: first ? `${wrong} pixels differ beyond glyph edges, first ${first}` : '' };
}

export const centre = ([x, y, w, h]) => [x + Math.floor(w / 2), y + Math.floor(h / 2)];

// A pupil's click on a control at its place as the board has it, the window at the viewport's top
// left at its own size, and what a screen reader must then hear.
export async function click(page, board, control) {
  const [x, y] = centre(board.rect(control));
  const news = board.press(control);
  await page.mouse.click(x, y);
  if (news !== null)
    await heard(page, news);
}

// In the page: what the one live region says.
export function liveText() {
  const regions = document.querySelectorAll('[aria-live]');
  return regions.length === 1 ? regions[0].textContent : `${regions.length} live regions`;
}

// The live region says what a screen reader is told after a press.
export async function heard(page, text) {
  await page.waitForFunction((t) => {
    const regions = document.querySelectorAll('[aria-live]');
    return regions.length === 1 && regions[0].textContent === t;
  }, { timeout: 20000 }, text).catch(async () => {
    const now = await page.evaluate(liveText);
    throw new Error(`the live region says ${JSON.stringify(now)}, not ${JSON.stringify(text)}`);
  });
}

// The screen shows the board: each answer button's face where it stands and none where a hidden
// one stood, the review command only once graded, each mark as it should be, the grade in red.
export function showsBoard(board, scale = 1) {
  return (shot) => {
    for (let b = 1; b <= 12; ++b) {
      const [x, y, w, h] = board.rect(b);
      const face = pixel(shot, x + 2, y + h / 2, scale);
      const outside = pixel(shot, x - 1, y + h / 2, scale);
      if (board.visible(b) && (same(face, BLACK) || !same(outside, BLACK)))
        return `answer button ${b} (${CAPTIONS[b - 1]}) is not at (${x}, ${y})`;
      if (!board.visible(b) && !same(pixel(shot, x + 2, y + 2, scale), BLACK))
        return `answer button ${b} (${CAPTIONS[b - 1]}) still shows`;
    }
    const [rx, ry] = COMMANDS[REVIEW];
    if (same(pixel(shot, rx + 2, ry + 12, scale), BLACK) === board.graded)
      return `the review command ${board.graded ? 'does not show' : 'shows before the first grading'}`;
    for (let q = 1; q <= 6; ++q) {
      const mark = board.marks[q];
      const [x, y, w, h] = markAt(q);
      const inner = [x + 1, y + 1, w - 2, h - 2];
      const sign = mark === 'Верно.' ? TICK_GREEN : CROSS_RED;
      if (!mark) {
        if (count(shot, [x, y, w, h], (p) => !same(p, BLACK), scale) > 0)
          return `a mark shows beside question ${q}`;
        continue;
      }
      const other = count(shot, inner, (p) => !same(p, BLACK) && !same(p, sign), scale);
      const signs = count(shot, inner, (p) => same(p, sign), scale);
      if (other > 0 || signs < 60)
        return `question ${q}'s mark is not a ${mark === 'Верно.' ? 'green tick' : 'red cross'} on black ` +
               `(${signs} pixels of ${sign}, ${other} of other colours)`;
    }
    const grade = count(shot, [GRADE_AT[0], GRADE_AT[1], 260, 20], (p) => p[0] >= 128 && p[1] < 64 && p[2] < 64, scale);
    if ((grade > 40) !== Boolean(board.grade))
      return board.grade ? `the grade ${board.grade} does not show` : 'a grade shows before grading';
    return null;
  };
}

export { WINDOW };
