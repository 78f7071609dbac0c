// Runs one conversion three ways, each in a directory of its own holding
// the drawings it is given: the native binary, the npm package's command
// (both as processes) and the library (in memory). Each gives
// { status, stdout, stderr, files } with every file the run left beside the
// drawings, by its path relative to the directory.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

export const env = (name) => {
  const v = process.env[name];
  if (!v) throw new Error(`${name} is not set: run these tests through ctest in the WebAssembly build`);
  return v;
};

export const NATIVE = () => env('KESTRODE_NATIVE');
export const COMMAND = () => env('KESTRODE_COMMAND');
export const FIXTURES = () => env('KESTRODE_FIXTURES');
export const NPM_DIR = () => env('KESTRODE_NPM_DIR');

function listFiles(dir, skip, prefix = '', files = {}) {
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const rel = prefix + entry.name;
    if (entry.isDirectory()) listFiles(path.join(dir, entry.name), skip, `${rel}/`, files);
    else if (!skip.has(rel)) files[rel] = new Uint8Array(fs.readFileSync(path.join(dir, entry.name)));
  }
  return files;
}

// `drawings`: { name: bytes } written into the directory first.
export function runProcess(program, args, drawings, locale) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kestrode-wasm-'));
  try {
    for (const [name, bytes] of Object.entries(drawings)) {
      fs.mkdirSync(path.dirname(path.join(dir, name)), { recursive: true });
      fs.writeFileSync(path.join(dir, name), bytes);
    }
    const r = spawnSync(program, args, {
      cwd: dir,
      env: { PATH: process.env.PATH, ...locale },
      maxBuffer: 1 << 30,
    });
    if (r.error) throw r.error;
    return {
      status: r.status,
      stdout: new Uint8Array(r.stdout),
      stderr: new Uint8Array(r.stderr),
      files: listFiles(dir, new Set(Object.keys(drawings))),
    };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

export const same = (a, b) => a.length === b.length && Buffer.from(a).equals(Buffer.from(b));

// Where two results differ, in words, or null.
export function difference(a, b) {
  if (a.status !== b.status) return `status ${a.status} against ${b.status}`;
  for (const part of ['stdout', 'stderr']) {
    if (!same(a[part], b[part])) {
      const x = Buffer.from(a[part]);
      const y = Buffer.from(b[part]);
      let i = 0;
      while (i < x.length && i < y.length && x[i] === y[i]) ++i;
      return `${part} differs at byte ${i} (${x.length} against ${y.length} bytes): ` +
        `${JSON.stringify(x.subarray(i, i + 60).toString('latin1'))} against ` +
        `${JSON.stringify(y.subarray(i, i + 60).toString('latin1'))}`;
    }
  }
  const names = (r) => Object.keys(r.files).sort().join(' ');
  if (names(a) !== names(b)) return `files [${names(a)}] against [${names(b)}]`;
  for (const name of Object.keys(a.files)) {
    if (!same(a.files[name], b.files[name])) return `file ${name} differs`;
  }
  return null;
}
