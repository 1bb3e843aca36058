// The browser build in Debian's Firefox ESR, on an X server of its own (Xvfb), driven through
// puppeteer-core over WebDriver BiDi: the window at start against the reference picture, the main
// flow by mouse, the whole exercise by keyboard, and the single file lorvante.html from a disk.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, describe, test } from 'node:test';

import puppeteer from 'puppeteer-core';

import { servePage, watchConsole, webFolder, xvfb } from './browser.mjs';
import { Pupil, keyboardFlow, mouseFlow, puppeteerDriver, startPicture } from './flows.mjs';

let browser, site, x;
const requests = [];

// Firefox ESR drawing on the display (MOZ_HEADLESS, even empty, would make it headless), with a
// pupil's rule for pages from a disk: such a page may read no other file (puppeteer's own profile
// lifts that rule); everything beyond 127.0.0.1 goes to a proxy that is not there.
function firefox(display) {
  const env = { ...process.env, DISPLAY: display };
  delete env.MOZ_HEADLESS;
  return puppeteer.launch({
    browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: false, env,
    extraPrefsFirefox: {
      'browser.shell.checkDefaultBrowser': false, 'datareporting.policy.dataSubmissionEnabled': false,
      'security.fileuri.strict_origin_policy': true,
      'network.proxy.type': 1, 'network.proxy.http': '127.0.0.1', 'network.proxy.http_port': 9,
      'network.proxy.ssl': '127.0.0.1', 'network.proxy.ssl_port': 9,
    },
  });
}

before(async () => {
  site = await servePage(requests);
  x = await xvfb();
  browser = await firefox(x.display);
});

after(async () => {
  await browser?.close();
  x?.stop();
  site?.server.close();
});

// A pupil on a new page of the browser, 1000 x 700 at a pixel ratio of 1.
async function pupilOn(url) {
  const page = await browser.newPage();
  const said = watchConsole(page);
  await page.setViewport({ width: 1000, height: 700, deviceScaleFactor: 1 });
  const pupil = new Pupil(puppeteerDriver(page));
  await pupil.open(url);
  return { page, pupil, said };
}

// Runs `body` with a pupil on a page of its own, then checks the console and the server's log;
// the page goes in any case, so that the next test's page has the keyboard.
async function onPage(url, body) {
  const on = await pupilOn(url);
  try {
    await body(on.pupil);
    assert.deepEqual(on.said.filter((line) => /^(error|warn)/.test(line)), [], 'nothing on the console but ordinary logs');
    assert.deepEqual(requests.filter((path) => !path.startsWith(site.folder)), [], 'no request outside the page\'s folder');
  } finally {
    await on.page.close();
  }
}

describe('the exercise in Firefox ESR', () => {
  test('the window at start as tests/pictures/start.png, then all six right, OK and the review by mouse', async () => {
    await onPage(site.url, async (pupil) => {
      console.log(`# start: ${await startPicture(pupil)} pixels differ on glyph edges, none elsewhere`);
      await mouseFlow(pupil);
    });
  });

  test('by keyboard alone: Tab through the keyboard order, Space and Enter, Shift+Tab back to выход', async () => {
    await onPage(site.url, keyboardFlow);
  });

  test('lorvante.html opened from a disk (file://): the window at start, then the main flow by mouse', async () => {
    const { build, name } = webFolder();
    const asked = requests.length;
    await onPage(pathToFileURL(join(build, name, 'lorvante.html')).href, async (pupil) => {
      console.log(`# from a disk: ${await startPicture(pupil)} pixels differ on glyph edges, none elsewhere`);
      await mouseFlow(pupil);
    });
    assert.equal(requests.length, asked, 'the single file asks the web server for nothing');
  });
});
