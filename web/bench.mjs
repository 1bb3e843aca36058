// The browser build against its floor, side by side in one run, in headless Chromium: the floor is
// the same window as plain static HTML, the page's own elements at start saved with its styles and
// faces and without any script, made from the built page at the start of the run.
//
//     LORVANTE_WEB_BUILD=build-web node web/bench.mjs     (make bench-web; BENCH_PAIRS=N, 10 by default)
//
// Each load is a new browser with an empty cache and one page, 1000 x 700 at a pixel ratio of 1,
// the page (A) and the floor (B) in turn, after one unmeasured load of each. Measured:
// - what the page asks its server for, every file gzipped at level 9, added up; the single file's size;
// - navigation → first complete picture: Chromium's screencast sends every frame it draws with the
//   time it was drawn; the first frame that already shows what the page shows once its faces are
//   loaded, its window is there and 2 s have passed, less performance.timeOrigin;
// - then 5 s idle: the renderer's CPU time (SystemInfo), its private dirty memory
//   (/proc/PID/smaps_rollup), and, in one more load of each with the page's timer functions
//   counted from before its first script, every setTimeout, setInterval, requestAnimationFrame
//   and requestIdleCallback asked for in those 5 s.
// Ratios are the medians of the pair-by-pair ratios. The run goes to build-web/bench-web-last-run.txt.
import { copyFileSync, mkdirSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { PNG } from 'pngjs';

import { serve } from './serve.mjs';
import { chromium, sleep } from './tests/browser.mjs';

const build = process.env.LORVANTE_WEB_BUILD;
const pairs = Number(process.env.BENCH_PAIRS || 10);
const IDLE_MS = 5000;
const SETTLE_MS = 2000;
const pageDir = readdirSync(build).find((n) => /^lorvante-.*-web$/.test(n));
const FLOOR = 'bench-floor-web';
const PROGRAMS = { A: pageDir, B: FLOOR };
const TARGETS = { transferKB: 64, picture: 1.2 };

function privateDirty(pid) {
  try {
    const m = /Private_Dirty:\s+(\d+) kB/.exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'));
    return m ? Number(m[1]) : 0;
  } catch {
    return 0;
  }
}

// In the page: true once its faces are loaded and the window's first answer word shows.
function windowThere() {
  return document.fonts.status === 'loaded' &&
    Array.from(document.querySelectorAll('button')).some((b) => b.textContent.trim() === 'ist' && b.getClientRects().length);
}

// Counts, from before the page's first script, the timers and frames it asks for.
function countTimers() {
  const counted = { setTimeout: 0, setInterval: 0, requestAnimationFrame: 0, requestIdleCallback: 0 };
  window.__timers = counted;
  for (const name of Object.keys(counted)) {
    const original = window[name];
    if (typeof original !== 'function')
      continue;
    window[name] = function (...args) {
      ++counted[name];
      return original.apply(this, args);
    };
  }
}

// The floor: the built page once its window is there, with every script and what only a script
// would load (the program, the manifest) taken out, beside the page's faces and icons.
async function makeFloor(site) {
  const browser = await chromium(['--window-size=1000,700']);
  let html;
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1000, height: 700, deviceScaleFactor: 1 });
    await page.goto(`${site.url}${pageDir}/`);
    await page.waitForFunction(windowThere, { timeout: 60000 });
    html = await page.evaluate(() => {
      const copy = document.documentElement.cloneNode(true);
      copy.querySelectorAll('script, noscript, link[rel=manifest], link[rel=preload][as=fetch], link[rel=preload][as=script], link[rel=modulepreload]')
        .forEach((e) => e.remove());
      return `<!doctype html>\n${copy.outerHTML}\n`;
    });
  } finally {
    await browser.close();
  }
  const floor = join(build, FLOOR);
  rmSync(floor, { recursive: true, force: true });
  const copy = (from, to) => {
    mkdirSync(to, { recursive: true });
    for (const name of readdirSync(from)) {
      if (/\.(js|wasm|html)$/.test(name) || name === 'manifest.webmanifest')
        continue;
      if (statSync(join(from, name)).isDirectory())
        copy(join(from, name), join(to, name));
      else
        copyFileSync(join(from, name), join(to, name));
    }
  };
  copy(join(build, pageDir), floor);
  writeFileSync(join(floor, 'index.html'), html);
  if (/<script/i.test(html))
    throw new Error('the floor still holds a script');
}

