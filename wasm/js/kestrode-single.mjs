// The same library as kestrode.mjs over the program with its wasm inside
// it: one file to load, for pages that must work from file://.
import createKestrode from './kestrode-wasm-single.mjs';
import { makeLibrary } from './library.mjs';

const library = makeLibrary(createKestrode, null, import.meta.url);

export const { convert, convertArchive } = library;
