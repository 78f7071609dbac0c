// Taking drawings away: one output with its side files, everything as one
// zip that keeps the folders, a PNG drawn from the SVG, and printing.
import { Zip, ZipDeflate } from './fflate.mjs';
import { folderOf, stemOf } from './drawings.mjs';

export function save(name, blob) {
  const a = document.createElement('a');
  a.href = URL.createObjectURL(blob);
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 60_000);
}

// The files of each converted drawing, as the command line would write them
// in the drawing's folder: STEM.ext and its side files beside it. Names that
// meet again, without regard to case, get -2, -3 and so on, as file
// systems that fold case would otherwise lose one.
export function zipEntries(drawings, extension) {
  const taken = new Set();
  const unique = (path) => {
    let candidate = path;
    const dot = path.lastIndexOf('.');
    const head = dot > path.lastIndexOf('/') ? path.slice(0, dot) : path;
    const tail = dot > path.lastIndexOf('/') ? path.slice(dot) : '';
    for (let n = 2; taken.has(candidate.toLowerCase()); n += 1) candidate = `${head}-${n}${tail}`;
    taken.add(candidate.toLowerCase());
    return candidate;
  };
  const entries = [];
  for (const d of drawings) {
    const r = d.result;
    if (!r || !r.ok) continue;
    const folder = folderOf(d.path);
    entries.push({ path: unique(folder + stemOf(d.path) + extension), blob: r.output });
    for (const f of r.files) entries.push({ path: unique(folder + f.name), blob: f.blob });
  }
  return entries;
}

export async function zipOf(entries, onProgress) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    const zip = new Zip((err, data, final) => {
      if (err) return reject(err);
      chunks.push(data);
      if (final) resolve(new Blob(chunks, { type: 'application/zip' }));
    });
    (async () => {
      let done = 0;
      for (const e of entries) {
        const file = new ZipDeflate(e.path, { level: 6 });
        zip.add(file);
        file.push(new Uint8Array(await e.blob.arrayBuffer()), true);
        done += 1;
        if (onProgress) onProgress(done, entries.length);
      }
      zip.end();
    })().catch(reject);
  });
}

// The SVG's own size, in inches, as its root element states it.
async function inchesOf(svgBlob) {
  const head = await svgBlob.slice(0, 4096).text();
  const w = /<svg[^>]*\swidth="([\d.]+)in"/.exec(head);
  const h = /<svg[^>]*\sheight="([\d.]+)in"/.exec(head);
  return w && h ? [Number(w[1]), Number(h[1])] : null;
}

export const MAX_PNG_SIDE = 16384;

// The PNG of a drawing at `dpi`, drawn by the browser from its SVG on white.
export async function pngOf(svgBlob, dpi) {
  const url = URL.createObjectURL(svgBlob);
  try {
    const img = new Image();
    img.src = url;
    await img.decode();
    const inches = (await inchesOf(svgBlob)) ?? [img.naturalWidth / 96, img.naturalHeight / 96];
    const width = Math.max(1, Math.round(inches[0] * dpi));
    const height = Math.max(1, Math.round(inches[1] * dpi));
    if (width > MAX_PNG_SIDE || height > MAX_PNG_SIDE) throw new RangeError(`${width} × ${height}`);
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const g = canvas.getContext('2d');
    g.fillStyle = '#fff';
    g.fillRect(0, 0, width, height);
    g.drawImage(img, 0, 0, width, height);
    return await new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
  } finally {
    URL.revokeObjectURL(url);
  }
}

// Fills the print area with one figure a page and opens the print dialog.
export async function printDrawings(container, drawings) {
  container.replaceChildren();
  const waits = [];
  for (const d of drawings) {
    if (!d.result || !d.result.ok || !d.result.svgUrl) continue;
    const figure = document.createElement('figure');
    const img = document.createElement('img');
    img.src = d.result.svgUrl;
    img.alt = d.result.title || d.path;
    const caption = document.createElement('figcaption');
    caption.textContent = d.path + (d.result.title ? ` — ${d.result.title}` : '');
    figure.append(img, caption);
    container.append(figure);
    // Neither decode() nor load is sure to come for an image that is not
    // shown: wait for them a while, then print what has come.
    waits.push(new Promise((ok) => {
      img.onload = ok;
      img.onerror = ok;
      setTimeout(ok, 3000);
    }));
  }
  await Promise.all(waits);
  window.print();
}
