// The SCORM 1.2 package in a learning platform's place: a host page on 127.0.0.1 with a real SCORM
// 1.2 runtime (npm's scorm-again, its Scorm12API as a platform embeds it) as window.API, framing
// the unpacked package's index.html, in headless Chromium. Every call the page makes is recorded
// on its way to the runtime; what the runtime then holds is read back from it. The manifest is
// checked with xmllint. The scores, statuses and buttons are written out from the exercise's rules.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, test } from 'node:test';

import { chromium, watchConsole, windowBox } from './browser.mjs';
import { serve } from '../serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const RUNTIME = join(here, '..', 'node_modules', 'scorm-again', 'dist', 'scorm12.min.js');

// Each question's right and wrong answer button, and where the buttons and commands stand.
const RIGHT = { 1: 1, 2: 4, 3: 5, 4: 8, 5: 10, 6: 11 };
const WRONG = { 1: 2, 2: 3, 3: 6, 4: 7, 5: 9, 6: 12 };
const answerRect = (b) => [b % 2 ? 72 : 184, 72 + 64 * (Math.ceil(b / 2) - 1), 65, 17];
const OK = [328, 392, 75, 25];
const EXIT = [632, 392, 75, 25];
const GRADES = { passedThree: 'УДОВЛЕТВОРИТЕЛЬНО!', failedTwo: 'НЕУДОВЛЕТВОРИТЕЛЬНО!' };

function packageFolder() {
  const build = process.env.LORVANTE_WEB_BUILD;
  if (!build)
    throw new Error('LORVANTE_WEB_BUILD must name the browser build (make test-web sets it)');
  const zip = readdirSync(build).find((n) => /^lorvante-.*-scorm12\.zip$/.test(n));
  if (!zip)
    throw new Error(`${build} holds no SCORM package: make web`);
  const folder = mkdtempSync(join(tmpdir(), 'lorvante-scorm-'));
  execFileSync('unzip', ['-q', join(build, zip), '-d', folder]);
  return folder;
}

// The host page: the runtime, or none, or one whose LMSSetValue fails, on the top window; `depth`
// frames down from it, the package's page.
function hostPage(api, depth) {
  const frame = depth > 1 ? `frame.html?depth=${depth - 1}` : 'pkg/index.html';
  const setup = api === 'none' ? '' : `
<script src="scorm12.js"></script>
<script>
  const runtime = new Scorm12API({ logLevel: 5, autocommit: false });
  window.calls = [];
  window.runtime = runtime;
  let lastError = null;
  window.API = {};
  for (const name of ['LMSInitialize', 'LMSFinish', 'LMSGetValue', 'LMSSetValue', 'LMSCommit', 'LMSGetLastError',
                      'LMSGetErrorString', 'LMSGetDiagnostic']) {
    window.API[name] = (...args) => {
      if (name === 'LMSGetLastError')
        return lastError !== null ? lastError : runtime.LMSGetLastError();
      lastError = null;
      window.calls.push([name, ...args]);
      if (name === 'LMSSetValue' && ${api === 'failing'}) {
        lastError = '351';
        return 'false';
      }
      return runtime[name](...args);
    };
  }
</script>`;
  return `<!doctype html><html><head><meta charset="utf-8"><title>host</title>${setup}</head>
<body style="margin:0"><iframe src="${frame}" style="border:0;width:900px;height:600px"></iframe></body></html>`;
}

const framePage = (depth) => `<!doctype html><html><head><meta charset="utf-8"></head>
<body style="margin:0"><iframe src="${depth > 1 ? `frame.html?depth=${depth - 1}` : 'pkg/index.html'}"
style="border:0;width:900px;height:600px"></iframe></body></html>`;

let browser, server, pkg, base, packageServer;

before(async () => {
  pkg = packageFolder();
  packageServer = await serve(pkg, 0);
  const pkgPort = packageServer.address().port;
  server = createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    const html = (body) => response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' }).end(body);
    if (url.pathname === '/host.html')
      return html(hostPage(url.searchParams.get('api'), Number(url.searchParams.get('depth'))));
    if (url.pathname === '/frame.html')
      return html(framePage(Number(url.searchParams.get('depth'))));
    if (url.pathname === '/scorm12.js')
      return response.writeHead(200, { 'Content-Type': 'text/javascript' }).end(readFileSync(RUNTIME));
    if (url.pathname.startsWith('/pkg/')) {
      // The package from its own server, under the host's origin, as a platform serves it.
      fetch(`http://127.0.0.1:${pkgPort}${url.pathname.slice(4)}`).then(async (r) => {
        const headers = { 'Content-Type': r.headers.get('content-type') || 'application/octet-stream' };
        response.writeHead(r.status, headers).end(Buffer.from(await r.arrayBuffer()));
      });
      return undefined;
    }
    return response.writeHead(404).end();
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  base = `http://127.0.0.1:${server.address().port}`;
  browser = await chromium();
});

