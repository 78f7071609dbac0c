// The page served from 127.0.0.1: a folder of drawings through the file
// input, the gallery and the viewer, every download against the native
// binary, the zip, the PNG, printing, and the requests it makes.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { basename, join } from 'node:path';
import { readFile, writeFile, truncate } from 'node:fs/promises';
import { unzipSync } from '../../web/node_modules/fflate/esm/index.mjs';
import {
  FIXTURES, SITE, cells, closeViewer, darkPixels, downloaded, idle, launch, makeArchive, nativeOutput, needed, open, remove,
  run, serve, setOptions, tempDir, view,
} from './harness.mjs';

needed();

describe('the served page', () => {
  let server, browser, tab, fixtures, root;

  before(async () => {
    fixtures = await makeArchive();
    root = basename(fixtures);
    server = await serve(SITE);
    browser = await launch();
    tab = await open(browser, server.url);
    await (await tab.page.$('#folder')).uploadFile(fixtures);
    await idle(tab.page);
  });

  after(async () => {
    await browser?.close();
    await server?.close();
    await remove(fixtures);
  });

  test('the gallery lists every drawing of the folder with what the binary says of it', async () => {
    const shown = await cells(tab.page);
    const expected = ['1994/FIG.DRH', '1994/sub/lower.drh', 'A.DRH', 'BROKEN.DRH', 'CUT.DRH', 'EMPTY.DRH',
      "odd name #1 & 'q' %.DRH", '図面/日本.DRH'];
    assert.deepEqual(shown.map((c) => c.name), expected.map((p) => `${root}/${p}`));
    for (const [i, path] of expected.entries()) {
      const native = await nativeOutput(join(fixtures, path), ['--format=svg']);
      const cell = shown[i];
      assert.equal(cell.failed, native.status !== 0, path);
      if (native.status !== 0) {
        // What the binary says, less what is for a terminal.
        const said = native.stderr.split('\n\n')[0].split('\n').filter((l) => l !== '' && !l.includes('kestrode --help'));
        assert.equal(cell.message, said.join(' '), path);
      } else {
        // Damaged drawings convert, with what was wrong, marked.
        const said = native.stderr.split('\n\n')[0].split('\n').filter((l) => l !== '');
        assert.equal(cell.message, said.length ? `壊れています${said.join(' ')}` : '', path);
        const svg = native.stdout.toString('utf8');
        assert.equal(cell.title, /<title>(.*?)<\/title>/.exec(svg)?.[1] ?? '', path);
        assert.match(cell.count, new RegExp(` ${/図形要素数 : *(\d+)/.exec(svg)[1]}$`), path);
      }
    }
    assert.match(shown.find((c) => c.name.endsWith('/CUT.DRH')).message, /^壊れています! /);
    assert.match(await tab.page.$eval('#progress-text', (e) => e.textContent), /^変換 8 \/ 8、失敗 \d/);
    // The thumbnails are drawn: the frame and the diagonal of A.DRH.
    const thumb = await tab.page.$$('.cell .thumb');
    const png = await thumb[2].screenshot();
    assert.ok(await darkPixels(tab.page, png) > 200);
    assert.equal(await darkPixels(tab.page, await thumb[3].screenshot()), 0);
    assert.equal(await tab.page.$$eval('.cell.failed img', (imgs) => imgs.length), 0);
  });

  test('the filter keeps what matches name, title or message', async () => {
    const filter = async (q) => {
      await tab.page.$eval('#filter', (el, v) => { el.value = v; el.dispatchEvent(new Event('input')); }, q);
      return (await cells(tab.page)).filter((c) => !c.hidden).map((c) => c.name.slice(root.length + 1));
    };
    assert.deepEqual(await filter('1994'), ['1994/FIG.DRH', '1994/sub/lower.drh']);
    assert.deepEqual(await filter('LOWER'), ['1994/sub/lower.drh']);
    assert.deepEqual(await filter('写真'), ['1994/FIG.DRH']);
    assert.deepEqual(await filter('ver1'), ['BROKEN.DRH', 'EMPTY.DRH']);
    assert.deepEqual(await filter('nothing-like-it'), []);
    assert.equal(await tab.page.$eval('#shown', (e) => e.textContent), '8 図形中 0 図形を表示');
    await filter('');
  });

  test('the viewer fits, zooms, pans and steps by key', async () => {
    const { page } = tab;
    await view(page, '/A.DRH');
    const box = async () => page.$eval('#v-img', (img) => {
      const r = img.getBoundingClientRect();
      const s = img.parentElement.getBoundingClientRect();
      return { l: r.left - s.left, t: r.top - s.top, r: s.right - r.right, b: s.bottom - r.bottom, w: r.width };
    });
    const fitted = await box();
    assert.ok(await darkPixels(page, await (await page.$('#v-stage')).screenshot()) > 500);
    // Fitted: inside the stage, touching two opposite sides but for a margin.
    assert.ok(fitted.l >= 0 && fitted.t >= 0 && fitted.r >= -1 && fitted.b >= -1);
    assert.ok(Math.min(fitted.l + fitted.r, fitted.t + fitted.b) < 0.05 * fitted.w + 2);
    await page.keyboard.press('+');
    assert.ok((await box()).w > fitted.w * 1.2);
    const before = await box();
    await page.keyboard.down('Shift');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.up('Shift');
    assert.ok((await box()).l < before.l - 30);
    await page.keyboard.press('0');
    assert.deepEqual(await box(), fitted);
    const name = () => page.$eval('#v-name', (e) => e.textContent);
    await page.keyboard.press('ArrowRight');
    assert.match(await name(), /\/BROKEN\.DRH$/);
    assert.match(await page.$eval('#v-messages', (e) => e.textContent), /花子 Ver1 以外/);
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('ArrowLeft');
    assert.match(await name(), /\/lower\.drh — lower case$/);
    assert.match(await page.$eval('#v-summary', (e) => e.textContent), /^変換元ファイル : lower\.drh\n見出し : lower case\n/);
    await page.keyboard.press('Escape');
    assert.equal(await page.$eval('#viewer', (d) => d.open), false);
  });

  test('every download equals the native binary\'s output, side files too', async () => {
    const { page } = tab;
    const cases = [
      [{ format: 'svg', color: true, c: true }, ['--format=svg', '--color', '-c'], 'svg'],
      [{ format: 'tikz', color: true, encoding: 'sjis', standalone: true, z: '1500' },
        ['--format=tikz', '--color', '--encoding=sjis', '--standalone', '-z1500'], 'tex'],
      // What tpic has no use for is greyed out and left out.
      [{ format: 'tpic', m: true, x: '100', y: '-50', a: true, color: true, standalone: true },
        ['-x100', '-y-50', '-a', '-m'], 'tex'],
    ];
    for (const [options, args, ext] of cases) {
      await setOptions(page, { ...{ color: false, c: false, m: false, a: false, standalone: false, encoding: 'utf8', x: '0', y: '0', z: '1000' }, ...options });
      for (const path of ['1994/FIG.DRH', "odd name #1 & 'q' %.DRH", '図面/日本.DRH']) {
        await view(page, path);
        const native = await nativeOutput(join(fixtures, path), args);
        const stem = basename(path).replace(/\.DRH$/i, '');
        const command = await page.$eval('#command', (e) => e.textContent);
        assert.ok(command.startsWith(`kestrode ${args.join(' ')} `), command);
        await page.click('#v-download');
        assert.deepEqual(await downloaded(tab.downloads, `${stem}.${ext}`), native.stdout, `${path} ${args}`);
        const sides = await page.$$eval('#v-side button', (b) => b.map((x) => x.textContent));
        assert.deepEqual([...sides].sort(), Object.keys(native.files).sort(), `${path} ${args}`);
        for (const [i, name] of sides.entries()) {
          await (await page.$$('#v-side button'))[i].click();
          assert.deepEqual(await downloaded(tab.downloads, name), native.files[name], name);
        }
      }
    }
    await page.click('#v-close');
  });

  test('the zip holds each output and side file in its folder, as the binary writes them', async () => {
    const { page } = tab;
    await closeViewer(page);
    const args = ['--format=tikz', '-c'];
    await setOptions(page, { format: 'tikz', c: true, color: false, m: false, a: false, standalone: false, encoding: 'utf8', x: '0', y: '0', z: '1000' });
    await page.click('#zip-all');
    const zip = unzipSync(await downloaded(tab.downloads, 'kestrode.zip'));
    const expected = {};
    for (const path of ['1994/FIG.DRH', '1994/sub/lower.drh', 'A.DRH', 'BROKEN.DRH', 'CUT.DRH', 'EMPTY.DRH',
      "odd name #1 & 'q' %.DRH", '図面/日本.DRH']) {
      const native = await nativeOutput(join(fixtures, path), args);
      if (native.status !== 0) continue;
      const folder = `${root}/${path.slice(0, path.lastIndexOf('/') + 1)}`;
      expected[`${folder}${basename(path).replace(/\.drh$/i, '')}.tex`] = native.stdout;
      for (const [name, bytes] of Object.entries(native.files)) expected[folder + name] = bytes;
    }
    assert.deepEqual(Object.keys(zip).sort(), Object.keys(expected).sort());
    for (const [name, bytes] of Object.entries(expected)) assert.deepEqual(Buffer.from(zip[name]), Buffer.from(bytes), name);
  });

  test('a PNG at the chosen resolution and one printed page a drawing', async () => {
    const { page } = tab;
    await setOptions(page, { format: 'svg', c: false });
    await view(page, '/A.DRH');
    await page.$eval('#v-dpi', (e) => { e.value = '200'; });
    await page.click('#v-png');
    const png = await downloaded(tab.downloads, 'A.png');
    const native = (await nativeOutput(join(fixtures, 'A.DRH'), ['--format=svg'])).stdout.toString();
    const [, w, h] = /width="([\d.]+)in" height="([\d.]+)in"/.exec(native);
    assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [Math.round(w * 200), Math.round(h * 200)]);
    assert.ok(await darkPixels(page, png) > 1000);
    await closeViewer(page);
    await page.evaluate(() => { window.print = () => { document.body.dataset.printed = 'yes'; }; });
    await page.click('#print-all');
    await page.waitForFunction(() => document.body.dataset.printed === 'yes', { polling: 50 });
    const pdf = Buffer.from(await page.pdf({ format: 'A4' })).toString('latin1');
    const ok = (await cells(page)).filter((c) => !c.failed).length;
    assert.equal(pdf.match(/\/Type\s*\/Page\b/g).length, ok);
  });

  test('a large drawing converts while the page answers', async () => {
    const { page } = tab;
    await closeViewer(page);
    const big = await tempDir('kestrode-big-');
    try {
      run(FIXTURES, ['poly', join(big, 'LARGE.DRH')]);
      // TikZ, and the SVG that the page shows: two long conversions.
      await setOptions(page, { format: 'tikz', c: false });
      await (await page.$('#files')).uploadFile(join(big, 'LARGE.DRH'));
      // The page's timers keep time while the worker converts.
      const worst = await page.evaluate(async () => {
        let late = 0;
        while (document.body.dataset.state === 'converting') {
          const t = performance.now();
          await new Promise((ok) => setTimeout(ok, 10));
          late = Math.max(late, performance.now() - t - 10);
        }
        return late;
      });
      const last = await page.$eval('.cell:last-child', (li) => [li.querySelector('.name').textContent,
        li.classList.contains('failed'), Number(li.dataset.ms)]);
      assert.deepEqual(last.slice(0, 2), ['LARGE.DRH', false]);
      assert.ok(worst < last[2] / 4, `the page stalled ${worst} ms in a conversion of ${last[2]} ms`);
    } finally {
      await remove(big);
    }
  });

  test('a file over the stated size is refused with its message; the English switch', async () => {
    const { page } = tab;
    await closeViewer(page);
    const dir = await tempDir('kestrode-huge-');
    try {
      await writeFile(join(dir, 'HUGE.DRH'), '');
      await truncate(join(dir, 'HUGE.DRH'), 101 * 1024 * 1024);
      await (await page.$('#files')).uploadFile(join(dir, 'HUGE.DRH'));
      await idle(page);
      const last = (await cells(page)).at(-1);
      assert.deepEqual([last.name, last.failed, last.message], ['HUGE.DRH', true, '100 MB を超えるファイルは変換しません']);
      await page.click('#lang');
      assert.equal(await page.$eval('html', (e) => e.lang), 'en');
      assert.equal((await cells(page)).at(-1).message, 'Files over 100 MB are not converted');
      assert.match(await page.$eval('#progress-text', (e) => e.textContent), /^Converted \d+ \/ \d+, \d+ failed$/);
      await page.click('#lang');
      assert.equal(await page.$eval('html', (e) => e.lang), 'ja');
    } finally {
      await remove(dir);
    }
  });

  test('files dropped on the page are taken by their extension', async () => {
    const { page } = tab;
    const bytes = [...await readFile(join(fixtures, 'A.DRH'))];
    const before = (await cells(page)).length;
    await page.evaluate((b) => {
      const dt = new DataTransfer();
      dt.items.add(new File([new Uint8Array(b)], 'DROPPED.drh'));
      dt.items.add(new File(['text'], 'readme.txt'));
      document.getElementById('drop').dispatchEvent(new DragEvent('drop', { dataTransfer: dt, bubbles: true, cancelable: true }));
    }, bytes);
    await page.waitForFunction((n) => document.querySelectorAll('.cell').length > n, { polling: 50 }, before);
    await idle(page);
    const shown = await cells(page);
    assert.equal(shown.length, before + 1);
    assert.deepEqual([shown.at(-1).name, shown.at(-1).failed], ['DROPPED.drh', false]);
  });

  test('no request goes beyond the page\'s own files', () => {
    const foreign = tab.requests.filter((u) => !u.startsWith(server.url) && !u.startsWith('blob:') && !u.startsWith('data:'));
    assert.deepEqual(foreign, []);
    assert.ok(server.requests.length > 3);
    for (const path of server.requests) assert.ok(!path.includes('..'), path);
    assert.deepEqual(tab.errors, []);
  });
});
