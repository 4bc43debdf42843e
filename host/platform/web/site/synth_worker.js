// The synthesizer's thread: renders the song with its own WebAssembly module (intro_synth.wasm,
// the same sources as the native synth) and posts every finished stretch to the audio worklet
// over the port it is given, so that playback never reads a frame that is still being written.
const ROWS_PER_CHUNK = 8;

let synthPort = null;
let startRequested = false;
let ready = false;
let failed = false;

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
  }
};

function render() {
  startRequested = false;
  const started = performance.now();
  const totalFrames = Module._synth_song_frames();
  const base = Module._synth_song_buffer() / 4;
  let done = 0;
  while (done < totalFrames) {
    const now = Module._synth_render_rows(ROWS_PER_CHUNK);
    const samples = Module.HEAPF32.slice(base + 2 * done, base + 2 * now);
    synthPort.postMessage({ firstFrame: done, totalFrames, samples }, [samples.buffer]);
    done = now;
  }
  const milliseconds = performance.now() - started;
  postMessage({ type: 'done', milliseconds, hash: Module.UTF8ToString(Module._synth_song_hash()) });
}
