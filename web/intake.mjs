// Drawings from the file pickers and from drops: every file whose name ends
// in ".drh", in any case; folders are walked. Each comes with its path
// inside what was given, so that the zip keeps the folders.
import { isDrawingName } from './drawings.mjs';

export function fromFileList(list) {
  const out = [];
  for (const file of list) {
    const path = file.webkitRelativePath || file.name;
    if (isDrawingName(path)) out.push({ path, file });
  }
  return out;
}

export async function fromDataTransfer(dataTransfer) {
  const entries = [];
  const loose = [];
  for (const item of dataTransfer.items ?? []) {
    if (item.kind !== 'file') continue;
    const entry = item.webkitGetAsEntry ? item.webkitGetAsEntry() : null;
    if (entry) entries.push(entry);
    else loose.push(item.getAsFile());
  }
  if (entries.length === 0 && loose.length === 0) return fromFileList(dataTransfer.files ?? []);
  const out = fromFileList(loose.filter(Boolean));
  for (const entry of entries) await walk(entry, '', out);
  return out;
}

async function walk(entry, prefix, out) {
  const path = prefix + entry.name;
  if (entry.isFile) {
    if (isDrawingName(path)) {
      const file = await new Promise((resolve, reject) => entry.file(resolve, reject)).catch(() => null);
      if (file) out.push({ path, file });
    }
    return;
  }
  if (!entry.isDirectory) return;
  const reader = entry.createReader();
  // readEntries hands out a folder's entries a batch at a time.
  for (;;) {
    const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject)).catch(() => []);
    if (batch.length === 0) break;
    for (const child of batch) await walk(child, path + '/', out);
  }
}

// Keeps the order a user reads: folder by folder, names in order.
export function sortByPath(items) {
  return items.sort((a, b) => (a.path < b.path ? -1 : a.path > b.path ? 1 : 0));
}
