// Makes the one-file page from the site's sources: a page opened from disk
// (file://) can neither import modules nor fetch the wasm nor start a
// module worker, so the scripts go in bundled as classic scripts, the
// worker as a string started from a Blob URL, the library as its variant
// with the wasm inside, the example drawing as base64.
//
//   node one-file.mjs SITE_DIR SINGLE_LIBRARY OUT.html
//
// SITE_DIR holds the assembled site; SINGLE_LIBRARY is the library module
// whose glue has the wasm inlined; it stands in for ./kestrode.mjs.
import { readFileSync, writeFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { build } from 'esbuild';

const [site, single, out] = process.argv.slice(2).map((p) => resolve(p));
if (!out) {
  console.error('usage: node one-file.mjs SITE_DIR SINGLE_LIBRARY OUT.html');
  process.exit(2);
}

const libraryAlias = {
  name: 'single-file library',
  setup(b) {
    b.onResolve({ filter: /^\.\/kestrode\.mjs$/ }, () => ({ path: single }));
  },
};

async function bundle(entry, plugins) {
  const result = await build({
    entryPoints: [resolve(site, entry)], bundle: true, write: false, format: 'iife',
    platform: 'browser', target: 'es2022', legalComments: 'inline', plugins,
    // The glue's own code for Node is never reached in a browser.
    external: ['fs', 'path', 'url', 'module', 'crypto', 'worker_threads', 'node:*'],
    logLevel: 'error',
  });
  return result.outputFiles[0].text;
}

// Text inside a <script> element must not hold "</script".
const inScript = (code) => code.replace(/<\/(script)/gi, '<\\/$1');

const worker = await bundle('worker.mjs', [libraryAlias]);
const app = await bundle('app.mjs', []);
const example = readFileSync(resolve(site, 'EXAMPLE.DRH')).toString('base64');
const css = readFileSync(resolve(site, 'page.css'), 'utf8');
let html = readFileSync(resolve(site, 'index.html'), 'utf8');

const head = `<style>\n${css}</style>`;
const scripts = `<script>\nvar KESTRODE_INLINE_WORKER = ${inScript(JSON.stringify(worker))};\n` +
  `var KESTRODE_INLINE_EXAMPLE = "${example}";\n</script>\n<script>\n${inScript(app)}</script>`;
const swap = (from, to) => {
  if (!html.includes(from)) throw new Error(`index.html has no ${from}`);
  html = html.replace(from, () => to);
};
swap('<link rel="stylesheet" href="page.css">', head);
swap('<script type="module" src="app.mjs"></script>', scripts);
writeFileSync(out, html);
