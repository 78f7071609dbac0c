// Times the WebAssembly build against the native binary: the npm package's
// command against build/kestrode on the benchmark drawings (whole runs,
// Node's start-up and the wasm's compilation included), the library's calls
// on the bundled example once loaded, and the sizes of what a page loads.
// The result is Markdown on standard output.
//
//   node bench/wasm_bench.mjs --native PATH --command PATH --npm DIR --drawings DIR [--repeat N]
//
// DIR of --drawings holds EXAMPLE.DRH and bench/ with the benchmark drawings
// (wasm/tests/fixtures.sh writes it). `cmake --build build-wasm --target
// wasm_bench` runs it all. Each time is the best of N runs (default 5).
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import zlib from 'node:zlib';

const opts = { repeat: 5 };
for (let i = 2; i < process.argv.length; i += 2) opts[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
for (const need of ['native', 'command', 'npm', 'drawings']) {
  if (!opts[need]) {
    console.error('usage: node bench/wasm_bench.mjs --native PATH --command PATH --npm DIR --drawings DIR [--repeat N]');
    process.exit(2);
  }
}
const repeat = Math.max(1, Number(opts.repeat));

// The best wall time of `repeat` runs of `argv` in `dir`, output to a file.
function best(argv, dir) {
  let t = Infinity;
  for (let r = 0; r < repeat; ++r) {
    const out = fs.openSync(path.join(dir, 'out'), 'w');
    const start = process.hrtime.bigint();
    const run = spawnSync(argv[0], argv.slice(1), { cwd: dir, stdio: ['ignore', out, 'ignore'] });
    const seconds = Number(process.hrtime.bigint() - start) / 1e9;
    fs.closeSync(out);
    if (run.status !== 0) throw new Error(`${argv.join(' ')}: status ${run.status}`);
    t = Math.min(t, seconds);
    for (const f of fs.readdirSync(dir)) if (/\.(pbm|png|eps)$/.test(f)) fs.rmSync(path.join(dir, f));
  }
  return t;
}

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kestrode-wasm-bench-'));
const drawings = [['polylines', 'POLY.DRH'], ['groups', 'GROUPS.DRH'], ['texts', 'TEXTS.DRH'], ['images', 'IMAGES.DRH']];
const optionSets = [[], ['-m', '-c'], ['--format=tikz'], ['--format=svg']];
const native = path.resolve(opts.native);
const command = path.resolve(opts.command);

// Node's own start-up, which every run of the command pays before its
// first line: the last column leaves it out.
const start = best(['node', '-e', '0'], dir);
console.log('| Drawing | Options | native | npm command | Ratio | Ratio beyond Node\'s start-up |');
console.log('|---|---|--:|--:|--:|--:|');
const ratios = [];
for (const [label, file] of drawings) {
  fs.copyFileSync(path.join(opts.drawings, 'bench', file), path.join(dir, file));
  for (const o of optionSets) {
    const n = best([native, ...o, file], dir);
    const w = best([command, ...o, file], dir);
    ratios.push(w / n);
    console.log(`| ${label} | ${o.join(' ') || 'none'} | ${n.toFixed(3)} s | ${w.toFixed(3)} s | ${(w / n).toFixed(2)} | ` +
      `${((w - start) / n).toFixed(2)} |`);
  }
  fs.rmSync(path.join(dir, file));
}
console.log(`\nRatios from ${Math.min(...ratios).toFixed(2)} to ${Math.max(...ratios).toFixed(2)}; ` +
  `\`node -e 0\` alone takes ${start.toFixed(3)} s.`);

// The library, once loaded: the mean of many calls on the example.
const { convert } = await import(pathToFileURL(path.resolve(opts.npm, 'kestrode.mjs')));
const example = new Uint8Array(fs.readFileSync(path.join(opts.drawings, 'EXAMPLE.DRH')));
let t0 = performance.now();
await convert(example, { name: 'EXAMPLE.DRH' });
const first = performance.now() - t0;
console.log('\n| Library call on the example | Time |');
console.log('|---|--:|');
console.log(`| first call (loading and compiling the wasm) | ${first.toFixed(1)} ms |`);
for (const args of [[], ['--format=tikz'], ['--format=svg', '--color']]) {
  const calls = 200 * repeat;
  t0 = performance.now();
  for (let i = 0; i < calls; ++i) await convert(example, { name: 'EXAMPLE.DRH', args });
  console.log(`| ${args.join(' ') || 'tpic'}, mean of ${calls} calls | ${((performance.now() - t0) / calls).toFixed(2)} ms |`);
}

const size = (f) => fs.statSync(path.join(opts.npm, f)).size;
const gz = (f) => zlib.gzipSync(fs.readFileSync(path.join(opts.npm, f)), { level: 9 }).length;
console.log('\n| File | Size | gzip -9 |');
console.log('|---|--:|--:|');
for (const f of ['kestrode-wasm.wasm', 'kestrode-wasm.mjs', 'kestrode-wasm-single.mjs', 'kestrode-node.wasm']) {
  console.log(`| ${f} | ${(size(f) / 1024).toFixed(0)} KiB | ${(gz(f) / 1024).toFixed(0)} KiB |`);
}
fs.rmSync(dir, { recursive: true, force: true });
