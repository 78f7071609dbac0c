// The npm package's command beyond what the comparison with the native
// binary shows: the progress line only on a terminal, the package's files.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

import { COMMAND, FIXTURES, NATIVE, NPM_DIR } from './runs.mjs';

const hasScript = spawnSync('script', ['--version']).status === 0;

test('the batch\'s progress line shows on a terminal and not in a file', { skip: !hasScript && 'no script(1)' }, () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kestrode-tty-'));
  try {
    for (const n of ['A', 'B', 'C']) fs.copyFileSync(path.join(FIXTURES(), 'EXAMPLE.DRH'), path.join(dir, `${n}.DRH`));
    const run = `${COMMAND()} --format=svg --output-dir=out A.DRH B.DRH C.DRH`;
    // script(1) gives the command a terminal for all three streams.
    const tty = spawnSync('script', ['-qec', run, '/dev/null'], { cwd: dir, env: { PATH: process.env.PATH, LANG: 'C.UTF-8' } });
    assert.equal(tty.status, 0, tty.stderr.toString());
    assert.match(tty.stdout.toString(), /done 3\/3|done 0\/3/);
    const file = spawnSync(COMMAND(), ['--format=svg', '--output-dir=out2', 'A.DRH', 'B.DRH', 'C.DRH'],
      { cwd: dir, env: { PATH: process.env.PATH, LANG: 'C.UTF-8' } });
    assert.equal(file.status, 0);
    assert.doesNotMatch(file.stderr.toString(), /done/);
    assert.ok(fs.existsSync(path.join(dir, 'out2', 'index.html')));
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('the package holds its README, declarations and both programs', () => {
  const pkg = JSON.parse(fs.readFileSync(path.join(NPM_DIR(), 'package.json'), 'utf8'));
  const installed = path.join(path.dirname(path.dirname(COMMAND())), 'lib', 'node_modules', 'kestrode');
  for (const f of pkg.files) assert.ok(fs.existsSync(path.join(installed, f)), f);
  assert.match(fs.readFileSync(path.join(installed, 'README.md'), 'utf8'), /convertArchive/);
});

test('wildcards as the command expands them on Windows', async () => {
  const { expandWildcards } = await import(pathToFileURL(path.join(NPM_DIR(), 'wildcards.mjs')));
  const dir = { '.': ['B.DRH', 'a.drh', 'C.TXT', '.H.DRH'], 'old\\': ['X1.DRH', 'X22.DRH'] };
  const readdir = (d) => {
    if (!dir[d]) throw new Error('ENOENT');
    return dir[d];
  };
  for (const [args, want] of [
    [['*.DRH'], ['a.drh', 'B.DRH']],
    [['--format=svg', '--output-dir=o*', 'old\\X?.DRH'], ['--format=svg', '--output-dir=o*', 'old\\X1.DRH']],
    [['-x*', '--', '-*.DRH', '*.txt'], ['-x*', '--', '-*.DRH', 'C.TXT']],
    [['none*', 'gone\\*.DRH', 'FIG.DRH'], ['none*', 'gone\\*.DRH', 'FIG.DRH']],
  ]) assert.deepEqual(expandWildcards(args, readdir), want, args.join(' '));
});

// Reads a little of the run's standard output, then closes it.
function closedEarly(program, dir) {
  return new Promise((resolve, reject) => {
    const child = spawn(program, ['POLY.DRH'], { cwd: dir, env: { PATH: process.env.PATH, LANG: 'C.UTF-8' } });
    let stderr = '';
    child.stderr.on('data', (c) => { stderr += c; });
    child.stdout.once('data', () => child.stdout.destroy());
    child.on('error', reject);
    child.on('close', (status) => resolve({ status, stderr }));
  });
}

test('a reader that goes away: the same status and message as the native binary', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kestrode-pipe-'));
  try {
    fs.copyFileSync(path.join(FIXTURES(), 'bench', 'POLY.DRH'), path.join(dir, 'POLY.DRH'));
    const native = await closedEarly(NATIVE(), dir);
    const wasm = await closedEarly(COMMAND(), dir);
    assert.equal(native.status, 1);
    assert.deepEqual(wasm, native);
  } finally {
    fs.rmSync(path.join(dir), { recursive: true, force: true });
  }
});