function sameFrame(a, b) {
  return a.width === b.width && a.height === b.height && a.data.equals(b.data);
}

async function once(site, folder, { timers = false } = {}) {
  const asked = new Set();
  site.asked = asked;
  const browser = await chromium(['--window-size=1000,700']);
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1000, height: 700, deviceScaleFactor: 1 });
    if (timers)
      await page.evaluateOnNewDocument(countTimers);
    const cdp = await page.createCDPSession();
    const frames = [];
    cdp.on('Page.screencastFrame', (f) => {
      frames.push({ time: f.metadata.timestamp * 1000, data: f.data });
      cdp.send('Page.screencastFrameAck', { sessionId: f.sessionId }).catch(() => {});
    });
    await cdp.send('Page.startScreencast', { format: 'png', everyNthFrame: 1 });
    await page.goto(`${site.url}${folder}/`);
    const start = await page.evaluate(() => performance.timeOrigin);
    await page.waitForFunction(windowThere, { timeout: 60000 });
    await sleep(SETTLE_MS);
    await cdp.send('Page.stopScreencast');
    const shots = frames.map((f) => ({ time: f.time, png: PNG.sync.read(Buffer.from(f.data, 'base64')) }));
    const last = shots[shots.length - 1];
    const first = shots.find((s) => sameFrame(s.png, last.png));
    // Idle: nothing is done to the page for 5 s.
    const system = await browser.target().createCDPSession();
    const renderers = async () => (await system.send('SystemInfo.getProcessInfo')).processInfo.filter((p) => p.type === 'renderer');
    const before = await renderers();
    const timersBefore = timers ? await page.evaluate(() => ({ ...window.__timers })) : null;
    await sleep(IDLE_MS);
    const after = await renderers();
    const timersAfter = timers ? await page.evaluate(() => ({ ...window.__timers })) : null;
    // The page's renderer is the one that holds the most.
    const renderer = after.reduce((a, b) => (privateDirty(b.id) > privateDirty(a.id) ? b : a));
    const cpu = (renderer.cpuTime - (before.find((p) => p.id === renderer.id)?.cpuTime ?? 0)) * 1000;
    const idleTimers = timers ? Object.fromEntries(Object.keys(timersAfter).map((k) => [k, timersAfter[k] - timersBefore[k]])) : null;
    return { picture: first.time - start, memory: privateDirty(renderer.id), cpu, timers: idleTimers, asked: [...asked] };
  } finally {
    await browser.close();
  }
}

