// Running the WebAssembly program from JavaScript, for the library and the
// command: making an instance, its environment, a run of its main.

const isNode = typeof process === 'object' && typeof process.versions?.node === 'string';

// The locale variables, unset before each run so that only the caller's count.
const LOCALE_VARS = ['LANG', 'LC_ALL', 'LC_CTYPE'];

export const encoder = new TextEncoder();

async function nodeShims(baseUrl) {
  const { createRequire } = await import('node:module');
  const { fileURLToPath } = await import('node:url');
  const path = await import('node:path');
  return {
    nodeRequire: createRequire(baseUrl),
    nodeDirname: path.dirname(fileURLToPath(baseUrl)),
  };
}

export async function readWasm(url) {
  if (isNode && url.protocol === 'file:') {
    const { readFile } = await import('node:fs/promises');
    return readFile(url);
  }
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`);
  return response.arrayBuffer();
}

// Makes an instance of the program from `createModule` (the generated
// factory). `wasmUrl` is its .wasm, null when the wasm is inside it.
// `extra` goes into the module's settings (isTerminal for the command).
export async function instantiate(createModule, wasmUrl, baseUrl, compiled, extra = {}) {
  const settings = {
    noInitialRun: true,
    print: () => {},
    printErr: () => {},
    isTerminal: () => false,
    ...extra,
  };
  if (isNode) Object.assign(settings, await nodeShims(baseUrl));
  if (wasmUrl) {
    // The generated loader would fetch() a path under Node 20; the module
    // is compiled here once, by the means the host has, and reused.
    const module = await compiled();
    settings.instantiateWasm = (imports, receive) => {
      WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module));
      return {};
    };
  }
  return createModule(settings);
}

// Writes `text` into the program's memory; the caller frees it.
function allocString(M, text) {
  const bytes = encoder.encode(text);
  const p = M._malloc(bytes.length + 1);
  M.HEAPU8.set(bytes, p);
  M.HEAPU8[p + bytes.length] = 0;
  return p;
}

// Sets the program's environment: `env` on top of nothing of the locale's.
export function setEnv(M, env) {
  const names = new Set([...LOCALE_VARS, ...Object.keys(env)]);
  for (const name of names) {
    const n = allocString(M, name);
    if (Object.hasOwn(env, name)) {
      const v = allocString(M, String(env[name]));
      M._setenv(n, v, 1);
      M._free(v);
    } else {
      M._unsetenv(n);
    }
    M._free(n);
  }
}

// Runs main with `args` (argv[0] first); returns its status. A trap or an
// escaped exception is thrown on.
export function runMain(M, args) {
  const ptrs = args.map((a) => allocString(M, a));
  const argv = M._malloc(4 * (ptrs.length + 1));
  const words = new Uint32Array(M.HEAPU8.buffer, argv, ptrs.length + 1);
  ptrs.forEach((p, i) => { words[i] = p; });
  words[ptrs.length] = 0;
  try {
    return M._main(ptrs.length, argv);
  } finally {
    // After a trap the memory is dropped with the instance anyway.
    try {
      M._free(argv);
      ptrs.forEach((p) => M._free(p));
    } catch { /* the instance is gone */ }
  }
}
