// Converts drawings one at a time off the page's thread. Jobs come in with a
// generation number; a newer generation (the options changed) drops the
// jobs of older ones that have not started.
import { convert } from './kestrode.mjs';
import { MAX_BYTES, summaryOf } from './drawings.mjs';

const queue = [];
let generation = 0;
// Files are read ahead while earlier ones convert, as reading one costs
// more than converting a small drawing; up to this many bytes at a time.
const READ_AHEAD_BYTES = 64 * 1024 * 1024;
let busy = false;
const decoder = new TextDecoder();

self.onmessage = (event) => {
  const msg = event.data;
  if (msg.type === 'warm') {
    // Loads and starts the program before the first drawing comes: a run
    // on no bytes, whose failure nobody reads.
    if (!busy) convert(new Uint8Array(0), { args: ['-i'] }).catch(() => {});
    return;
  }
  if (msg.type === 'generation') {
    generation = msg.generation;
    queue.length = 0;
    return;
  }
  if (msg.type === 'convert' && msg.generation === generation) {
    queue.push(msg);
    readAhead();
    if (!busy) run();
  }
};

// A File's size can cost a look at the disk: asked once a job.
function sizeOf(job) {
  job.size ??= job.file.size;
  return job.size;
}

function readAhead() {
  let bytes = 0;
  for (const job of queue) {
    const size = sizeOf(job);
    if (size > MAX_BYTES) continue;  // refused unread
    if (!job.read) {
      if (bytes > 0 && bytes + size > READ_AHEAD_BYTES) break;
      job.read = job.file.arrayBuffer().then((b) => new Uint8Array(b));
      job.read.catch(() => {});  // reported with its job, when it comes
    }
    bytes += size;
  }
}

async function run() {
  busy = true;
  while (queue.length > 0) {
    const job = queue.shift();
    if (job.generation !== generation) continue;
    readAhead();
    let reply;
    try {
      reply = await convertOne(job);
    } catch (error) {
      reply = { failure: String(error && error.message ? error.message : error) };
    }
    self.postMessage({ type: 'done', generation: job.generation, id: job.id, ...reply });
  }
  busy = false;
}

async function convertOne(job) {
  const start = performance.now();
  // Asked here, off the page's thread.
  if (sizeOf(job) > MAX_BYTES) return { tooBig: true };
  const bytes = await (job.read ?? job.file.arrayBuffer().then((b) => new Uint8Array(b)));
  const main = await convert(bytes, { name: job.name, args: job.args });
  const result = {
    status: main.status,
    output: new Blob([main.stdout], { type: job.svgIsOutput ? 'image/svg+xml' : 'application/octet-stream' }),
    stderr: decoder.decode(main.stderr),
    files: Object.entries(main.files).map(([name, data]) => ({ name, blob: new Blob([data]) })),
  };
  let svg = job.svgIsOutput ? main : null;
  if (!svg && main.status === 0) svg = await convert(bytes, { name: job.name, args: job.displayArgs });
  if (svg && svg !== main && svg.status !== 0) result.svgStderr = decoder.decode(svg.stderr);
  if (svg && svg.status === 0) {
    result.svg = job.svgIsOutput ? result.output : new Blob([svg.stdout], { type: 'image/svg+xml' });
    // The summary stands at the head of the document.
    result.summary = summaryOf(decoder.decode(svg.stdout.subarray(0, 8192)));
  }
  result.ms = performance.now() - start;
  return result;
}
