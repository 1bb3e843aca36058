// The browser build against a bare Qt window built the same way (bench/bare.cpp, on the same page
// with the same faces), side by side in one run, in headless Chromium: what the page transfers,
// gzipped; from the navigation to the window's first complete picture; the tab's memory once idle.
//
//     LORVANTE_WEB_BUILD=build-web node web/bench.mjs     (make bench-web; BENCH_PAIRS=N, 10 by default)
//
// Each run is a new browser with an empty cache and one page. The picture is watched through
// Chromium's screencast, frame by frame, each with the time it was drawn: the first complete one
// is the first frame that shows the window as it still shows it 2 s later. The memory is the
// private dirty memory (/proc/PID/smaps_rollup) of the page's renderer process, and of it with
// the GPU process, which holds the WebGL canvas under software GL.
import { readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { PNG } from 'pngjs';

import { serve } from './serve.mjs';
import { chromium, sleep } from './tests/browser.mjs';

const build = process.env.LORVANTE_WEB_BUILD;
const pairs = Number(process.env.BENCH_PAIRS || 10);
const programDir = readdirSync(build).find((n) => /^lorvante-.*-web$/.test(n));
const PROGRAMS = { A: programDir, B: 'bench-bare-web' };

function privateDirty(pid) {
  try {
    const m = /Private_Dirty:\s+(\d+) kB/.exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'));
    return m ? Number(m[1]) : 0;
  } catch {
    return 0;
  }
}

function sameFrame(a, b) {
  return a.width === b.width && a.height === b.height && a.data.equals(b.data);
}

async function once(site, folder) {
  const asked = new Set();
  site.asked = asked;
  const browser = await chromium(['--window-size=1000,700']);
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1000, height: 700, deviceScaleFactor: 1 });
    const cdp = await page.createCDPSession();
    const frames = [];
    cdp.on('Page.screencastFrame', (f) => {
      frames.push({ time: f.metadata.timestamp * 1000, data: f.data });
      cdp.send('Page.screencastFrameAck', { sessionId: f.sessionId }).catch(() => {});
    });
    await cdp.send('Page.startScreencast', { format: 'png', everyNthFrame: 1 });
    await page.goto(`${site.url}${folder}/`);
    const start = await page.evaluate(() => performance.timeOrigin);
    await page.waitForFunction(() => document.getElementById('status')?.hidden, { timeout: 60000 });
    await sleep(2000);
    await cdp.send('Page.stopScreencast');
    const shots = frames.map((f) => ({ time: f.time, png: PNG.sync.read(Buffer.from(f.data, 'base64')) }));
    const last = shots[shots.length - 1];
    const first = shots.find((s) => sameFrame(s.png, last.png));
    // The page's renderer is the browser's one renderer with the page in it: the largest.
    const { processInfo } = await (await browser.target().createCDPSession()).send('SystemInfo.getProcessInfo');
    const renderer = Math.max(...processInfo.filter((p) => p.type === 'renderer').map((p) => privateDirty(p.id)));
    const gpu = processInfo.filter((p) => p.type === 'GPU').map((p) => privateDirty(p.id)).reduce((a, b) => a + b, 0);
    return { picture: first.time - start, renderer, withGpu: renderer + gpu, asked: [...asked] };
  } finally {
    await browser.close();
  }
}

function gzipped(paths) {
  const file = (path) => join(build, path.endsWith('/') ? path + 'index.html' : path);
  return paths.reduce((sum, path) => sum + gzipSync(readFileSync(file(path)), { level: 9 }).length, 0);
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

const site = await serve(build, 0, (path) => site.asked && site.asked.add(path));
site.url = `http://127.0.0.1:${site.address().port}/`;
try {
  // Once unmeasured each, for the page cache.
  for (const folder of Object.values(PROGRAMS))
    await once(site, folder);
  const runs = { A: [], B: [] };
  for (let i = 0; i < pairs; ++i)
    for (const [key, folder] of Object.entries(PROGRAMS))
      runs[key].push(await once(site, folder));
  const transfer = Object.fromEntries(Object.entries(PROGRAMS).map(([key, folder]) =>
    [key, gzipped(runs[key][0].asked.filter((p) => p.startsWith(`/${folder}/`)))]));
  const rows = [];
  const met = (ratio, target) => (ratio <= target ? `≤ ${target}, met` : `≤ ${target}, MISSED`);
  const pairwise = (f) => median(runs.A.map((a, i) => f(a) / f(runs.B[i])));
  rows.push(`| transfer, gzip -9 | ${(transfer.A / 1024).toFixed(0)} kB | ${(transfer.B / 1024).toFixed(0)} kB | ` +
            `${(transfer.A / transfer.B).toFixed(3)} | ${met(transfer.A / transfer.B, 1.0)} |`);
  rows.push(`| navigation → first complete picture | ${median(runs.A.map((r) => r.picture)).toFixed(0)} ms | ` +
            `${median(runs.B.map((r) => r.picture)).toFixed(0)} ms | ${pairwise((r) => r.picture).toFixed(3)} | ` +
            `${met(pairwise((r) => r.picture), 1.1)} |`);
  rows.push(`| renderer private dirty, idle | ${median(runs.A.map((r) => r.renderer)) / 1024 | 0} MiB | ` +
            `${median(runs.B.map((r) => r.renderer)) / 1024 | 0} MiB | ${pairwise((r) => r.renderer).toFixed(3)} | |`);
  rows.push(`| renderer + GPU process private dirty | ${median(runs.A.map((r) => r.withGpu)) / 1024 | 0} MiB | ` +
            `${median(runs.B.map((r) => r.withGpu)) / 1024 | 0} MiB | ${pairwise((r) => r.withGpu).toFixed(3)} | |`);
  const report = [
    `${pairs} pairs A B in headless Chromium, ${new Date().toISOString()}, load ${readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')}`,
    `A: ${PROGRAMS.A} (${runs.A[0].asked.length} files), B: ${PROGRAMS.B} (${runs.B[0].asked.length} files); ratios are medians of A/B pair by pair`,
    '',
    '| figure | program (A) | bare window (B) | A / B | target |',
    '|---|---|---|---|---|',
    ...rows,
  ].join('\n');
  console.log(report);
  writeFileSync(join(build, 'bench-web-last-run.txt'), report + '\n');
} finally {
  site.close();
}
