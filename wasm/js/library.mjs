// The library over the WebAssembly program: each conversion is one run of
// the program's main, as on a command line, inside the program's own
// in-memory file system. One instance serves call after call; it is made
// anew only after a run that broke it (a trap) or left its memory large,
// so that memory stays flat and no failure lasts past its call.
import { encoder, instantiate, readWasm, runMain, setEnv } from './program.mjs';

// An instance whose memory grew beyond this is dropped after its run.
const KEEP_MEMORY_BYTES = 64 << 20;
const DEFAULT_ENV = { LANG: 'C.UTF-8' };

// A file name for the in-memory file system: its path parts without any
// empty, "." or ".." part (so that it stays in the working directory).
function safeName(name) {
  const parts = String(name).split('/').filter((p) => p !== '' && p !== '.' && p !== '..');
  return parts.length > 0 ? parts.join('/') : 'DRAWING.DRH';
}

function removeTree(FS, dir) {
  for (const entry of FS.readdir(dir)) {
    if (entry === '.' || entry === '..') continue;
    const p = `${dir}/${entry}`;
    if (FS.isDir(FS.lstat(p).mode)) {
      removeTree(FS, p);
      FS.rmdir(p);
    } else {
      FS.unlink(p);
    }
  }
}

function collectFiles(FS, dir, prefix, skip, files) {
  for (const entry of FS.readdir(dir)) {
    if (entry === '.' || entry === '..') continue;
    const p = `${dir}/${entry}`;
    const rel = prefix + entry;
    const mode = FS.lstat(p).mode;
    if (FS.isDir(mode)) collectFiles(FS, p, `${rel}/`, skip, files);
    else if (FS.isFile(mode) && rel !== skip) files[rel] = FS.readFile(p);
  }
}

// Every path of the file system but the devices, /proc, and the run's own
// directories: what a run adds elsewhere (an --output-dir=/tmp/out) is
// returned and removed too, so that nothing of one run is left to the next.
function otherPaths(FS, dir = '', out = new Set()) {
  for (const entry of FS.readdir(dir || '/')) {
    if (entry === '.' || entry === '..') continue;
    const p = `${dir}/${entry}`;
    if (['/dev', '/proc', '/io', '/work'].includes(p)) continue;
    out.add(p);
    if (FS.isDir(FS.lstat(p).mode)) otherPaths(FS, p, out);
  }
  return out;
}

function added(M) {
  return [...otherPaths(M.FS)].filter((p) => !M.paths.has(p));
}

// Standard output and error go to two devices of the module's file system
// that keep what each write hands them, a chunk a write: collected byte by
// byte through the module's own streams, or grown as an in-memory file, a
// large output would take minutes or seconds.
function makeSinks(M) {
  const { FS } = M;
  const sinks = [[], []];
  sinks.forEach((_, i) => {
    const dev = FS.makedev(64, i);
    FS.registerDevice(dev, {
      open() {},
      close() {},
      read() { return 0; },
      write(stream, buffer, offset, length) {
        sinks[i].push(new Uint8Array(buffer.buffer.slice(buffer.byteOffset + offset, buffer.byteOffset + offset + length)));
        return length;
      },
    });
    FS.mkdev(`/io/${i === 0 ? 'stdout' : 'stderr'}`, dev);
  });
  return sinks;
}

function redirect(FS) {
  for (const [fd, path] of [[1, '/io/stdout'], [2, '/io/stderr']]) {
    const old = FS.getStream(fd);
    if (old) FS.close(old);
    const stream = FS.open(path, 'w');
    if (stream.fd !== fd) throw new Error(`standard stream ${fd} became ${stream.fd}`);
  }
}

function joined(chunks) {
  const all = new Uint8Array(chunks.reduce((n, c) => n + c.length, 0));
  let at = 0;
  for (const c of chunks) {
    all.set(c, at);
    at += c.length;
  }
  chunks.length = 0;
  return all;
}

