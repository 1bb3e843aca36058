// The browser build in Debian's Firefox ESR. Headless, it has no WebGL (the page would only say so);
// on an X server of its own, Xvfb, it draws through Mesa's llvmpipe. The main flow by mouse and the
// window at start, as in Chromium.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { Board, OK, REVIEW, RIGHT } from './exercise.mjs';
import {
  click, compareToPicture, firefox, open, picture, servePage, showsBoard, textAreas, until, watchConsole, xvfb,
} from './browser.mjs';

let browser, site, x;
const requests = [];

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

describe('the exercise in Firefox ESR', () => {
  test('the window at start as tests/pictures/start.png, then all six right, OK and the review by mouse', async () => {
    const page = await browser.newPage();
    const said = watchConsole(page);
    await page.setViewport({ width: 1000, height: 700, deviceScaleFactor: 1 });
    await open(page, site.url);
    let result;
    await until(page, (shot) => {
      result = compareToPicture(shot, picture('start'), textAreas());
      return result.wrong ? result.text : null;
    }, 'the window at start');
    console.log(`# start: ${result.edges} pixels differ on glyph edges, none elsewhere`);
    const board = new Board();
    for (const b of RIGHT)
      await click(page, board, b);
    await click(page, board, OK);
    await click(page, board, REVIEW);
    assert.equal(board.grade, 'ОТЛИЧНО!');
    await until(page, showsBoard(board), 'all six right, graded and reviewed');
    assert.deepEqual(said.filter((line) => /^(error|warn)/.test(line)), []);
    assert.deepEqual(requests.filter((path) => !path.startsWith(site.folder)), []);
    await page.close();
  });
});
