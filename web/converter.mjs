// The page's side of the worker: hands out jobs a few at a time, so that a
// change of options can drop the rest at once and ten thousand jobs never
// wait as messages, and reports each result.
import { argsOf, displayArgsOf, normalise } from './options.mjs';

const IN_FLIGHT = 64;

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
    this.worker = null;
    this.generation = 0;
    this.pending = [];
    this.sent = new Map();
    this.options = normalise({});
  }

  ensureWorker() {
    if (this.worker) return;
    this.worker = startWorker();
    this.worker.postMessage({ type: 'generation', generation: this.generation });
    this.worker.onmessage = (event) => this.received(event.data);
    this.worker.onerror = (event) => {
      // A worker that died (out of memory, say) was on the first job it was
      // sent: that one fails, the others go again to a new worker.
      event.preventDefault?.();
      const message = event.message || 'worker error';
      const [lost, ...again] = this.sent.values();
      this.sent.clear();
      this.pending.unshift(...again);
      this.worker.terminate();
      this.worker = null;
      if (lost) this.onResult(lost.drawing, { failure: message });
      this.pump();
    };
  }

  // Starts the worker and its program while the user is still choosing.
  warm() {
    this.ensureWorker();
    this.worker.postMessage({ type: 'warm' });
  }

  setOptions(options) {
    this.options = normalise(options);
  }

  // Drops what waits and what runs, under the old options.
  restart() {
    this.generation += 1;
    this.pending = [];
    this.sent.clear();
    if (this.worker) this.worker.postMessage({ type: 'generation', generation: this.generation });
  }

  add(drawings) {
    for (const drawing of drawings) this.pending.push({ drawing });
    this.pump();
  }

  pump() {
    if (this.pending.length > 0) this.ensureWorker();
    const args = argsOf(this.options);
    const displayArgs = displayArgsOf(this.options);
    const svgIsOutput = args.join('\0') === displayArgs.join('\0');
    while (this.sent.size < IN_FLIGHT && this.pending.length > 0) {
      const job = this.pending.shift();
      const id = job.drawing.id;
      this.sent.set(id, job);
      this.worker.postMessage({
        type: 'convert', generation: this.generation, id, file: job.drawing.file,
        name: job.drawing.name, args, displayArgs, svgIsOutput,
      });
    }
  }

  received(msg) {
    if (msg.type !== 'done' || msg.generation !== this.generation) return;
    const job = this.sent.get(msg.id);
    if (!job) return;
    this.sent.delete(msg.id);
    this.onResult(job.drawing, msg);
    this.pump();
  }

  get idle() {
    return this.pending.length === 0 && this.sent.size === 0;
  }
}
