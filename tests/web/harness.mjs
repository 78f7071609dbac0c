// What the browser tests share: a static server on 127.0.0.1 that counts
// every request, headless Chromium from the system, pages that download
// into a folder, and the native binary to compare with.
import { createServer } from 'node:http';
import { readFile, mkdtemp, readdir, stat, rm } from 'node:fs/promises';
import { existsSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, extname, resolve, sep } from 'node:path';
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

// By default the build directories at the top of the source tree.
const top = fileURLToPath(new URL('../..', import.meta.url));
export const SITE = resolve(top, process.env.KESTRODE_SITE ?? 'build-wasm/site');
export const ONE_FILE = resolve(top, process.env.KESTRODE_ONE_FILE ?? 'build-wasm/kestrode.html');
export const NATIVE = resolve(top, process.env.KESTRODE_NATIVE ?? 'build/kestrode');
export const FIXTURES = resolve(top, process.env.KESTRODE_FIXTURES ?? 'build/tests/make_web_fixtures');

// Every folder the tests make goes when they end, whatever becomes of them.
const made = [];
process.on('exit', () => { for (const d of made) rmSync(d, { recursive: true, force: true }); });

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.css': 'text/css', '.mjs': 'text/javascript', '.js': 'text/javascript',
  '.wasm': 'application/wasm', '.svg': 'image/svg+xml', '.json': 'application/json',
};

// Serves `root`; `requests` lists every path asked for.
export async function serve(root) {
  const requests = [];
  const server = createServer(async (req, res) => {
    requests.push(req.url);
    const path = resolve(root, '.' + decodeURIComponent(new URL(req.url, 'http://x').pathname));
    const file = path.endsWith(sep) || path === resolve(root) ? join(path, 'index.html') : path;
    if (!file.startsWith(resolve(root) + sep)) {
      res.writeHead(403).end();
      return;
    }
    try {
      const body = await readFile(file);
      res.writeHead(200, { 'content-type': TYPES[extname(file)] ?? 'application/octet-stream' }).end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  const url = `http://127.0.0.1:${server.address().port}/`;
  return { url, requests, close: () => new Promise((ok) => server.close(ok)) };
}

export async function launch() {
  const args = ['--lang=ja'];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium', headless: true, args,
    defaultViewport: { width: 1280, height: 900 },
  });
}

// A page whose downloads land in a fresh folder, and which records every
// request it makes.
export async function open(browser, url) {
  const page = await browser.newPage();
  const requests = [];
  page.on('request', (r) => requests.push(r.url()));
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  const downloads = await tempDir('kestrode-dl-');
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, eventsEnabled: true });
  await page.goto(url, { waitUntil: 'load' });
  return { page, requests, errors, downloads, cdp };
}

export async function idle(page, timeout = 60_000) {
  await page.waitForFunction(() => document.body.dataset.state === 'idle', { timeout, polling: 50 });
}

// Waits for `name` to be downloaded completely and returns its bytes.
export async function downloaded(dir, name, timeout = 20_000) {
  const path = join(dir, name);
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    const names = await readdir(dir);
    if (names.includes(name) && !names.some((n) => n.endsWith('.crdownload'))) {
      const s = await stat(path);
      if (s.size > 0 || Date.now() > end - timeout / 2) {
        const bytes = await readFile(path);
        // Gone again, so that the next download of the name keeps it.
        await rm(path);
        return bytes;
      }
    }
    await new Promise((ok) => setTimeout(ok, 50));
  }
  throw new Error(`no download ${name} in ${dir}: ${(await readdir(dir)).join(', ')}`);
}

export async function tempDir(prefix) {
  const dir = await mkdtemp(join(tmpdir(), prefix));
  made.push(dir);
  return dir;
}

export async function remove(dir) {
  await rm(dir, { recursive: true, force: true });
}

// The drawings of the tests, made by the drawing builder.
export async function makeArchive() {
  const dir = await tempDir('kestrode-fx-');
  run(FIXTURES, ['archive', dir]);
  return dir;
}

export function run(program, args, options = {}) {
  const r = spawnSync(program, args, { maxBuffer: 1 << 30, ...options });
  if (r.error) throw r.error;
  return r;
}

// The native binary's output and side files for one drawing, run in a
// scratch folder as a user would in a terminal.
export async function nativeOutput(drawing, args) {
  const cwd = await tempDir('kestrode-native-');
  const name = drawing.slice(drawing.lastIndexOf('/') + 1);
  await import('node:fs/promises').then((fs) => fs.copyFile(drawing, join(cwd, name)));
  const r = run(NATIVE, [...args, name], { cwd, env: { ...process.env, LANG: 'C.UTF-8', LC_ALL: 'C.UTF-8' } });
  const files = {};
  for (const f of await readdir(cwd)) if (f !== name) files[f] = await readFile(join(cwd, f));
  await remove(cwd);
  return { status: r.status, stdout: r.stdout, stderr: r.stderr.toString('utf8'), files };
}

export function needed() {
  const missing = [SITE, ONE_FILE, NATIVE, FIXTURES].filter((p) => !existsSync(p));
  if (missing.length) throw new Error(`missing: ${missing.join(', ')}`);
}

// How many pixels of a screenshot are dark grey or black (ink, not the red
// of a failure), decoded by the browser itself.
export async function darkPixels(page, png) {
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = `data:image/png;base64,${b64}`;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    let n = 0;
    for (let i = 0; i < d.length; i += 4) if (Math.max(d[i], d[i + 1], d[i + 2]) < 110) n += 1;
    return n;
  }, Buffer.from(png).toString('base64'));
}

// The file names shown in the gallery, in order, and each cell's texts.
export async function cells(page) {
  return page.$$eval('.cell', (els) => els.map((li) => ({
    name: li.querySelector('.name').textContent,
    title: li.querySelector('.title').textContent,
    count: li.querySelector('.count').textContent,
    message: li.querySelector('.message').textContent,
    failed: li.classList.contains('failed'),
    hidden: li.hidden,
  })));
}

export async function setOptions(page, options) {
  await page.evaluate((o) => {
    const form = document.getElementById('options');
    for (const [k, v] of Object.entries(o)) {
      const els = form.elements[k];
      if (els instanceof RadioNodeList) for (const r of els) r.checked = r.value === v;
      else if (els.type === 'checkbox') els.checked = v;
      else els.value = v;
    }
    form.dispatchEvent(new Event('change', { bubbles: true }));
  }, options);
  await idle(page);
}

export async function closeViewer(page) {
  if (await page.$eval('#viewer', (d) => d.open)) await page.click('#v-close');
}

// Opens the viewer on the cell whose name ends in `name`.
export async function view(page, name) {
  await closeViewer(page);
  await page.$$eval('.cell', (els, n) => els.find((li) => li.querySelector('.name').textContent.endsWith(n))
    .querySelector('button').click(), name);
  await page.waitForFunction(() => document.getElementById('v-img').complete && document.getElementById('viewer').open,
    { polling: 50 });
}