after(async () => {
  await browser?.close();
  server?.close();
  packageServer?.close();
});

// The exercise's frame, once its window shows.
async function exercise(page) {
  for (let tries = 0; ; ++tries) {
    const frame = page.frames().find((f) => f.url().endsWith('/pkg/index.html'));
    if (frame && await frame.evaluate(windowBox, 'ist', 725, 482).catch(() => null))
      return frame;
    if (tries > 400)
      throw new Error('the exercise never showed in its frame');
    await new Promise((ok) => setTimeout(ok, 50));
  }
}

// A pupil's click, at the middle of a place of the window, through the frames.
async function clickAt(frame, [x, y, w, h]) {
  const element = await frame.evaluateHandle((x, y) => {
    const box = Array.from(document.querySelectorAll('button')).find((b) => b.textContent.trim() === 'OK').parentElement
      .getBoundingClientRect();
    return document.elementFromPoint(box.x + x, box.y + y);
  }, x + w / 2, y + h / 2);
  await element.asElement().click();
}

async function liveSays(frame, text) {
  await frame.waitForFunction((t) => document.querySelector('[aria-live]').textContent === t, { timeout: 20000 }, text);
}

async function open(api, depth = 1) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 700 });
  const said = watchConsole(page);
  await page.goto(`${base}/host.html?api=${api}&depth=${depth}`);
  const frame = await exercise(page);
  return { page, frame, said };
}

const calls = (page) => page.evaluate(() => window.calls);
const held = (page, element) => page.evaluate((e) => window.runtime.cmi.core[e.split('.')[0]][e.split('.')[1]] ?? window.runtime.cmi.core[e], element);
const named = (list, name) => list.filter((c) => c[0] === name);
const setValues = (list) => named(list, 'LMSSetValue').map((c) => [c[1], c[2]]);

async function answer(frame, buttons) {
  for (const b of buttons)
    await clickAt(frame, answerRect(b));
}

describe('a learning platform grades the exercise', () => {
  test('the attempt begins once the window shows: initialised once, not attempted becomes incomplete', async () => {
    const { page } = await open('real');
    const list = await calls(page);
    assert.deepEqual(named(list, 'LMSInitialize'), [['LMSInitialize', '']]);
    assert.deepEqual(setValues(list), [['cmi.core.lesson_status', 'incomplete']]);
    assert.equal(await held(page, 'lesson_status'), 'incomplete');
    await page.close();
  });

  const rows = [
    { name: 'all six right', buttons: Object.values(RIGHT), raw: '6', status: 'passed' },
    { name: 'none answered: 0 sent as "0"', buttons: [], raw: '0', status: 'failed' },
    { name: 'three right', buttons: [RIGHT[1], RIGHT[2], RIGHT[3], WRONG[4], WRONG[5]], raw: '3', status: 'passed' },
    { name: 'two right', buttons: [RIGHT[1], RIGHT[2], WRONG[3], WRONG[4], WRONG[5], WRONG[6]], raw: '2', status: 'failed' },
  ];
  for (const row of rows) {
    test(`OK reports the score and the status: ${row.name}`, async () => {
      const { page, frame, said } = await open('real');
      await answer(frame, row.buttons);
      await clickAt(frame, OK);
      await page.waitForFunction(() => window.calls.some((c) => c[0] === 'LMSCommit') && window.calls.filter((c) => c[0] === 'LMSCommit').length >= 2);
      const list = await calls(page);
      assert.deepEqual(setValues(list).slice(1), [['cmi.core.score.raw', row.raw], ['cmi.core.score.min', '0'],
        ['cmi.core.score.max', '6'], ['cmi.core.lesson_status', row.status]]);
      assert.equal(list.at(-1)[0], 'LMSCommit');
      assert.equal(await page.evaluate(() => window.runtime.cmi.core.score.raw), row.raw);
      assert.equal(await held(page, 'lesson_status'), row.status);
      assert.deepEqual(named(list, 'LMSFinish'), []);
      await clickAt(frame, EXIT);
      await page.waitForFunction(() => window.calls.some((c) => c[0] === 'LMSFinish'));
      assert.deepEqual(named(await calls(page), 'LMSFinish'), [['LMSFinish', '']]);
      assert.deepEqual(said, []);
      await page.close();
    });
  }

  test('OK twice with an answer between: the second score stands', async () => {
    const { page, frame } = await open('real');
    await answer(frame, [RIGHT[1], RIGHT[2]]);
    await clickAt(frame, OK);
    await liveSays(frame, GRADES.failedTwo);
    await answer(frame, [RIGHT[3]]);
    await clickAt(frame, OK);
    await liveSays(frame, GRADES.passedThree);
    await page.waitForFunction(() => window.calls.filter((c) => c[0] === 'LMSCommit').length >= 3);
    assert.equal(await page.evaluate(() => window.runtime.cmi.core.score.raw), '3');
    assert.equal(await held(page, 'lesson_status'), 'passed');
    await page.close();
  });

  test('the page goes without "выход": finished once, on its way out', async () => {
    const { page, frame } = await open('real');
    await clickAt(frame, OK);
    await frame.evaluate(() => { location.href = 'about:blank'; });
    await page.waitForFunction(() => window.calls.some((c) => c[0] === 'LMSFinish'));
    assert.deepEqual(named(await calls(page), 'LMSFinish'), [['LMSFinish', '']]);
    await page.close();
  });

  test('"выход", then the page goes: finished once', async () => {
    const { page, frame } = await open('real');
    await clickAt(frame, EXIT);
    await page.waitForFunction(() => window.calls.some((c) => c[0] === 'LMSFinish'));
    await frame.evaluate(() => { location.href = 'about:blank'; });
    await page.waitForFunction(() => !document.querySelector('iframe').contentWindow.lorvanteScorm);
    assert.deepEqual(named(await calls(page), 'LMSFinish'), [['LMSFinish', '']]);
    await page.close();
  });

  test('the API three frames up is found', async () => {
    const { page, frame } = await open('real', 3);
    await answer(frame, Object.values(RIGHT));
    await clickAt(frame, OK);
    await page.waitForFunction(() => window.calls.filter((c) => c[0] === 'LMSCommit').length >= 2);
    assert.equal(await page.evaluate(() => window.runtime.cmi.core.score.raw), '6');
    await page.close();
  });

  test('without an API: nothing sent, nothing said, the exercise as ever', async () => {
    const { page, frame, said } = await open('none');
    await answer(frame, [RIGHT[1]]);
    await clickAt(frame, OK);
    await liveSays(frame, GRADES.failedTwo);
    assert.equal(await page.evaluate(() => window.calls), undefined);
    assert.deepEqual(said, []);
    await page.close();
  });

  test('a platform whose LMSSetValue fails: the exercise goes on, one line on the console', async () => {
    const { page, frame, said } = await open('failing');
    await answer(frame, Object.values(RIGHT));
    await clickAt(frame, OK);
    await liveSays(frame, 'ОТЛИЧНО!');
    await clickAt(frame, [416, 392, 209, 25]);  // the review, still there
    await frame.waitForFunction(() => document.querySelector('[aria-live]').textContent.includes('Верно'));
    assert.equal(said.length, 1, said.join('\n'));
    assert.match(said[0], /LMSSetValue.*351/);
    await page.close();
  });
});

