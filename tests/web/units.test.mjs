// The page's pure parts, as shipped in the site: the command line it shows,
// which files it takes, what it reads from a conversion, the zip's names.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pathToFileURL } from 'node:url';
import { join } from 'node:path';
import { SITE } from './harness.mjs';

const load = (name) => import(pathToFileURL(join(SITE, name)).href);
const { argsOf, displayArgsOf, commandLine } = await load('options.mjs');
const { isDrawingName, stemOf, summaryOf, messagesOf } = await load('drawings.mjs');

test('options become the arguments a user would type', () => {
  const cases = [
    [{}, []],
    [{ format: 'svg', color: true }, ['--format=svg', '--color']],
    [{ format: 'tikz', encoding: 'sjis', standalone: true, plainText: true },
      ['--format=tikz', '--plain-text', '--encoding=sjis', '--standalone']],
    [{ x: '250', y: '-40', z: '500' }, ['-x250', '-y-40', '-z500']],
    [{ x: '', y: 'abc', z: '1000' }, []],
    [{ a: true, c: true, f: true, m: true, t: true }, ['-a', '-c', '-f', '-m', '-t']],
    [{ format: 'pdf' }, []],
  ];
  for (const [options, args] of cases) assert.deepEqual(argsOf(options), args, JSON.stringify(options));
  // What the page shows is an SVG of the options that change a drawing.
  assert.deepEqual(displayArgsOf({ format: 'tpic', m: true, t: true, a: true, x: 5, plainText: true }),
    ['--format=svg', '-x5', '-a']);
});

test('the command line quotes names for the shell', () => {
  assert.equal(commandLine({ format: 'svg' }, '1994/FIG.DRH'), 'kestrode --format=svg FIG.DRH > FIG.svg');
  assert.equal(commandLine({ format: 'tikz', c: true }, "it's #1.drh"),
    "kestrode --format=tikz -c 'it'\\''s #1.drh' > 'it'\\''s #1.tex'");
  assert.equal(commandLine({}, ''), 'kestrode DRAWING.DRH > DRAWING.tex');
});

test('drawings are taken by their extension in any case', () => {
  for (const [name, taken] of [['A.DRH', true], ['b.drh', true], ['c.Drh', true], ['d.drh.txt', false],
    ['DRH', false], ['notes.txt', false], ['dir.drh/x', false]]) assert.equal(isDrawingName(name), taken, name);
  for (const [path, stem] of [['1994/FIG.DRH', 'FIG'], ['a.b.drh', 'a.b'], ['.DRH', 'drawing'], ['NAME', 'NAME']])
    assert.equal(stemOf(path), stem, path);
});

test('the summary and the messages are read from the outputs', () => {
  const svg = '<svg><title>A &amp; B</title>\n<desc>変換元ファイル : X.DRH\n見出し : A &amp; B\n' +
    '図形要素数 : 21\n図形領域 : (0,0) - (2000,2000) [milli-inch]\n拡大率 : 1000/1000\n' +
    'シフト量 : (0,0) [milli-inch]</desc>';
  const s = summaryOf(svg);
  assert.equal(s.title, 'A & B');
  assert.equal(s.count, 21);
  assert.equal(s.lines.length, 6);
  assert.deepEqual(summaryOf('<svg>'), { lines: [], title: '', count: null });
  const banner = '! 花子 Ver1 以外は処理できません\n\n 花子 Ver1 (.DRH 形式) => LaTeX + tpic 図形コンバータ\n' +
    ' Usage : kestrode [-option(s)] DRHfile\n';
  assert.deepEqual(messagesOf(banner), ['! 花子 Ver1 以外は処理できません']);
  assert.deepEqual(messagesOf('warning one\nwarning two\n'), ['warning one', 'warning two']);
  assert.deepEqual(messagesOf('! 花子 Ver1 以外は処理できません\n使い方は kestrode --help で表示します\n'),
    ['! 花子 Ver1 以外は処理できません']);
  assert.deepEqual(messagesOf(''), []);
});

test('the zip keeps folders and keeps names that meet apart', async () => {
  const { zipEntries } = await load('downloads.mjs');
  const ok = (files = []) => ({ ok: true, output: 'out', files: files.map((name) => ({ name, blob: name })) });
  const drawings = [
    { path: 'a/FIG.DRH', result: ok(['FIG.pbm']) },
    { path: 'a/fig.drh', result: ok() },
    { path: 'a/BAD.DRH', result: { ok: false } },
    { path: 'b/FIG.DRH', result: ok() },
    { path: 'TOP', result: ok() },
  ];
  assert.deepEqual(zipEntries(drawings, '.tex').map((e) => e.path),
    ['a/FIG.tex', 'a/FIG.pbm', 'a/fig-2.tex', 'b/FIG.tex', 'TOP.tex']);
});
