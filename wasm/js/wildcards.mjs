// Wildcards in the command's arguments on Windows.

// The names that wildcards in `args` stand for, as a Windows program's own
// start-up expands them (the shells there leave "*.DRH" to the program):
// `*` and `?` in an argument's last part, not in options, matched without
// regard to case and sorted so (as Windows lists a folder); an argument that matches nothing stays as it is.
export function expandWildcards(args, readdir) {
  const out = [];
  let options = true;
  for (const arg of args) {
    if (arg === '--') options = false;
    const cut = Math.max(arg.lastIndexOf('/'), arg.lastIndexOf('\\')) + 1;
    const last = arg.slice(cut);
    if ((options && arg.startsWith('-')) || !/[*?]/.test(last)) {
      out.push(arg);
      continue;
    }
    const pattern = new RegExp(`^${last.replace(/[.+^${}()|[\]\\]/g, '\\$&').replace(/\*/g, '.*').replace(/\?/g, '.')}$`, 'i');
    let names = [];
    try {
      names = readdir(cut > 0 ? arg.slice(0, cut) : '.').filter((n) => pattern.test(n) && !n.startsWith('.'))
        .sort((a, b) => { const x = a.toUpperCase(); const y = b.toUpperCase(); return x < y ? -1 : x > y ? 1 : 0; });
    } catch { /* no such folder: the name stays */ }
    if (names.length === 0) out.push(arg);
    else for (const n of names) out.push(arg.slice(0, cut) + n);
  }
  return out;
}
