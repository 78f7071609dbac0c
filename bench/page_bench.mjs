// The web page's speed, in headless Chromium through the tests' driver:
//   node bench/page_bench.mjs [--many N]
// from the top of a tree with build/ (native, with tests) and build-wasm/
// (the page). Prints a table; nothing is asserted.
import { join } from 'node:path';
import { rmSync, statSync } from 'node:fs';
import { performance } from 'node:perf_hooks';
import {
  FIXTURES, NATIVE, SITE, idle, launch, open, run, serve, tempDir,
} from '../tests/web/harness.mjs';

const many = Number(process.argv[process.argv.indexOf('--many') + 1]) || 1000;
const rows = [];

// The resident memory of the browser and all its processes, in MiB.
function browserMiB(pid) {
  const ps = run('ps', ['-eo', 'pid=,ppid=,rss=']).stdout.toString().trim().split('\n')
    .map((l) => l.trim().split(/\s+/).map(Number));
  const tree = new Set([pid]);
  for (let grown = true; grown;) {
    grown = false;
    for (const [p, pp] of ps) if (tree.has(pp) && !tree.has(p)) { tree.add(p); grown = true; }
  }
  return ps.filter(([p]) => tree.has(p)).reduce((sum, [, , rss]) => sum + rss, 0) / 1024;
}
const row = (what, value, note = '') => { rows.push([what, value, note]); console.error(what, value, note); };

const server = await serve(SITE);
const browser = await launch();
const work = await tempDir('kestrode-page-bench-');

// Runs `args` on `file` with the native binary, best of three, in ms.
function nativeMs(args, file) {
  let best = Infinity;
  for (let i = 0; i < 3; i += 1) {
    const t = performance.now();
    run(NATIVE, [...args, file], { stdio: ['ignore', 'ignore', 'ignore'] });
    best = Math.min(best, performance.now() - t);
  }
  return best;
}

// Time from a click on the example button to its thumbnail drawn, in ms.
async function example(page) {
  return page.evaluate(async () => {
    const before = document.querySelectorAll('.cell').length;
    const t = performance.now();
    document.getElementById('example').click();
    for (;;) {
      const cells = document.querySelectorAll('.cell');
      const img = cells.length > before ? cells[cells.length - 1].querySelector('img') : null;
      if (img && img.complete && img.naturalWidth > 0) return performance.now() - t;
      await new Promise((ok) => setTimeout(ok, 1));
    }
  });
}

async function waitIdle(page, timeout) {
  await page.waitForFunction(() => document.body.dataset.state === 'idle' && document.querySelector('.cell'),
    { timeout, polling: 20 });
}

try {
  {
    const { page } = await open(browser, server.url);
    const paint = await page.evaluate(() => performance.getEntriesByName('first-contentful-paint')[0]?.startTime);
    row('first screen drawn (first contentful paint), local server', `${paint.toFixed(0)} ms`, 'limit 1000 ms');
    // A user takes a moment before the first drop; the page starts its
    // worker meanwhile.
    await new Promise((ok) => setTimeout(ok, 1000));
    row('example: drop to thumbnail, first, 1 s after the page opened', `${(await example(page)).toFixed(0)} ms`, 'limit 100 ms');
    const warm = [];
    for (let i = 0; i < 5; i += 1) warm.push(await example(page));
    row('example: drop to thumbnail, again (best of 5)', `${Math.min(...warm).toFixed(0)} ms`, 'limit 100 ms');
    await page.close();
  }
  {
    const poly = join(work, 'POLY.DRH');
    run(FIXTURES, ['poly', poly]);
    const size = (statSync(poly).size / 1e6).toFixed(1);
    const native = nativeMs(['--format=svg'], poly);
    const { page } = await open(browser, server.url);
    await page.evaluate(() => document.getElementById('example').click());
    await waitIdle(page, 60_000);
    const times = [];
    for (let i = 0; i < 3; i += 1) {
      await page.evaluate(() => document.getElementById('clear').click());
      await (await page.$('#files')).uploadFile(poly);
      await waitIdle(page, 600_000);
      times.push(Number(await page.$eval('.cell', (c) => c.dataset.ms)));
    }
    const best = Math.min(...times);
    row(`${size} MB polyline drawing to SVG: page (worker, best of 3)`, `${best.toFixed(0)} ms`);
    row(`${size} MB polyline drawing to SVG: native binary (best of 3)`, `${native.toFixed(0)} ms`);
    row('  ratio page / native', (best / native).toFixed(2), 'limit 6');
    await page.close();
  }
  for (const n of [...new Set([1000, many])]) {
    const dir = join(work, `many${n}`);
    run(FIXTURES, ['many', dir, String(n)]);
    const { page } = await open(browser, server.url);
    const t = performance.now();
    await (await page.$('#folder')).uploadFile(dir);
    await waitIdle(page, 3_600_000);
    // Shown: the thumbnails in the first screen drawn.
    await page.waitForFunction(() => [...document.querySelectorAll('.cell img')].slice(0, 8).every((i) => i.complete),
      { polling: 20 });
    const ms = performance.now() - t;
    const metrics = await page.metrics();
    row(`${n} small drawings: folder given to gallery shown`, `${(ms / 1000).toFixed(1)} s`, n === 1000 ? 'limit 10 s' : '');
    row(`${n} small drawings: page's JS heap after`, `${(metrics.JSHeapUsedSize / 1048576).toFixed(0)} MiB`);
    row(`${n} small drawings: Chromium's resident memory, all processes`, `${browserMiB(browser.process().pid).toFixed(0)} MiB`);
    await page.close();
    rmSync(dir, { recursive: true, force: true });
  }
} finally {
  await browser.close();
  await server.close();
  rmSync(work, { recursive: true, force: true });
}

console.log('| Measure | Value | Note |\n|---|--:|---|');
for (const [a, b, c] of rows) console.log(`| ${a} | ${b} | ${c} |`);
