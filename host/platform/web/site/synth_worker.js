// The synthesizer's thread: renders the song with its own WebAssembly module (intro_synth.wasm,
// the same sources as the native synth) and posts every finished stretch to the audio worklet
// over the port it is given, so that playback never reads a frame that is still being written.
// Asked for the timeline's picture, it also posts the page each stretch of it that has become
// final, every few chunks, drawn by the module (synth_timeline_draw) as intro-render waveform
// draws the song.
const ROWS_PER_CHUNK = 8;
// A pattern (4 chunks of 8 rows) between two stretches of the picture: few enough calls to keep
// the drawing a small part of the render, often enough that the strip fills in as it goes.
const CHUNKS_PER_PICTURE = 4;
// The most one synth_timeline_draw call draws: columns x rows.
const PICTURE_PIXELS_PER_CALL = 524288;

let synthPort = null;
let startRequested = false;
let ready = false;
let failed = false;
let rendered = false;
let picture = null; // { columns, height, drawn }: the timeline's strip, once the page asks

// Emscripten's abort rejects a promise after onAbort has reported the failure to the page.
self.addEventListener('unhandledrejection', (event) => {
  if (failed) event.preventDefault();
});

self.Module = {
  locateFile: (path) => path,
  print: (text) => postMessage({ type: 'print', text }),
  printErr: (text) => postMessage({ type: 'print', text, error: true }),
  onAbort: (what) => {
    failed = true;
    postMessage({ type: 'error', text: `intro_synth.wasm did not load (${what})` });
  },
  onRuntimeInitialized: () => {
    ready = true;
    postMessage({ type: 'ready' });
    if (startRequested) render();
  },
};

try {
  importScripts('intro_synth.js');
} catch (error) {
  postMessage({ type: 'error', text: `intro_synth.js did not load (${error.message})` });
}

onmessage = (event) => {
  const message = event.data;
  if (message.type === 'port') {
    synthPort = message.port;
  } else if (message.type === 'start') {
    startRequested = true;
    if (ready) render();
  } else if (message.type === 'timeline') {
    picture = { columns: message.columns, height: message.height, drawn: 0 };
    if (rendered) postPicture();
  }
};

// The columns of the strip that have become final since the last call, to the page, as RGBA
// rows of `count` columns (the page puts them at column `first`).
function postPicture() {
  if (!picture) return;
  const { columns, height } = picture;
  const ready = Module._synth_timeline_ready_columns(columns);
  const perCall = Math.floor(PICTURE_PIXELS_PER_CALL / height);
  while (picture.drawn < ready) {
    const first = picture.drawn;
    const count = Math.min(ready - first, perCall);
    const address = Module._synth_timeline_draw(first, count, columns, height);
    if (!address) {
      const text = `The synth refused the timeline's picture of ${columns} x ${height} pixels.`;
      postMessage({ type: 'print', text, error: true });
      picture = null;
      return;
    }
    const pixels = Module.HEAPU8.slice(address, address + count * height * 4);
    postMessage({ type: 'timeline', first, count, height, pixels }, [pixels.buffer]);
    picture.drawn += count;
  }
}

function render() {
  startRequested = false;
  const started = performance.now();
  const totalFrames = Module._synth_song_frames();
  const base = Module._synth_song_buffer() / 4;
  let done = 0;
  for (let chunk = 1; done < totalFrames; chunk++) {
    const now = Module._synth_render_rows(ROWS_PER_CHUNK);
    const samples = Module.HEAPF32.slice(base + 2 * done, base + 2 * now);
    synthPort.postMessage({ firstFrame: done, totalFrames, samples }, [samples.buffer]);
    done = now;
    if (chunk % CHUNKS_PER_PICTURE === 0) postPicture();
  }
  rendered = true;
  postPicture();
  const milliseconds = performance.now() - started;
  postMessage({ type: 'done', milliseconds, hash: Module.UTF8ToString(Module._synth_song_hash()) });
}
