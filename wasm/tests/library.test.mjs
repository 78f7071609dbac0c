// The library on its own: failures are statuses that leave it working, it
// touches no file of the host, memory stays flat over many calls, a
// drawing too big for the wasm's memory gives the program's message.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

import { FIXTURES, NPM_DIR, env, difference } from './runs.mjs';

const npm = (f) => pathToFileURL(path.join(NPM_DIR(), f));
const { convert, convertArchive } = await import(npm('kestrode.mjs'));
const fixture = (name) => new Uint8Array(fs.readFileSync(path.join(FIXTURES(), name)));
const text = (bytes) => new TextDecoder().decode(bytes);
const OUT_OF_MEMORY = '! メモリーが足りません\n';

test('a failure is a status and a message, and the next call works', async () => {
  const example = fixture('EXAMPLE.DRH');
  const good = await convert(example, { name: 'EXAMPLE.DRH' });
  assert.equal(good.status, 0);
  for (const [bytes, options, message] of [
    [new Uint8Array(0), {}, 'Ver1'],
    [new Uint8Array(100).fill(0xFF), { name: 'JUNK.DRH' }, 'Ver1'],
    [example, { args: ['--format=nothing'] }, '--format=nothing'],
    [example, { name: '../../etc/X.DRH', args: ['--output-dir=/'] }, ''],
  ]) {
    const r = await convert(bytes, options);
    assert.equal(r.status, 1, text(r.stderr));
    assert.ok(text(r.stderr).includes(message), text(r.stderr));
    const again = await convert(example, { name: 'EXAMPLE.DRH' });
    assert.equal(difference(again, good), null);
  }
});

