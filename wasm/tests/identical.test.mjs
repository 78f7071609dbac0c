// The WebAssembly build gives what the native binary gives, byte for byte:
// standard output, standard error, exit status and every file written, for
// the npm package's command and for the library, over a table of drawings
// (the example, the benchmark drawings, texts in every disputed code,
// broken drawings, the fuzzer's seeds) and of option sets.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

import { COMMAND, FIXTURES, NATIVE, NPM_DIR, difference, runProcess } from './runs.mjs';

const { convert } = await import(pathToFileURL(path.join(NPM_DIR(), 'kestrode.mjs')));
const fixture = (name) => new Uint8Array(fs.readFileSync(path.join(FIXTURES(), name)));

const UTF8 = { LANG: 'C.UTF-8' };
const C = { LANG: 'C' };
const SJIS = { LANG: 'ja_JP.SJIS' };

// Whether the program takes the messages' charset from the locale's name
// (Shift-JIS for a Shift-JIS name, UTF-8 otherwise, installed or not), as
// the WebAssembly build can: its C library knows no locale but by name. A
// program that asks an installed locale sees none for ja_JP.SJIS and
// takes the C locale, where the WebAssembly build's C library says UTF-8.
const byName = (() => {
  const r = runProcess(NATIVE(), ['NONE.DRH'], {}, {});
  return Buffer.from(r.stderr).includes(Buffer.from('オープン'));
})();
const LOCALES = byName ? [UTF8, C, SJIS, {}] : [UTF8, C];

// One drawing `name` with `args` (the drawing's name last), natively and
// through `ways`; the first difference fails.
async function compare({ name, bytes, args, locale = UTF8, ways = ['command', 'library'], extra = {} }) {
  const drawings = bytes ? { [name]: bytes, ...extra } : { ...extra };
  const argv = [...args, name];
  const native = runProcess(NATIVE(), argv, drawings, locale);
  const label = `${argv.join(' ')} (${JSON.stringify(locale)})`;
  if (ways.includes('command')) {
    const d = difference(native, runProcess(COMMAND(), argv, drawings, locale));
    assert.equal(d, null, `command: ${label}: ${d}`);
  }
  if (ways.includes('library')) {
    const r = await convert(bytes ?? new Uint8Array(0), { name, args, env: locale });
    // A drawing that is not there: the library always has one, so only
    // the runs that have it too are compared.
    if (bytes) {
      const d = difference(native, r);
      assert.equal(d, null, `library: ${label}: ${d}`);
    }
  }
  return native;
}

const EXAMPLE_OPTIONS = [
  [], ['-m', '-c'], ['-t'], ['-i'], ['-a', '-f'], ['-x250', '-y-100', '-z1500'], ['-Z-12', '-X70000'],
  ['--format=tikz'], ['--format=tikz', '--encoding=sjis', '--color', '--standalone', '-c'],
  ['--format=tikz', '--plain-text', '-m'], ['--format=svg'], ['--format=svg', '--color', '-c', '-z500'],
  ['-h'], ['--help'], ['--version'], ['--bogus'], ['--format=pdf'], ['-q'],
  ['--format=svg', '--output-dir=out'], ['--format=tikz', '--output-dir=out/sub', '--jobs=4'],
  ['--output-dir=out', '-m'],
];

test('the example in every option set, in every kind of locale', async (t) => {
  if (!byName) t.diagnostic('locales by name not in this program: ja_JP.SJIS and no locale left out');
  const bytes = fixture('EXAMPLE.DRH');
  for (const args of EXAMPLE_OPTIONS) {
    for (const locale of LOCALES) await compare({ name: 'EXAMPLE.DRH', bytes, args, locale });
  }
});

test('texts in the NEC, IBM, user-defined and disputed codes', async () => {
  const bytes = fixture('CODES.DRH');
  for (const args of [[], ['-c'], ['--format=tikz'], ['--format=tikz', '--encoding=sjis'],
    ['--format=tikz', '--plain-text'], ['--format=svg'], ['--format=svg', '--color', '-c']]) {
    await compare({ name: 'CODES.DRH', bytes, args });
  }
  // A message that carries the drawing's title in the UTF-8 locale.
  await compare({ name: 'CODES.DRH', bytes, args: ['-i'] });
});

test('names: missing, lower-case, without a dot, more than one', async () => {
  const bytes = fixture('EXAMPLE.DRH');
  for (const locale of LOCALES) await compare({ name: 'NONE.DRH', args: [], locale, ways: ['command'] });
  await compare({ name: 'NONE', args: ['--format=svg'], locale: C, ways: ['command'] });
  await compare({ name: 'fig', args: [], extra: { 'fig.drh': bytes }, ways: ['command'] });
  await compare({ name: 'B.DRH', bytes, args: ['--format=svg', '--output-dir=out', '--jobs=1', 'A.DRH'],
    extra: { 'A.DRH': bytes }, ways: ['command'] });
  await compare({ name: '\u56f3.DRH', bytes, args: ['--format=tikz'] });
  // Folders as input, with damaged drawings and a second run into the
  // same directory (refused, then forced).
  const tree = {
    'arc/1994/FIG.DRH': bytes, 'arc/1994/CUT.DRH': fixture('CUT164.DRH'), 'arc/1995/codes.drh': fixture('CODES.DRH'),
    'arc/x.txt': new Uint8Array(3), 'arc/empty/README': new Uint8Array(0), 'out/index.html': new Uint8Array(1),
  };
  for (const args of [['--format=svg'], ['--format=svg', '--strict'], ['--format=svg', '--force'],
    ['--format=tikz', '--no-gallery', '--force'], ['--force', '-c']]) {
    const argv = [...args, '--output-dir=out', '--jobs=1', 'arc'];
    const d = difference(runProcess(NATIVE(), argv, tree, UTF8), runProcess(COMMAND(), argv, tree, UTF8));
    assert.equal(d, null, `command: ${argv.join(' ')}: ${d}`);
  }
  // No drawing named at all.
  for (const argv of [[], ['-c'], ['--'], ['--format=svg', '--output-dir=out']]) {
    const d = difference(runProcess(NATIVE(), argv, {}, UTF8), runProcess(COMMAND(), argv, {}, UTF8));
    assert.equal(d, null, `command: ${argv.join(' ')}: ${d}`);
  }
});

