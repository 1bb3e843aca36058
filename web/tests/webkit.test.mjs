// The browser build in WebKitGTK, Safari's engine as Debian has it: its MiniBrowser on an X server
// of its own (Xvfb, drawn by Mesa in software), driven through Debian's WebKitWebDriver with
// selenium-webdriver from npm, which is given the driver's address and so starts no driver or
// browser of its own. The window at start against the reference picture, the main flow by mouse,
// the whole exercise by keyboard, and the single file lorvante.html from a disk.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, describe, test } from 'node:test';

import { PNG } from 'pngjs';
import { Builder, Key, Origin } from 'selenium-webdriver';

import { serve } from '../serve.mjs';
import { webFolder, xvfb } from './browser.mjs';
import { Pupil, keyboardFlow, mouseFlow, startPicture, waitFor } from './flows.mjs';

const LIBS = '/usr/lib/x86_64-linux-gnu';
const MINIBROWSER = join(LIBS, readdirSync(LIBS).find((n) => /^webkit2gtk-4\.\d+$/.test(n)) || 'webkit2gtk-4.1', 'MiniBrowser');

let site, x, home, driverProcess, driverUrl;
const requests = [];

// WebKitWebDriver passes on nothing the page says on its console; so the tests serve, and open
// from a disk, a copy of the page's folder whose pages keep it themselves, from before their own
// first script: every error, unhandled rejection, console.error and console.warn.
const LISTENER = `<script>window.__said = [];
addEventListener('error', function (e) { __said.push('error: ' + e.message); });
addEventListener('unhandledrejection', function (e) { __said.push('error: unhandled rejection ' + e.reason); });
['error', 'warn'].forEach(function (kind) {
  var original = console[kind];
  console[kind] = function () { __said.push(kind + ': ' + Array.prototype.join.call(arguments, ' ')); return original.apply(console, arguments); };
});</script>`;

function listenedCopy(build, name, into) {
  cpSync(join(build, name), join(into, name), { recursive: true });
  for (const page of readdirSync(join(into, name)).filter((n) => n.endsWith('.html'))) {
    const path = join(into, name, page);
    const html = readFileSync(path, 'utf8');
    const at = html.search(/<head[^>]*>/i);
    if (at < 0)
      throw new Error(`${page} has no <head>`);
    const end = html.indexOf('>', at) + 1;
    writeFileSync(path, html.slice(0, end) + LISTENER + html.slice(end));
  }
}

// A port that nothing listens on now, for the driver.
function freePort() {
  return new Promise((ok, fail) => {
    const probe = createServer();
    probe.once('error', fail);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => ok(port));
    });
  });
}

// WebKitWebDriver on 127.0.0.1, with the display, a home of its own and software GL; resolves
// once it answers. A port taken between the probe and the driver's start is tried again.
async function startDriver() {
  for (let attempt = 1; ; ++attempt) {
    const port = await freePort();
    let said = '';
    const child = spawn('/usr/bin/WebKitWebDriver', [`--port=${port}`, '--host=local'], {
      env: { PATH: '/usr/bin:/bin', HOME: home, XDG_CACHE_HOME: join(home, 'cache'), XDG_DATA_HOME: join(home, 'data'),
             XDG_CONFIG_HOME: join(home, 'config'), XDG_RUNTIME_DIR: home, DISPLAY: x.display, LANG: 'C.UTF-8',
             LIBGL_ALWAYS_SOFTWARE: '1', NO_AT_BRIDGE: '1', GDK_BACKEND: 'x11' },
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    child.stdout.on('data', (d) => { said += d; });
    child.stderr.on('data', (d) => { said += d; });
    const url = `http://127.0.0.1:${port}`;
    const up = await waitFor(async () => {
      if (child.exitCode !== null)
        return 'ended';
      try {
        return (await fetch(`${url}/status`)).ok ? 'up' : null;
      } catch {
        return null;
      }
    }, 'WebKitWebDriver to answer', { explain: () => said });
    if (up === 'up')
      return { child, url };
    if (attempt === 3)
      throw new Error(`WebKitWebDriver did not start: ${said}`);
  }
}

before(async () => {
  home = mkdtempSync(join(tmpdir(), 'lorvante-webkit-'));
  const { build, name } = webFolder();
  listenedCopy(build, name, join(home, 'site'));
  const server = await serve(join(home, 'site'), 0, (path) => requests.push(path));
  site = { server, url: `http://127.0.0.1:${server.address().port}/${name}/`, folder: `/${name}/`, disk: join(home, 'site', name) };
  x = await xvfb();
  ({ child: driverProcess, url: driverUrl } = await startDriver());
});

after(async () => {
  if (driverProcess && driverProcess.exitCode === null) {
    const ended = new Promise((ok) => driverProcess.once('exit', ok));
    driverProcess.kill();
    await ended;
  }
  x?.stop();
  site?.server.close();
  // A web process of WebKit's may still be writing its shader cache as it ends.
  if (home)
    rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
});

const KEYS = { Tab: [Key.TAB], 'Shift+Tab': [Key.SHIFT, Key.TAB], Space: [Key.SPACE], Enter: [Key.ENTER] };

// Runs `body` with a pupil in a new MiniBrowser session, its window 1000 x 800, on `url`.
async function inSession(url, body) {
  const driver = await new Builder().usingServer(driverUrl).withCapabilities({
    browserName: 'MiniBrowser',
    'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation'] },
  }).build();
  try {
    await driver.manage().window().setRect({ width: 1000, height: 800 });
    const pupil = new Pupil({
      goto: (to) => driver.get(to),
      run: (fn, ...args) => driver.executeScript(`return (${fn}).apply(null, arguments);`, ...args),
      screenshot: async () => PNG.sync.read(Buffer.from(await driver.takeScreenshot(), 'base64')),
      click: (cx, cy) => driver.actions().move({ origin: Origin.VIEWPORT, x: Math.round(cx), y: Math.round(cy) }).click().perform(),
      key: async (name) => {
        let actions = driver.actions();
        for (const k of KEYS[name])
          actions = actions.keyDown(k);
        for (const k of [...KEYS[name]].reverse())
          actions = actions.keyUp(k);
        await actions.perform();
      },
    });
    await pupil.open(url);
    await body(pupil);
    assert.deepEqual(await driver.executeScript('return window.__said;'), [], 'nothing on the console but ordinary logs');
    assert.deepEqual(requests.filter((path) => !path.startsWith(site.folder)), [], 'no request outside the page\'s folder');
  } finally {
    await driver.quit();
  }
}

describe('the exercise in WebKitGTK', () => {
  test('the window at start as tests/pictures/start.png, then all six right, OK and the review by mouse', async () => {
    await inSession(site.url, async (pupil) => {
      console.log(`# start: ${await startPicture(pupil)} pixels differ on glyph edges, none elsewhere`);
      await mouseFlow(pupil);
    });
  });

  test('by keyboard alone: Tab through the keyboard order, Space and Enter, Shift+Tab back to выход', async () => {
    await inSession(site.url, keyboardFlow);
  });

  test('lorvante.html opened from a disk (file://): the window at start, then the main flow by mouse', async () => {
    const asked = requests.length;
    await inSession(pathToFileURL(join(site.disk, 'lorvante.html')).href, async (pupil) => {
      console.log(`# from a disk: ${await startPicture(pupil)} pixels differ on glyph edges, none elsewhere`);
      await mouseFlow(pupil);
    });
    assert.equal(requests.length, asked, 'the single file asks the web server for nothing');
  });
});
