// The viewer: one drawing fitted to the window, zoomed by wheel, buttons or
// keys around a point, panned by dragging or Shift+arrows; the arrows alone
// step to the previous and next drawing of those the gallery shows.

export class Viewer {
  constructor(elements, hooks) {
    this.e = elements;
    this.hooks = hooks;
    this.scale = 1;
    this.x = 0;
    this.y = 0;
    this.drag = null;
    const { stage, img, dialog } = elements;
    img.addEventListener('load', () => this.fit());
    new ResizeObserver(() => { if (dialog.open && this.fitted) this.fit(); }).observe(stage);
    stage.addEventListener('wheel', (ev) => {
      ev.preventDefault();
      const r = stage.getBoundingClientRect();
      this.zoom(ev.deltaY < 0 ? 1.25 : 0.8, ev.clientX - r.left, ev.clientY - r.top);
    }, { passive: false });
    stage.addEventListener('pointerdown', (ev) => {
      this.drag = { id: ev.pointerId, x: ev.clientX, y: ev.clientY };
      stage.setPointerCapture(ev.pointerId);
    });
    stage.addEventListener('pointermove', (ev) => {
      if (!this.drag || this.drag.id !== ev.pointerId) return;
      this.pan(ev.clientX - this.drag.x, ev.clientY - this.drag.y);
      this.drag.x = ev.clientX;
      this.drag.y = ev.clientY;
    });
    const end = () => { this.drag = null; };
    stage.addEventListener('pointerup', end);
    stage.addEventListener('pointercancel', end);
    dialog.addEventListener('keydown', (ev) => this.key(ev));
    elements.zoomIn.addEventListener('click', () => this.zoomCentre(1.25));
    elements.zoomOut.addEventListener('click', () => this.zoomCentre(0.8));
    elements.fit.addEventListener('click', () => this.fit());
  }

  show(url) {
    this.fitted = true;
    if (this.e.img.getAttribute('src') === url) this.fit();
    else this.e.img.src = url;
  }

  fit() {
    const { stage, img } = this.e;
    const w = img.naturalWidth || 1;
    const h = img.naturalHeight || 1;
    const sw = stage.clientWidth;
    const sh = stage.clientHeight;
    this.scale = Math.min(sw / w, sh / h) * 0.96;
    this.x = (sw - w * this.scale) / 2;
    this.y = (sh - h * this.scale) / 2;
    this.fitted = true;
    this.apply();
  }

  zoom(factor, cx, cy) {
    const next = Math.min(64, Math.max(0.01, this.scale * factor));
    const f = next / this.scale;
    this.x = cx - (cx - this.x) * f;
    this.y = cy - (cy - this.y) * f;
    this.scale = next;
    this.fitted = false;
    this.apply();
  }

  zoomCentre(factor) {
    this.zoom(factor, this.e.stage.clientWidth / 2, this.e.stage.clientHeight / 2);
  }

  pan(dx, dy) {
    this.x += dx;
    this.y += dy;
    this.fitted = false;
    this.apply();
  }

  apply() {
    const { img } = this.e;
    img.style.width = `${img.naturalWidth}px`;
    img.style.height = `${img.naturalHeight}px`;
    img.style.transform = `translate(${this.x}px, ${this.y}px) scale(${this.scale})`;
    this.e.stage.dataset.scale = this.scale.toFixed(4);
  }

  key(ev) {
    if (ev.target instanceof HTMLInputElement) return;
    const step = 40;
    let handled = true;
    if (ev.shiftKey && ev.key.startsWith('Arrow')) {
      const d = { ArrowLeft: [step, 0], ArrowRight: [-step, 0], ArrowUp: [0, step], ArrowDown: [0, -step] }[ev.key];
      this.pan(d[0], d[1]);
    } else if (ev.key === 'ArrowLeft' || ev.key === 'PageUp') this.hooks.step(-1);
    else if (ev.key === 'ArrowRight' || ev.key === 'PageDown') this.hooks.step(1);
    else if (ev.key === '+' || ev.key === '=') this.zoomCentre(1.25);
    else if (ev.key === '-' || ev.key === '_') this.zoomCentre(0.8);
    else if (ev.key === '0') this.fit();
    else handled = false;
    if (handled) ev.preventDefault();
  }
}
