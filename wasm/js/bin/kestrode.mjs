#!/usr/bin/env node
// The kestrode command, the WebAssembly build of the native one: the same
// arguments, outputs and statuses, on the real file system through Node.
import { readdirSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import tty from 'node:tty';

// The wasm compiles in the background while the JavaScript loads.
const wasmUrl = new URL('../kestrode-node.wasm', import.meta.url);
const compiling = readFile(wasmUrl).then((bytes) => WebAssembly.compile(bytes));
compiling.catch(() => {});  // reported below, where it is awaited

let status;
try {
  const [{ default: createKestrode }, { instantiate, runMain, setEnv }, { expandWildcards }] = await Promise.all([
    import('../kestrode-node.mjs'), import('../program.mjs'), import('../wildcards.mjs')]);
  const M = await instantiate(createKestrode, wasmUrl, new URL('../kestrode-node.mjs', import.meta.url),
    () => compiling, {
      // Every stream looks like a terminal from inside: ask the host's.
      isTerminal: (fd) => tty.isatty(fd),
    });
  // Messages follow the host's locale, as the native program's do.
  const env = {};
  for (const name of ['LANG', 'LC_ALL', 'LC_CTYPE']) {
    if (process.env[name] !== undefined) env[name] = process.env[name];
  }
  setEnv(M, env);
  let args = process.argv.slice(2);
  if (process.platform === 'win32') args = expandWildcards(args, (dir) => readdirSync(dir));
  status = runMain(M, [path.basename(process.argv[1] ?? 'kestrode'), ...args]);
} catch (e) {
  process.stderr.write(`kestrode: ${e?.message ?? e}\n`);
  status = 1;
}
process.exitCode = status;
