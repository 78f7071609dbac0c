// What the program asks of the JavaScript host that runs it.
mergeInto(LibraryManager.library, {
  // Whether the host's own stream `fd` is a terminal: the loader passes
  // Module.isTerminal; without it nothing is.
  kestrode_host_isatty: function (fd) {
    return Module['isTerminal'] && Module['isTerminal'](fd) ? 1 : 0;
  },
});