test('broken drawings: cut short, bytes changed, each rule for damage', async () => {
  const names = fs.readdirSync(FIXTURES()).filter((n) => /^(CUT|SET|FULL|RULE)/.test(n)).sort();
  assert.ok(names.length > 20);
  for (const name of names) {
    const bytes = fixture(name);
    for (const args of [[], ['--format=tikz'], ['--format=svg', '-c']]) await compare({ name, bytes, args });
  }
  // A batch of them, one failing after another.
  const extra = Object.fromEntries(names.slice(0, 12).map((n) => [n, fixture(n)]));
  await compare({ name: names[12], bytes: fixture(names[12]), args: ['--format=svg', '--output-dir=out', '--jobs=1', ...names.slice(0, 12)],
    extra, ways: ['command'] });
});

test('the benchmark drawings in each format', async () => {
  for (const name of ['POLY.DRH', 'GROUPS.DRH', 'TEXTS.DRH', 'IMAGES.DRH']) {
    const bytes = fixture(`bench/${name}`);
    for (const args of [[], ['--format=tikz'], ['--format=svg']]) await compare({ name, bytes, args });
  }
});

// The fuzzer's seeds carry their options in a 9-byte prefix, read here as
// the fuzz target reads it (tests/fuzz/fuzz_conversion.cpp), with names
// relative to the run's directory.
const SEED_NAMES = ['T.DRH', 'FIG', 'LONGNAME.DRH', 'ABCDEFGHIJ.DRH', 'A.B.DRH', 'T.pbm', 'dir\\X.DRH', 'x',
  '\u540d\u524d.DRH', '.DRH'];

function seedRun(seed) {
  const word = (at) => (seed[at] | (seed[at + 1] << 8)) << 16 >> 16;
  const flags = seed[0];
  const output = seed[8];
  const nameIndex = seed[1] & 0x0F;
  const name = nameIndex < SEED_NAMES.length ? SEED_NAMES[nameIndex] : 'NONE.DRH';
  const args = [];
  ['-m', '-a', '-c', '-f', '-i', '-t'].forEach((f, bit) => { if (flags & (1 << bit)) args.push(f); });
  if (flags & 0x40) args.push(`-x${word(2)}`, `-y${word(4)}`);
  if (flags & 0x80) args.push(`-z${word(6)}`);
  if (seed[1] & 0x20) args.push(['-h', '-q', '-', '-Z-12'][seed[1] >> 6]);
  const formats = ['--format=tpic', '--format=tikz', '--format=svg', '--format=svg'];
  const batch = (output & 3) === 3;
  // One job: the native binary's messages would come in the order its
  // workers finish, the WebAssembly build's (one job) in the drawings'.
  if (batch) args.push(formats[output >> 6], '--output-dir=out', '--jobs=1');
  else args.push(formats[output & 3]);
  if (output & 0x04) args.push('--color');
  if (output & 0x08) args.push('--plain-text');
  if (output & 0x10) args.push('--encoding=sjis');
  if (output & 0x20) args.push('--standalone');
  if (batch) args.push('GOOD.DRH');
  // The file as the run names it: "x" is opened as x.DRH.
  const file = name.includes('.') ? name : `${name}.DRH`;
  return { name, file, args, batch, drawing: seed.subarray(9) };
}

test('the fuzzer\'s seeds', async () => {
  const dir = path.join(FIXTURES(), 'seeds');
  const seeds = fs.readdirSync(dir).sort();
  assert.ok(seeds.length > 100);
  let k = 0;
  for (const s of seeds) {
    const { name, file, args, batch, drawing } = seedRun(new Uint8Array(fs.readFileSync(path.join(dir, s))));
    const present = name !== 'NONE.DRH';
    const drawings = present ? { [file]: drawing } : {};
    // Processes cost a Node start each: the command takes every eighth
    // seed and each batch, the library all the others.
    const ways = batch ? ['command'] : k++ % 8 === 0 ? ['command', 'library'] : ['library'];
    if (!present || file !== name) {
      if (ways.includes('command')) await compare({ name, args, extra: drawings, ways: ['command'] });
      continue;
    }
    await compare({ name, bytes: drawing, args, ways, extra: batch ? { 'GOOD.DRH': fixture('FULL.DRH') } : {} });
  }
});
