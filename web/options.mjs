// The page's options as kestrode's command-line arguments. Defaults are left
// out, so that the command line shown is the one a user would type.

export const DEFAULTS = Object.freeze({
  format: 'tpic', color: false, plainText: false, encoding: 'utf8', standalone: false,
  x: 0, y: 0, z: 1000, a: false, c: false, f: false, m: false, t: false,
});

export const EXTENSIONS = Object.freeze({ tpic: '.tex', tikz: '.tex', svg: '.svg' });

// Integers only: the command line reads the value like atoi, and a page
// field holding "1e3" or "12.5" would mean something else there.
function integer(value, fallback) {
  const n = Number.parseInt(String(value).trim(), 10);
  return Number.isFinite(n) ? n : fallback;
}

export function normalise(raw) {
  const o = { ...DEFAULTS, ...raw };
  if (!(o.format in EXTENSIONS)) o.format = DEFAULTS.format;
  if (o.encoding !== 'sjis') o.encoding = 'utf8';
  o.x = integer(o.x, 0);
  o.y = integer(o.y, 0);
  o.z = integer(o.z, 1000);
  for (const k of ['color', 'plainText', 'standalone', 'a', 'c', 'f', 'm', 't']) o[k] = Boolean(o[k]);
  return o;
}

// The arguments of the chosen output.
export function argsOf(raw) {
  const o = normalise(raw);
  const args = [];
  if (o.format !== 'tpic') args.push(`--format=${o.format}`);
  if (o.color) args.push('--color');
  if (o.plainText) args.push('--plain-text');
  if (o.encoding !== 'utf8') args.push(`--encoding=${o.encoding}`);
  if (o.standalone) args.push('--standalone');
  if (o.x !== 0) args.push(`-x${o.x}`);
  if (o.y !== 0) args.push(`-y${o.y}`);
  if (o.z !== 1000) args.push(`-z${o.z}`);
  for (const k of ['a', 'c', 'f', 'm', 't']) if (o[k]) args.push(`-${k}`);
  return args;
}

// The arguments of the SVG the page shows: the chosen options that change
// what an SVG draws.
export function displayArgsOf(raw) {
  const o = normalise(raw);
  return argsOf({ format: 'svg', color: o.color, x: o.x, y: o.y, z: o.z, a: o.a, c: o.c, f: o.f });
}

// A word as a POSIX shell reads it back unchanged.
export function shellQuote(word) {
  if (/^[A-Za-z0-9_@%+=:,./-]+$/.test(word)) return word;
  return `'${word.replaceAll("'", "'\\''")}'`;
}

export function commandLine(raw, drawingName) {
  const o = normalise(raw);
  const name = drawingName || 'DRAWING.DRH';
  const base = name.slice(name.lastIndexOf('/') + 1);
  const stem = base.includes('.') ? base.slice(0, base.lastIndexOf('.')) : base;
  const words = ['kestrode', ...argsOf(o), shellQuote(base)];
  return `${words.join(' ')} > ${shellQuote((stem || 'drawing') + EXTENSIONS[o.format])}`;
}
