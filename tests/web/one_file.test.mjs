// The one-file page opened from disk, as by a double click: the example, a
// folder through the file input, downloads equal to the native binary's,
// and no request but for the file itself and its own blobs.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { basename, join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { readFile } from 'node:fs/promises';
import {
  ONE_FILE, cells, darkPixels, downloaded, idle, launch, makeArchive, nativeOutput, needed, open, remove,
  setOptions, view,
} from './harness.mjs';

needed();

describe('the one-file page from file://', () => {
  let browser, tab, fixtures;
  const url = pathToFileURL(ONE_FILE).href;

  before(async () => {
    fixtures = await makeArchive();
    browser = await launch();
    tab = await open(browser, url);
  });

  after(async () => {
    await browser?.close();
    await remove(fixtures);
  });

  test('holds everything: no script, style or wasm beside it', async () => {
    const html = await readFile(ONE_FILE, 'utf8');
    assert.doesNotMatch(html, /<script[^>]+src=|<link[^>]+stylesheet/);
  });

  test('the example converts and shows', async () => {
    const { page } = tab;
    await page.click('#example');
    await idle(page);
    const [cell] = await cells(page);
    assert.deepEqual([cell.name, cell.failed, cell.title, cell.count], ['EXAMPLE.DRH', false, 'サンプル図', '要素数 21']);
    const thumb = await page.$('.cell .thumb');
    assert.ok(await darkPixels(page, await thumb.screenshot()) > 500);
  });

  test('a folder converts, and downloads equal the native binary\'s', async () => {
    const { page } = tab;
    await (await page.$('#folder')).uploadFile(fixtures);
    await idle(page);
    assert.equal((await cells(page)).length, 9);
    for (const [options, args, ext] of [
      [{ format: 'svg' }, ['--format=svg'], 'svg'],
      [{ format: 'tpic' }, [], 'tex'],
    ]) {
      await setOptions(page, options);
      await view(page, '1994/FIG.DRH');
      const native = await nativeOutput(join(fixtures, '1994', 'FIG.DRH'), args);
      await page.click('#v-download');
      assert.deepEqual(await downloaded(tab.downloads, `FIG.${ext}`), native.stdout, ext);
    }
    await page.click('#v-close');
    assert.ok((await cells(page)).some((c) => c.name === `${basename(fixtures)}/A.DRH` && !c.failed));
  });

  test('no request but for the page and its own blobs', () => {
    const foreign = tab.requests.filter((u) => u !== url && !u.startsWith('blob:') && !u.startsWith('data:'));
    assert.deepEqual(foreign, []);
    assert.deepEqual(tab.errors, []);
  });
});
