// kestrode as a library: Hanako version 1 drawings (.DRH) to tpic, TikZ
// and SVG, in Node (18 and later) and in browsers. See kestrode.d.ts.
import createKestrode from './kestrode-wasm.mjs';
import { makeLibrary } from './library.mjs';

const library = makeLibrary(createKestrode, new URL('./kestrode-wasm.wasm', import.meta.url), import.meta.url);

export const { convert, convertArchive } = library;
