// The page for its users: on a phone's width and at 200 % zoom nothing runs
// off the side, and everything is reached and worked by keyboard.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { SITE, idle, launch, makeArchive, needed, open, remove, serve } from './harness.mjs';

needed();

describe('layout and keyboard', () => {
  let server, browser, fixtures;

  before(async () => {
    fixtures = await makeArchive();
    server = await serve(SITE);
    browser = await launch();
  });

  after(async () => {
    await browser?.close();
    await server?.close();
    await remove(fixtures);
  });

  const overflow = (page) => page.evaluate(() => document.documentElement.scrollWidth - innerWidth);

  // A phone, and 1280 × 900 at 200 %: the same CSS pixels as 640 × 450.
  for (const [label, viewport] of [['a phone\'s width', { width: 360, height: 740, deviceScaleFactor: 3, isMobile: true }],
    ['200 % zoom', { width: 640, height: 450, deviceScaleFactor: 2 }]]) {
    test(`${label}: nothing wider than the window, the viewer usable`, async () => {
      const { page } = await open(browser, server.url);
      await page.setViewport(viewport);
      await (await page.$('#folder')).uploadFile(fixtures);
      await idle(page);
      assert.ok(await overflow(page) <= 0, `${await overflow(page)} px too wide`);
      await page.$eval('.cell button', (b) => b.click());
      const sizes = await page.evaluate(() => {
        const s = document.getElementById('v-stage').getBoundingClientRect();
        const img = document.getElementById('v-img').getBoundingClientRect();
        return { stage: [s.width, s.height], img: [img.left - s.left, img.right - s.right] };
      });
      assert.ok(sizes.stage[0] >= viewport.width - 2 && sizes.stage[1] > 150, JSON.stringify(sizes));
      assert.ok(sizes.img[0] >= 0 && sizes.img[1] <= 0, JSON.stringify(sizes));
      assert.ok(await overflow(page) <= 0);
      await page.close();
    });
  }

  test('every control is reached by Tab; a drawing opens, steps and closes by key', async () => {
    const { page } = await open(browser, server.url);
    await (await page.$('#folder')).uploadFile(fixtures);
    await idle(page);
    const reached = new Set();
    for (let i = 0; i < 40; i += 1) {
      await page.keyboard.press('Tab');
      const [id, ring] = await page.evaluate(() => {
        const e = document.activeElement;
        // A file input is hidden behind its label, which shows the focus.
        const shown = e.type === 'file' ? document.querySelector(`label[for="${e.id}"]`) : e;
        return [e.id || e.name || (e.closest('.cell') ? 'cell' : e.tagName), getComputedStyle(shown).outlineStyle];
      });
      reached.add(id);
      if (id === 'files' || id === 'folder') assert.equal(ring, 'solid', id);
      if (reached.has('cell')) break;
    }
    for (const id of ['lang', 'files', 'folder', 'example', 'format', 'color', 'a', 'f', 'x', 'z', 'filter', 'zip-all', 'cell'])
      assert.ok(reached.has(id), `${id} not reached: ${[...reached]}`);
    const name = () => page.$eval('#v-name', (e) => e.textContent);
    await page.keyboard.press('Enter');
    assert.equal(await page.$eval('#viewer', (d) => d.open), true);
    const first = await name();
    await page.keyboard.press('ArrowRight');
    assert.notEqual(await name(), first);
    await page.keyboard.press('ArrowLeft');
    assert.equal(await name(), first);
    await page.keyboard.press('Escape');
    assert.equal(await page.$eval('#viewer', (d) => d.open), false);
    assert.ok(await page.evaluate(() => document.activeElement.closest('.cell') !== null));
    await page.close();
  });
});
