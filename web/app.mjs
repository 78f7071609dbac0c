// The page: drawings in, the worker converting, the gallery, the viewer and
// the downloads, wired together. body[data-state] says "converting" or
// "idle", for people's tools and for the tests.
import { setLanguage, t, language } from './i18n.mjs';
import { commandLine, EXTENSIONS, normalise } from './options.mjs';
import { baseName, messagesOf, MAX_BYTES, stemOf } from './drawings.mjs';
import { fromDataTransfer, fromFileList, sortByPath } from './intake.mjs';
import { Converter } from './converter.mjs';
import { Gallery } from './gallery.mjs';
import { Viewer } from './viewer.mjs';
import { pngOf, printDrawings, save, zipEntries, zipOf } from './downloads.mjs';

/* global KESTRODE_INLINE_EXAMPLE */
const $ = (id) => document.getElementById(id);
const drawings = [];
const byId = new Map();
let nextId = 1;
let done = 0;
let failed = 0;
let current = null;

const gallery = new Gallery($('gallery'), (d) => openViewer(d));
const converter = new Converter(received);
const viewer = new Viewer({
  dialog: $('viewer'), stage: $('v-stage'), img: $('v-img'),
  zoomIn: $('v-in'), zoomOut: $('v-out'), fit: $('v-fit'),
}, { step });

// Options that the chosen format has no use for are greyed out, and so
// left out of the command line, as the form leaves out what is disabled.
const USED_BY = {
  color: ['svg', 'tikz'], plainText: ['tikz', 'tpic'], encoding: ['tikz'], standalone: ['tikz'],
  m: ['tpic'], t: ['tpic'],
};
function greyOut() {
  const form = $('options');
  const format = form.elements.format.value;
  for (const [name, formats] of Object.entries(USED_BY)) form.elements[name].disabled = !formats.includes(format);
}

function options() {
  const form = new FormData($('options'));
  const o = {};
  for (const [k, v] of form.entries()) o[k] = v === 'on' ? true : v;
  return normalise(o);
}

function add(items) {
  const fresh = [];
  for (const { path, file } of sortByPath(items)) {
    const d = { id: nextId++, path, name: baseName(path), file, result: null };
    drawings.push(d);
    byId.set(d.id, d);
    gallery.add(d);
    fresh.push(d);
  }
  converter.add(fresh);
  refresh();
}

function finish(d, result) {
  if (d.result && d.result.svgUrl) URL.revokeObjectURL(d.result.svgUrl);
  d.result = result;
  done += 1;
  if (!result.ok) failed += 1;
  gallery.update(d);
  if (current === d) showInViewer(d);
}

function received(d, msg) {
  if (!byId.has(d.id)) return;
  if (msg.tooBig) {
    finish(d, { ok: false, messages: [], own: ['tooBig', MAX_BYTES / 1024 / 1024] });
  } else if (msg.failure !== undefined) {
    finish(d, msg.failure ? { ok: false, messages: [msg.failure] } : { ok: false, messages: [], own: ['unreadable'] });
  } else {
    // The output may convert where the SVG the page shows does not.
    const messages = [...messagesOf(msg.stderr), ...messagesOf(msg.svgStderr ?? '')];
    const ok = msg.status === 0;
    finish(d, {
      ok, status: msg.status, messages, stderr: msg.stderr, output: msg.output, files: msg.files,
      svg: msg.svg, svgUrl: msg.svg ? URL.createObjectURL(msg.svg) : null,
      title: msg.summary?.title ?? '', count: msg.summary?.count ?? null, lines: msg.summary?.lines ?? [],
      ms: msg.ms,
    });
  }
  refreshSoon();
}

// Results come by the thousand: the counts and the buttons are brought up
// to date at most every 100 ms, and at once when the last one is in.
let refreshTimer = null;
function refreshSoon() {
  if (done >= drawings.length) {
    clearTimeout(refreshTimer);
    refreshTimer = null;
    refresh();
  } else if (refreshTimer === null) {
    refreshTimer = setTimeout(() => { refreshTimer = null; refresh(); }, 100);
  }
}

function refresh() {
  const total = drawings.length;
  const busy = done < total;
  const bar = $('progress');
  bar.hidden = total === 0;
  bar.max = Math.max(total, 1);
  bar.value = done;
  $('progress-text').textContent = total ? t('progress', done, total, failed) : '';
  const shown = drawings.filter((d) => gallery.matches(d)).length;
  $('shown').textContent = total ? t('shown', shown, total) : '';
  $('empty').hidden = total > 0;
  $('zip-all').disabled = busy || total === failed;
  $('print-all').disabled = busy || total === failed;
  $('clear').disabled = total === 0;
  document.body.dataset.state = busy ? 'converting' : 'idle';
  const name = current ? current.name : drawings[0]?.name;
  $('command').textContent = commandLine(options(), name);
}

function reconvert() {
  converter.setOptions(options());
  converter.restart();
  done = 0;
  failed = 0;
  converter.add(drawings);
  refresh();
}

function clearAll() {
  converter.restart();
  for (const d of drawings) {
    if (d.result?.svgUrl) URL.revokeObjectURL(d.result.svgUrl);
    gallery.remove(d);
  }
  drawings.length = 0;
  byId.clear();
  done = 0;
  failed = 0;
  refresh();
}

