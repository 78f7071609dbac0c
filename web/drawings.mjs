// What the page knows of a drawing from its file name and its conversion.

export const MAX_BYTES = 100 * 1024 * 1024;

export function isDrawingName(name) {
  return /\.drh$/i.test(name);
}

export function baseName(path) {
  return path.slice(path.lastIndexOf('/') + 1);
}

// Output stem: the base name up to its last ".", as the command line names it.
export function stemOf(path) {
  const base = baseName(path);
  const dot = base.lastIndexOf('.');
  const stem = dot < 0 ? base : base.slice(0, dot);
  return stem || 'drawing';
}

export function folderOf(path) {
  const slash = path.lastIndexOf('/');
  return slash < 0 ? '' : path.slice(0, slash + 1);
}

// The summary lines the SVG output holds in its <desc>, and what the
// gallery shows of them.
export function summaryOf(svgHead) {
  const desc = /<desc>([\s\S]*?)<\/desc>/.exec(svgHead);
  const lines = desc ? unescapeXml(desc[1]).split('\n').filter((l) => l.trim() !== '') : [];
  const title = /<title>([\s\S]*?)<\/title>/.exec(svgHead);
  let count = null;
  for (const line of lines) {
    const m = /^\s*図形要素数\s*:\s*(-?\d+)/.exec(line);
    if (m) count = Number(m[1]);
  }
  return { lines: lines.slice(0, 6), title: title ? unescapeXml(title[1]) : '', count };
}

function unescapeXml(s) {
  return s.replace(/&(lt|gt|quot|apos|amp|#x[0-9a-fA-F]+|#\d+);/g, (all, e) => {
    if (e === 'lt') return '<';
    if (e === 'gt') return '>';
    if (e === 'quot') return '"';
    if (e === 'apos') return "'";
    if (e === 'amp') return '&';
    const code = e[1] === 'x' ? parseInt(e.slice(2), 16) : parseInt(e.slice(1), 10);
    return code <= 0x10ffff ? String.fromCodePoint(code) : all;
  });
}

// The messages of a run, without what is for a terminal: the usage banner
// that follows a fatal one (it begins with an empty line) and the line that
// points at --help.
export function messagesOf(stderr) {
  const out = [];
  for (const line of stderr.replace(/\r\n/g, '\n').split('\n')) {
    if (line.trim() === '') {
      if (out.length > 0) break;
      continue;
    }
    if (/^\s*Usage\s*:/.test(line)) break;
    if (/\skestrode --help\s/.test(line)) continue;
    out.push(line);
  }
  return out;
}