const gzipSize = (file) => gzipSync(readFileSync(file), { level: 9 }).length;
// Each file once, however often and under whichever name ('./' or 'index.html') it was asked for.
function transfer(paths) {
  const files = new Set(paths.map((path) => join(build, path.endsWith('/') ? path + 'index.html' : path)));
  return [...files].reduce((sum, file) => sum + gzipSize(file), 0);
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

const site = await serve(build, 0, (path) => site.asked && site.asked.add(path));
site.url = `http://127.0.0.1:${site.address().port}/`;
try {
  await makeFloor(site);
  for (const folder of Object.values(PROGRAMS))
    await once(site, folder);
  const runs = { A: [], B: [] };
  for (let i = 0; i < pairs; ++i)
    for (const [key, folder] of Object.entries(PROGRAMS))
      runs[key].push(await once(site, folder));
  const counted = { A: await once(site, PROGRAMS.A, { timers: true }), B: await once(site, PROGRAMS.B, { timers: true }) };

  const sent = Object.fromEntries(Object.entries(PROGRAMS).map(([key, folder]) =>
    [key, transfer(runs[key].flatMap((r) => r.asked).filter((p) => p.startsWith(`/${folder}/`)))]));
  const outside = [...new Set(Object.values(runs).flat().flatMap((r) => r.asked)
    .filter((p) => !Object.values(PROGRAMS).some((folder) => p.startsWith(`/${folder}/`))))];
  const single = join(build, pageDir, 'lorvante.html');
  const pairwise = (f) => median(runs.A.map((a, i) => f(a) / f(runs.B[i])));
  const kB = (n) => `${(n / 1024).toFixed(1)} kB`;
  const met = (ok) => (ok ? 'met' : 'MISSED');
  const picture = pairwise((r) => r.picture);
  const timersIdle = (r) => Object.values(r.timers).reduce((a, b) => a + b, 0);
  const cpu = { A: median(runs.A.map((r) => r.cpu)), B: median(runs.B.map((r) => r.cpu)) };
  const rows = [
    `| transfer, gzip -9 | ${kB(sent.A)} | ${kB(sent.B)} | ${(sent.A / sent.B).toFixed(2)} | ≤ ${TARGETS.transferKB} kB, ${met(sent.A <= TARGETS.transferKB * 1024)} |`,
    `| the single file lorvante.html | ${kB(statSync(single).size)} (${kB(gzipSize(single))} gzipped) | | | |`,
    `| navigation → first complete picture | ${median(runs.A.map((r) => r.picture)).toFixed(0)} ms | ` +
      `${median(runs.B.map((r) => r.picture)).toFixed(0)} ms | ${picture.toFixed(2)} | ≤ ${TARGETS.picture}, ${met(picture <= TARGETS.picture)} |`,
    `| renderer private dirty, idle | ${(median(runs.A.map((r) => r.memory)) / 1024).toFixed(1)} MiB | ` +
      `${(median(runs.B.map((r) => r.memory)) / 1024).toFixed(1)} MiB | ${pairwise((r) => r.memory).toFixed(2)} | |`,
    `| renderer CPU over 5 s idle (median; most) | ${cpu.A.toFixed(0)} ms; ${Math.max(...runs.A.map((r) => r.cpu)).toFixed(0)} ms | ` +
      `${cpu.B.toFixed(0)} ms; ${Math.max(...runs.B.map((r) => r.cpu)).toFixed(0)} ms | | none beyond the floor's, ${met(cpu.A <= cpu.B + 1)} |`,
    `| timers and frames asked for over 5 s idle | ${timersIdle(counted.A)} | ${timersIdle(counted.B)} | | 0, ${met(timersIdle(counted.A) === 0)} |`,
  ];
  const report = [
    `${pairs} pairs A B in headless Chromium, ${new Date().toISOString()}, ` +
      `load ${readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')}`,
    `A: ${PROGRAMS.A}, B: ${PROGRAMS.B}, its static floor; ratios are medians of A/B pair by pair`,
    ...Object.entries(PROGRAMS).map(([key, folder]) => `${key} asked for: ` +
      [...new Set(runs[key].flatMap((r) => r.asked))].map((p) => p.slice(folder.length + 2) || '(the folder)').sort().join(', ')),
    ...(outside.length ? [`asked for outside the folders: ${outside.join(', ')}`] : []),
    `first complete picture, ms, pair by pair: ${runs.A.map((a, i) => `${a.picture.toFixed(0)}/${runs.B[i].picture.toFixed(0)}`).join(' ')}`,
    '',
    '| figure | page (A) | static floor (B) | A / B | target |',
    '|---|---|---|---|---|',
    ...rows,
  ].join('\n');
  console.log(report);
  writeFileSync(join(build, 'bench-web-last-run.txt'), report + '\n');
} finally {
  site.close();
}