// The viewer steps through what the filter shows.
function visible() {
  return drawings.filter((d) => gallery.matches(d));
}

function openViewer(d) {
  current = d;
  const dialog = $('viewer');
  if (!dialog.open) dialog.showModal();
  showInViewer(d);
  $('v-stage').focus();
  refresh();
}

function showInViewer(d) {
  const r = d.result;
  $('v-name').textContent = d.path + (r?.title ? ` — ${r.title}` : '');
  $('v-summary').textContent = r?.lines?.join('\n') ?? '';
  const said = r ? (r.own ? [t(...r.own)] : r.messages) : [];
  $('v-messages').textContent = said.length ? said.join('\n') : t('noMessages');
  const ok = Boolean(r && r.ok);
  $('v-download').disabled = !ok;
  for (const id of ['v-png', 'v-print']) $(id).disabled = !(ok && r.svgUrl);
  const side = $('v-side');
  side.replaceChildren();
  if (ok && r.files.length) {
    side.append(`${t('sideFiles')}: `);
    for (const f of r.files) {
      const b = document.createElement('button');
      b.type = 'button';
      b.className = 'side';
      b.textContent = f.name;
      b.addEventListener('click', () => save(f.name, f.blob));
      side.append(b, ' ');
    }
  }
  if (ok && r.svgUrl) viewer.show(r.svgUrl);
  else $('v-img').removeAttribute('src');
}

function step(delta) {
  const list = visible();
  if (!current || list.length === 0) return;
  let i = list.indexOf(current);
  i = i < 0 ? 0 : (i + delta + list.length) % list.length;
  openViewer(list[i]);
}

function outputName(d) {
  return stemOf(d.path) + EXTENSIONS[options().format];
}

async function zipAll() {
  const button = $('zip-all');
  button.disabled = true;
  try {
    const blob = await zipOf(zipEntries(drawings, EXTENSIONS[options().format]));
    save('kestrode.zip', blob);
  } finally {
    button.disabled = false;
  }
}

async function loadExample() {
  let bytes;
  if (typeof KESTRODE_INLINE_EXAMPLE === 'string') {
    bytes = Uint8Array.from(atob(KESTRODE_INLINE_EXAMPLE), (c) => c.charCodeAt(0));
  } else {
    bytes = new Uint8Array(await (await fetch(new URL('./EXAMPLE.DRH', import.meta.url))).arrayBuffer());
  }
  add([{ path: 'EXAMPLE.DRH', file: new File([bytes], 'EXAMPLE.DRH') }]);
}

function wire() {
  $('files').addEventListener('change', (ev) => { add(fromFileList(ev.target.files)); ev.target.value = ''; });
  $('folder').addEventListener('change', (ev) => { add(fromFileList(ev.target.files)); ev.target.value = ''; });
  $('example').addEventListener('click', loadExample);
  const drop = $('drop');
  document.addEventListener('dragover', (ev) => { ev.preventDefault(); drop.classList.add('over'); });
  document.addEventListener('dragleave', (ev) => { if (!ev.relatedTarget) drop.classList.remove('over'); });
  document.addEventListener('drop', async (ev) => {
    ev.preventDefault();
    drop.classList.remove('over');
    add(await fromDataTransfer(ev.dataTransfer));
  });
  $('options').addEventListener('change', () => { greyOut(); reconvert(); });
  $('options').addEventListener('submit', (ev) => ev.preventDefault());
  $('filter').addEventListener('input', (ev) => { gallery.setFilter(ev.target.value, drawings); refresh(); });
  $('zip-all').addEventListener('click', zipAll);
  $('print-all').addEventListener('click', () => printDrawings($('print'), visible()));
  $('clear').addEventListener('click', clearAll);
  $('v-close').addEventListener('click', () => $('viewer').close());
  $('viewer').addEventListener('close', () => {
    const d = current;
    current = null;
    refresh();
    if (d) gallery.focus(d);
  });
  $('v-prev').addEventListener('click', () => step(-1));
  $('v-next').addEventListener('click', () => step(1));
  $('v-download').addEventListener('click', () => {
    if (current?.result?.ok) save(outputName(current), current.result.output);
  });
  $('v-png').addEventListener('click', async () => {
    const d = current;
    if (!d?.result?.svg) return;
    const dpi = Math.min(2400, Math.max(10, Number($('v-dpi').value) || 300));
    try {
      save(`${stemOf(d.path)}.png`, await pngOf(d.result.svg, dpi));
    } catch (error) {
      $('v-messages').textContent = String(error.message || error);
    }
  });
  $('v-print').addEventListener('click', () => { if (current) printDrawings($('print'), [current]); });
  $('lang').addEventListener('click', () => {
    setLanguage(language() === 'ja' ? 'en' : 'ja');
    gallery.relabel(drawings);
    if (current) showInViewer(current);
    refresh();
  });
}

wire();
setLanguage(new URLSearchParams(location.search).get('lang') === 'en' ? 'en' : 'ja');
greyOut();
converter.setOptions(options());
refresh();
setTimeout(() => converter.warm(), 0);