describe('the package', () => {
  const lint = (args) => execFileSync('xmllint', args, { encoding: 'utf8' });
  const xpath = (expr) => lint(['--xpath', expr, join(pkg, 'imsmanifest.xml')]).trim();
  const ns = (local) => `*[local-name()='${local}']`;

  test('imsmanifest.xml: well-formed, one SCO of SCORM 1.2 started at index.html, titled in Russian', () => {
    lint(['--noout', join(pkg, 'imsmanifest.xml')]);
    assert.equal(xpath(`string(/${ns('manifest')}/${ns('metadata')}/${ns('schema')})`), 'ADL SCORM');
    assert.equal(xpath(`string(/${ns('manifest')}/${ns('metadata')}/${ns('schemaversion')})`), '1.2');
    assert.equal(xpath(`count(//${ns('resource')})`), '1');
    assert.equal(xpath(`string(//${ns('resource')}/@*[local-name()='scormtype'])`), 'sco');
    assert.equal(xpath(`string(//${ns('resource')}/@href)`), 'index.html');
    assert.equal(xpath(`string(//${ns('resource')}/@identifier)`), xpath(`string(//${ns('item')}/@identifierref)`));
    assert.equal(xpath(`string(/${ns('manifest')}/${ns('organizations')}/@default)`),
                 xpath(`string(//${ns('organization')}/@identifier)`));
    assert.match(xpath(`string(//${ns('organization')}/${ns('title')})`), /LORVANTE.*немецкий/);
  });

  test('every file of the package is listed, and every listed file is there', () => {
    const present = [];
    const walk = (dir) => {
      for (const name of readdirSync(dir)) {
        const path = join(dir, name);
        if (statSync(path).isDirectory())
          walk(path);
        else
          present.push(relative(pkg, path));
      }
    };
    walk(pkg);
    const listed = xpath(`//${ns('file')}/@href`).split('\n').map((l) => l.trim().replace(/^href="(.*)"$/, '$1'));
    assert.deepEqual(listed.slice().sort(), present.filter((p) => p !== 'imsmanifest.xml').sort());
    for (const needed of ['index.html', 'lorvante.wasm', 'README.txt'])
      assert.ok(listed.includes(needed), needed);
  });
});
