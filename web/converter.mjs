// The page's side of the workers: hands out jobs a few dozen at a time to
// each, so that a change of options can drop the rest at once and ten
// thousand jobs never wait as messages, and reports each result.
import { argsOf, displayArgsOf, normalise } from './options.mjs';

const IN_FLIGHT = 32;
// Two workers keep a core busy converting while the other's files are read
// and its outputs stored; more gain little and each holds a program.
const WORKERS = Math.max(1, Math.min(2, (navigator.hardwareConcurrency || 2) - 1));

// In the one-file page the worker's code comes inlined, since a page opened
// from disk can start neither a module worker nor fetch its script.
/* global KESTRODE_INLINE_WORKER */
function startWorker() {
  if (typeof KESTRODE_INLINE_WORKER === 'string') {
    const url = URL.createObjectURL(new Blob([KESTRODE_INLINE_WORKER], { type: 'text/javascript' }));
    return new Worker(url);
  }
  return new Worker(new URL('./worker.mjs', import.meta.url), { type: 'module' });
}

export class Converter {
  constructor(onResult) {
    this.onResult = onResult;
    this.slots = [];  // per worker: { worker, sent: Map id -> job }
    this.generation = 0;
    this.pending = [];
    this.options = normalise({});
  }

  start() {
    while (this.slots.length < WORKERS) {
      const slot = { worker: startWorker(), sent: new Map() };
      slot.worker.postMessage({ type: 'generation', generation: this.generation });
      slot.worker.onmessage = (event) => this.received(slot, event.data);
      slot.worker.onerror = (event) => this.died(slot, event);
      this.slots.push(slot);
    }
  }

  // A worker that died (out of memory, say) was on the first job it was
  // sent: that one fails, the others go again to a new worker.
  died(slot, event) {
    event.preventDefault?.();
    const message = event.message || 'worker error';
    const [lost, ...again] = slot.sent.values();
    slot.worker.terminate();
    this.slots.splice(this.slots.indexOf(slot), 1);
    this.pending.unshift(...again);
    if (lost) this.onResult(lost.drawing, { failure: message });
    this.pump();
  }

  // Starts the workers and their programs while the user is still choosing.
  warm() {
    this.start();
    for (const slot of this.slots) slot.worker.postMessage({ type: 'warm' });
  }

  setOptions(options) {
    this.options = normalise(options);
  }

  // Drops what waits and what runs, under the old options.
  restart() {
    this.generation += 1;
    this.pending = [];
    for (const slot of this.slots) {
      slot.sent.clear();
      slot.worker.postMessage({ type: 'generation', generation: this.generation });
    }
  }

  add(drawings) {
    for (const drawing of drawings) this.pending.push({ drawing });
    this.pump();
  }

  pump() {
    if (this.pending.length === 0) return;
    this.start();
    const args = argsOf(this.options);
    const displayArgs = displayArgsOf(this.options);
    const svgIsOutput = args.join('\0') === displayArgs.join('\0');
    for (;;) {
      const slot = this.slots.reduce((a, b) => (b.sent.size < a.sent.size ? b : a));
      if (slot.sent.size >= IN_FLIGHT || this.pending.length === 0) break;
      const job = this.pending.shift();
      slot.sent.set(job.drawing.id, job);
      slot.worker.postMessage({
        type: 'convert', generation: this.generation, id: job.drawing.id, file: job.drawing.file,
        name: job.drawing.name, args, displayArgs, svgIsOutput,
      });
    }
  }

  received(slot, msg) {
    if (msg.type !== 'done' || msg.generation !== this.generation) return;
    const job = slot.sent.get(msg.id);
    if (!job) return;
    slot.sent.delete(msg.id);
    this.onResult(job.drawing, msg);
    this.pump();
  }
}