function failure(message) {
  return { status: 1, stdout: new Uint8Array(0), stderr: encoder.encode(message), files: {} };
}

export function makeLibrary(createModule, wasmUrl, baseUrl) {
  let compiledPromise = null;
  const compiled = () => {
    compiledPromise ??= readWasm(wasmUrl).then((bytes) => WebAssembly.compile(bytes));
    compiledPromise.catch(() => { compiledPromise = null; });  // a later call tries again
    return compiledPromise;
  };
  let instancePromise = null;
  let queue = Promise.resolve();

  async function instance() {
    instancePromise ??= (async () => {
      const M = await instantiate(createModule, wasmUrl, baseUrl, compiled);
      M.FS.mkdir('/io');
      M.FS.mkdir('/work');
      M.sinks = makeSinks(M);
      M.paths = otherPaths(M.FS);
      return M;
    })();
    try {
      return await instancePromise;
    } catch (e) {
      instancePromise = null;
      throw e;
    }
  }

  function runOnce(M, bytes, options) {
    const { FS } = M;
    const name = safeName(options.name ?? 'DRAWING.DRH');
    FS.chdir('/work');
    const slash = name.lastIndexOf('/');
    if (slash > 0) FS.mkdirTree(`/work/${name.slice(0, slash)}`);
    FS.writeFile(`/work/${name}`, bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes));
    redirect(FS);
    setEnv(M, options.env ?? DEFAULT_ENV);
    const args = ['kestrode', ...(options.args ?? []).map(String)];
    if (name.startsWith('-')) args.push('--');
    args.push(name);
    const status = runMain(M, args);
    const files = {};
    collectFiles(FS, '/work', '', name, files);
    for (const p of added(M)) if (FS.isFile(FS.lstat(p).mode)) files[p] = FS.readFile(p);
    return { status, stdout: joined(M.sinks[0]), stderr: joined(M.sinks[1]), files };
  }

  function cleanUp(M) {
    const { FS } = M;
    FS.chdir('/');
    removeTree(FS, '/work');
    // Deepest first, so that each directory is empty when its turn comes.
    for (const p of added(M).sort((a, b) => b.length - a.length)) {
      if (FS.isDir(FS.lstat(p).mode)) FS.rmdir(p);
      else FS.unlink(p);
    }
  }

  async function convertNow(bytes, options) {
    let M;
    try {
      M = await instance();
    } catch (e) {
      return failure(`kestrode: the WebAssembly program could not be loaded: ${e?.message ?? e}\n`);
    }
    try {
      const result = runOnce(M, bytes, options);
      cleanUp(M);
      if (M.HEAPU8.length > KEEP_MEMORY_BYTES) instancePromise = null;
      return result;
    } catch (e) {
      // Not the program's own failure (that is a status): a trap. What it
      // wrote stays; the instance is not used again.
      instancePromise = null;
      const stderr = joined(M.sinks[1]);
      const note = encoder.encode(`kestrode: the conversion stopped: ${e?.message ?? e}\n`);
      const all = new Uint8Array(stderr.length + note.length);
      all.set(stderr);
      all.set(note, stderr.length);
      return { status: 1, stdout: joined(M.sinks[0]), stderr: all, files: {} };
    }
  }

  // One run at a time: the instance and its files are shared.
  function convert(bytes, options = {}) {
    const run = queue.then(() => convertNow(bytes, options ?? {}));
    queue = run.catch(() => {});
    return run;
  }

  async function convertArchive(entries, options = {}) {
    const { onProgress, ...rest } = options ?? {};
    const results = [];
    const total = entries.length;
    for (const entry of entries) {
      const r = await convert(entry.bytes, { ...rest, name: entry.name });
      const result = { name: entry.name, ...r };
      results.push(result);
      if (onProgress) onProgress(results.length, total, result);
    }
    return results;
  }

  return { convert, convertArchive };
}