test('nothing of the host\'s file system is read or written', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kestrode-lib-'));
  const cwd = process.cwd();
  try {
    process.chdir(dir);
    fs.writeFileSync('OTHER.DRH', fixture('EXAMPLE.DRH'));
    const r = await convert(fixture('EXAMPLE.DRH'), { name: 'EXAMPLE.DRH', args: ['--output-dir=out', 'OTHER.DRH'] });
    assert.deepEqual(fs.readdirSync(dir), ['OTHER.DRH']);
    // OTHER.DRH is not in the library's own file system.
    assert.equal(r.status, 1);
    assert.ok(Object.keys(r.files).includes('out/EXAMPLE.tex'), Object.keys(r.files).join(' '));
    // Elsewhere in its own file system: returned by the absolute name and
    // gone before the next run, which finds no directory there.
    const args = ['--format=svg', '--output-dir=/tmp/out'];
    const first = await convert(fixture('EXAMPLE.DRH'), { name: 'EXAMPLE.DRH', args });
    assert.equal(first.status, 0, text(first.stderr));
    assert.deepEqual(Object.keys(first.files).sort(), ['/tmp/out/EXAMPLE.svg', '/tmp/out/index.html']);
    const again = await convert(fixture('EXAMPLE.DRH'), { name: 'EXAMPLE.DRH', args });
    assert.equal(difference(again, first), null);
    const tpic = await convert(fixture('EXAMPLE.DRH'), { name: 'EXAMPLE.DRH' });
    assert.deepEqual(Object.keys(tpic.files), ['EXAMPLE.pbm']);
    assert.deepEqual(fs.readdirSync(dir), ['OTHER.DRH']);
  } finally {
    process.chdir(cwd);
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('convertArchive: each entry as convert gives it, in order, with progress', async () => {
  const entries = [
    { name: 'A.DRH', bytes: fixture('EXAMPLE.DRH') },
    { name: 'B.DRH', bytes: fixture('CUT96.DRH') },
    { name: 'C.DRH', bytes: fixture('CODES.DRH') },
  ];
  const args = ['--format=svg', '--color'];
  const seen = [];
  const results = await convertArchive(entries, {
    args,
    onProgress: (done, total, result) => seen.push([done, total, result.name]),
  });
  assert.deepEqual(seen, [[1, 3, 'A.DRH'], [2, 3, 'B.DRH'], [3, 3, 'C.DRH']]);
  assert.deepEqual(results.map((r) => r.name), ['A.DRH', 'B.DRH', 'C.DRH']);
  for (const [i, e] of entries.entries()) {
    assert.equal(difference(results[i], await convert(e.bytes, { name: e.name, args })), null, e.name);
  }
});

test('the one-file program gives the same', async () => {
  const single = await import(npm('kestrode-single.mjs'));
  for (const args of [[], ['--format=svg'], ['--format=tikz', '-c']]) {
    const a = await convert(fixture('CODES.DRH'), { name: 'CODES.DRH', args });
    const b = await single.convert(fixture('CODES.DRH'), { name: 'CODES.DRH', args });
    assert.equal(difference(a, b), null, args.join(' '));
  }
});

test('memory stays flat over 10,000 calls', async () => {
  const bytes = fixture('EXAMPLE.DRH');
  const options = [{ name: 'EXAMPLE.DRH' }, { name: 'EXAMPLE.DRH', args: ['--format=svg'] },
    { name: 'NONE.DRH', args: ['--bogus'] }];
  const rss = [];
  for (let i = 0; i < 10000; ++i) {
    const r = await convert(bytes, options[i % 3]);
    assert.equal(r.status, i % 3 === 2 ? 1 : 0);
    if (i === 999 || i === 9999) {
      globalThis.gc?.();
      rss.push(process.memoryUsage().rss);
    }
  }
  const growth = (rss[1] - rss[0]) / (1 << 20);
  assert.ok(growth < 16, `resident memory grew by ${growth.toFixed(1)} MiB from call 1,000 to call 10,000`);
});

test('a drawing beyond the wasm\'s memory: the program\'s message, status 1, and on', async () => {
  const glue = env('KESTRODE_SMALL_GLUE');
  const { default: createSmall } = await import(pathToFileURL(glue));
  const { makeLibrary } = await import(npm('library.mjs'));
  const small = makeLibrary(createSmall, pathToFileURL(glue.replace(/\.mjs$/, '.wasm')), pathToFileURL(glue));
  for (const args of [[], ['--format=svg'], ['--format=tikz']]) {
    const r = await small.convert(fixture('BIG.DRH'), { name: 'BIG.DRH', args });
    assert.equal(r.status, 1, args.join(' '));
    assert.ok(text(r.stderr).startsWith(OUT_OF_MEMORY), text(r.stderr));
    const next = await small.convert(fixture('EXAMPLE.DRH'), { name: 'EXAMPLE.DRH', args });
    assert.equal(next.status, 0, text(next.stderr));
  }
  // The package's own program has room for it.
  const r = await convert(fixture('BIG.DRH'), { name: 'BIG.DRH' });
  assert.equal(r.status, 0, text(r.stderr));
  assert.equal(r.files['BIG.pbm'].length, 32000045);
});

test('a trap inside the program fails its call only: the next call gets a new instance', async () => {
  const { default: createKestrode } = await import(npm('kestrode-wasm.mjs'));
  const { makeLibrary } = await import(npm('library.mjs'));
  let made = 0;
  // The first instance's main traps, as a fault in the program would.
  const create = async (settings) => {
    const M = await createKestrode(settings);
    if (made++ === 0) M._main = () => { throw new WebAssembly.RuntimeError('unreachable'); };
    return M;
  };
  const lib = makeLibrary(create, npm('kestrode-wasm.wasm'), npm('kestrode-wasm.mjs'));
  const broken = await lib.convert(fixture('EXAMPLE.DRH'), { name: 'EXAMPLE.DRH' });
  assert.equal(broken.status, 1);
  assert.match(text(broken.stderr), /stopped: unreachable/);
  const next = await lib.convert(fixture('EXAMPLE.DRH'), { name: 'EXAMPLE.DRH' });
  assert.equal(next.status, 0, text(next.stderr));
  assert.equal(made, 2);
});
