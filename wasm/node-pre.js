// Under Node the generated code asks for require and __dirname, which an
// ES module does not have: the loader hands them in (library.mjs).
var require = Module['nodeRequire'];
var __dirname = Module['nodeDirname'];
