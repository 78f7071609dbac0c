#!/usr/bin/env node
// The kestrode command, the WebAssembly build of the native one: the same
// arguments, outputs and statuses, on the real file system through Node.
import createKestrode from '../kestrode-node.mjs';
import { instantiate, runMain, setEnv } from '../library.mjs';

const wasmUrl = new URL('../kestrode-node.wasm', import.meta.url);
let module = null;
const compiled = () => {
  module ??= import('node:fs/promises')
    .then(({ readFile }) => readFile(wasmUrl))
    .then((bytes) => WebAssembly.compile(bytes));
  return module;
};
const tty = await import('node:tty');
const path = await import('node:path');

let status;
try {
  const M = await instantiate(createKestrode, wasmUrl, new URL('../kestrode-node.mjs', import.meta.url), compiled, {
    // Every stream looks like a terminal from inside: ask the host's.
    isTerminal: (fd) => tty.isatty(fd),
  });
  // Messages follow the host's locale, as the native program's do.
  const env = {};
  for (const name of ['LANG', 'LC_ALL', 'LC_CTYPE']) {
    if (process.env[name] !== undefined) env[name] = process.env[name];
  }
  setEnv(M, env);
  const program = path.basename(process.argv[1] ?? 'kestrode');
  status = runMain(M, [program, ...process.argv.slice(2)]);
} catch (e) {
  process.stderr.write(`kestrode: ${e?.message ?? e}\n`);
  status = 1;
}
process.exitCode = status;
