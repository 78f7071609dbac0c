// The library in a real browser: headless Chromium loads a page from a
// local server that converts drawings with both programs (the .wasm beside
// the glue, and the one-file glue); what it gets must be what Node gets.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

import { FIXTURES, NPM_DIR } from './runs.mjs';

const chromium = ['chromium', 'chromium-browser', 'google-chrome'].find((c) =>
  process.env.PATH.split(':').some((d) => fs.existsSync(path.join(d, c))));

const CASES = [
  { drawing: 'EXAMPLE.DRH', args: [] },
  { drawing: 'EXAMPLE.DRH', args: ['--format=svg', '--color'] },
  { drawing: 'CODES.DRH', args: ['--format=tikz'] },
  { drawing: 'CUT96.DRH', args: ['--format=svg'] },
];

// What a result is, in a few words: its status and the digests of its parts.
function summary(r) {
  const digest = (b) => createHash('sha256').update(b).digest('hex');
  const files = Object.keys(r.files).sort().map((n) => `${n}=${digest(r.files[n])}`);
  return [r.status, digest(r.stdout), digest(r.stderr), ...files].join(' ');
}

// The page posts what it got to /result.
const PAGE = `<!doctype html><meta charset="utf-8"><title>kestrode</title>
<script type="module">
const cases = ${JSON.stringify(CASES)};
async function digest(b) {
  const h = new Uint8Array(await crypto.subtle.digest('SHA-256', b));
  return [...h].map((x) => x.toString(16).padStart(2, '0')).join('');
}
async function summary(r) {
  const files = [];
  for (const n of Object.keys(r.files).sort()) files.push(n + '=' + await digest(r.files[n]));
  return [r.status, await digest(r.stdout), await digest(r.stderr), ...files].join(' ');
}
const lines = [];
try {
  for (const lib of ['./npm/kestrode.mjs', './npm/kestrode-single.mjs']) {
    const { convert } = await import(lib);
    for (const c of cases) {
      const bytes = new Uint8Array(await (await fetch('./fixtures/' + c.drawing)).arrayBuffer());
      lines.push(await summary(await convert(bytes, { name: c.drawing, args: c.args })));
    }
  }
  await fetch('/result', { method: 'POST', body: 'done\\n' + lines.join('\\n') });
} catch (e) {
  await fetch('/result', { method: 'POST', body: 'failed ' + e + ' ' + e.stack });
}
</script>`;

const TYPES = { '.mjs': 'text/javascript', '.wasm': 'application/wasm', '.html': 'text/html' };

test('Chromium converts as Node does, with either program', { skip: !chromium && 'no Chromium' }, async () => {
  const { convert } = await import(pathToFileURL(path.join(NPM_DIR(), 'kestrode.mjs')));
  const expected = [];
  for (const c of CASES) {
    const bytes = new Uint8Array(fs.readFileSync(path.join(FIXTURES(), c.drawing)));
    expected.push(summary(await convert(bytes, { name: c.drawing, args: c.args })));
  }
  let report;
  const posted = new Promise((resolve) => { report = resolve; });
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://localhost');
    if (url.pathname === '/result') {
      let body = '';
      req.on('data', (c) => { body += c; });
      req.on('end', () => { res.writeHead(204).end(); report(body); });
      return;
    }
    let file = null;
    if (url.pathname.startsWith('/npm/')) file = path.join(NPM_DIR(), path.basename(url.pathname));
    else if (url.pathname.startsWith('/fixtures/')) file = path.join(FIXTURES(), path.basename(url.pathname));
    if (url.pathname === '/') {
      res.writeHead(200, { 'content-type': 'text/html' }).end(PAGE);
    } else if (file && fs.existsSync(file)) {
      res.writeHead(200, { 'content-type': TYPES[path.extname(file)] ?? 'application/octet-stream' })
        .end(fs.readFileSync(file));
    } else {
      res.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kestrode-chromium-'));
  const browser = spawn(chromium, ['--headless', '--no-sandbox', '--disable-gpu', `--user-data-dir=${profile}`,
    `http://127.0.0.1:${server.address().port}/`], { stdio: 'ignore', detached: true });
  let timer;
  try {
    const out = await Promise.race([posted, new Promise((resolve) => {
      timer = setTimeout(() => resolve('no answer from the page in 120 s'), 120000);
    })]);
    const lines = out.split('\n');
    assert.equal(lines[0], 'done', out);
    assert.deepEqual(lines.slice(1), [...expected, ...expected]);
  } finally {
    clearTimeout(timer);
    // Chromium and its helpers, its own process group.
    const exited = new Promise((resolve) => { if (browser.exitCode !== null) resolve(); else browser.on('exit', resolve); });
    try { process.kill(-browser.pid, 'SIGKILL'); } catch { /* gone already */ }
    await exited;
    server.close();
    fs.rmSync(profile, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
  }
});
