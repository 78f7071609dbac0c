// The gallery: one cell per drawing, in the order given, with what the
// --output-dir gallery shows (name, title, element count, failure and its
// message, the damaged mark). Cells are made once and updated in place.
import { t } from './i18n.mjs';

const BIG_SVG = 2 * 1024 * 1024;

function div(className) {
  const d = document.createElement('div');
  d.className = className;
  return d;
}

export class Gallery {
  constructor(list, onOpen) {
    this.list = list;
    this.onOpen = onOpen;
    this.cells = new Map();
    this.query = '';
  }

  add(drawing) {
    const li = document.createElement('li');
    li.className = 'cell pending';
    const button = document.createElement('button');
    button.type = 'button';
    button.addEventListener('click', () => this.onOpen(drawing));
    const thumb = div('thumb');
    const caption = div('caption');
    const name = div('name');
    name.textContent = drawing.path;
    name.title = drawing.path;
    const title = div('title');
    const count = div('count');
    const message = div('message');
    caption.append(name, title, count, message);
    button.append(thumb, caption);
    li.append(button);
    li.dataset.id = drawing.id;
    this.cells.set(drawing.id, { li, button, thumb, title, count, message });
    this.list.append(li);
    this.applyFilter(drawing);
  }

  update(drawing) {
    const cell = this.cells.get(drawing.id);
    if (!cell) return;
    const r = drawing.result;
    cell.li.classList.toggle('pending', !r);
    cell.li.classList.toggle('failed', Boolean(r && !r.ok));
    cell.li.classList.toggle('damaged', Boolean(r && r.ok && r.messages.length > 0));
    cell.thumb.replaceChildren();
    cell.title.textContent = '';
    cell.count.textContent = '';
    cell.message.textContent = '';
    if (!r) return;
    if (r.ms !== undefined) cell.li.dataset.ms = r.ms.toFixed(1);
    if (r.ok) {
      if (r.svgUrl && r.svg.size > BIG_SVG) {
        // The browser lays out an SVG on the page's thread each time it
        // draws it: a very large one is drawn only in the viewer.
        cell.thumb.textContent = t('bigPicture', (r.svg.size / 1048576).toFixed(1));
      } else if (r.svgUrl) {
        const img = document.createElement('img');
        img.loading = 'lazy';
        img.decoding = 'async';
        img.alt = r.title || drawing.path;
        img.src = r.svgUrl;
        cell.thumb.append(img);
      } else {
        cell.thumb.textContent = t('noPicture');
      }
      cell.title.textContent = r.title;
      cell.title.title = r.title;
      if (r.count !== null) cell.count.textContent = t('elements', r.count);
      if (r.messages.length > 0) {
        const mark = document.createElement('span');
        mark.className = 'mark';
        mark.textContent = t('damaged');
        cell.message.append(mark, r.messages.join(' '));
      }
    } else {
      cell.thumb.textContent = t('failed');
      // The page's own reasons follow the page's language.
      cell.message.textContent = r.own ? t(...r.own) : r.messages.join(' ');
    }
    this.applyFilter(drawing);
  }

  remove(drawing) {
    const cell = this.cells.get(drawing.id);
    if (cell) cell.li.remove();
    this.cells.delete(drawing.id);
  }

  // Every word of the query, in any case, somewhere in the name, the title
  // or the messages.
  matches(drawing) {
    if (!this.query) return true;
    const r = drawing.result;
    const said = r ? [r.title, ...r.messages, r.own ? t(...r.own) : ''] : [];
    const hay = [drawing.path, ...said].join('\n').toLowerCase();
    return this.query.split(/\s+/).every((w) => hay.includes(w));
  }

  applyFilter(drawing) {
    const cell = this.cells.get(drawing.id);
    if (cell) cell.li.hidden = !this.matches(drawing);
  }

  setFilter(query, drawings) {
    this.query = query.trim().toLowerCase();
    for (const d of drawings) this.applyFilter(d);
  }

  relabel(drawings) {
    for (const d of drawings) if (d.result) this.update(d);
  }

  focus(drawing) {
    this.cells.get(drawing.id)?.button.focus();
  }
}
