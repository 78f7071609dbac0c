// The command on Windows: the program's file system takes a path that does
// not begin with '/' as relative to the current directory, so "C:\x\FIG.DRH"
// or "\\server\share\FIG.DRH" would be looked for inside it. Such paths go
// to Node as they are.
Module['preRun'] = [].concat(Module['preRun'] || [], function () {
  if (typeof process !== 'object' || process.platform !== 'win32') return;
  var relative = SYSCALLS.calculateAt;
  SYSCALLS.calculateAt = function (dirfd, path, allowEmpty) {
    return /^([A-Za-z]:[\\/]|[\\/][\\/])/.test(path) ? path : relative(dirfd, path, allowEmpty);
  };
});
