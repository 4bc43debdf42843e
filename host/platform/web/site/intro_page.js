// The page around the program: checks what the browser offers, loads the sound side and the
// WebAssembly program, turns the page's input into the program's window messages, keeps
// "../shader.glsl" in the program's file system, and runs one frame per animation callback.
import { AudioOutput } from './audio_output.js';
import { DesktopGl } from './desktop_gl.js';
import { PageConsole } from './page_console.js';
import { ShaderPoll } from './shader_poll.js';

const WM_KEYDOWN = 0x0100;
const WM_CHAR = 0x0102;
const VK_RBUTTON = 0x02;
const VK_ESCAPE = 0x1b;
const SHADER_FILE = '/shader.glsl'; // "../shader.glsl" from the program's working folder, "/"
const EDITOR_FILE = '/editor.glsl';

const canvas = document.getElementById('canvas');
const overlay = document.getElementById('overlay');
const problems = document.getElementById('problems');
const stats = document.getElementById('stats');
const editor = document.getElementById('editor');
const editorStatus = document.getElementById('editor-status');
const pageConsole = new PageConsole(document.getElementById('console'));

let program = null; // the Emscripten module once loaded
let audio = null;
let desktopGl = null;
let running = false;
let ended = false;
let editorTouched = false;
const held = new Set();
const captureWaiters = [];

function showOverlay(html, onClick = null) {
  overlay.innerHTML = html;
  overlay.hidden = false;
  overlay.onclick = onClick;
}

function problem(html) {
  const paragraph = document.createElement('p');
  paragraph.innerHTML = html;
  problems.append(paragraph);
}

function fail(html) {
  if (ended) return;
  problem(html);
  showOverlay('The piece cannot start: see the message below the picture.');
  ended = true;
}

function print(text, isError) {
  pageConsole.add(text, isError);
  if (isError && text.startsWith('wasm streaming compile failed')) {
    problem(
      'The server sent <code>intro.wasm</code> with the wrong type; it has to be ' +
        '<code>application/wasm</code>. The page loaded it the slow way; set that type for ' +
        "<code>.wasm</code> files in the server's configuration.",
    );
  }
}

// ---- What the program calls (through Module.introPage) -------------------------------------

const introPage = {
  windowInit: () => desktopGl !== null,
  windowDeinit: () => {},
  setTitle: (text) => {
    document.title = text;
    stats.textContent = text;
  },
  messageBox: (text, caption) => {
    const paragraph = document.createElement('p');
    paragraph.textContent = `${caption}: ${text}`;
    problems.append(paragraph);
  },
  keyHeld: (virtualKey) => held.has(virtualKey),
  started: (ok) => {
    if (!ok) fail('The program stopped during start-up: see the console below.');
  },
  exitProcess: () => {
    ended = true;
    running = false;
    poll.stop();
    audio.close();
    showOverlay('The piece has ended. <button type="button">Start again</button>', () =>
      location.reload(),
    );
  },
};

// ---- Input -----------------------------------------------------------------------------------

const NAMED_KEYS = {
  Escape: 0x1b,
  ArrowLeft: 0x25,
  ArrowUp: 0x26,
  ArrowRight: 0x27,
  ArrowDown: 0x28,
  ' ': 0x20,
  Enter: 0x0d,
  Backspace: 0x08,
  Tab: 0x09,
};

const PIECE_KEYS = new Set([
  'Escape',
  'ArrowLeft',
  'ArrowRight',
  'ArrowUp',
  'ArrowDown',
  ' ',
  '%',
  "'",
]);

function virtualKey(event) {
  if (event.key in NAMED_KEYS) return NAMED_KEYS[event.key];
  const code = /^(?:Key([A-Z])|Digit([0-9]))$/.exec(event.code);
  return code ? (code[1] || code[2]).charCodeAt(0) : 0;
}

function onKeyDown(event) {
  if (event.target === editor) {
    if (event.key === 'Enter' && (event.ctrlKey || event.metaKey)) {
      event.preventDefault();
      buildEditorText();
    }
    return;
  }
  if (!running) {
    // Any plain key starts the piece (and does nothing else); the browser keeps its shortcuts.
    const shortcut =
      event.ctrlKey || event.metaKey || event.altKey || /^F\d+$|^Tab$/.test(event.key);
    if (!ended && program && !shortcut) start(event);
    return;
  }
  const key = virtualKey(event);
  if (key === VK_ESCAPE) {
    held.add(VK_ESCAPE);
    program._web_latch_key(VK_ESCAPE);
  }
  if (key !== 0) program._web_post_message(WM_KEYDOWN, key, 0);
  if (
    event.key.length === 1 &&
    event.key.charCodeAt(0) < 0x80 &&
    !event.ctrlKey &&
    !event.metaKey &&
    !event.altKey
  ) {
    program._web_post_message(WM_CHAR, event.key.charCodeAt(0), 0);
  }
  // Only the piece's own keys: the browser's shortcuts and Tab keep working.
  if (PIECE_KEYS.has(event.key)) event.preventDefault();
}

function onKeyUp(event) {
  if (virtualKey(event) === VK_ESCAPE) held.delete(VK_ESCAPE);
}

// The cursor relative to the canvas centre in canvas pixels, around the point (325, 225) that
// the program subtracts, whatever size the page gives the canvas.
function onMouseMove(event) {
  if (!program) return;
  const box = canvas.getBoundingClientRect();
  const x = (event.clientX - box.left - box.width / 2) * (640 / box.width);
  const y = (event.clientY - box.top - box.height / 2) * (420 / box.height);
  program._web_set_cursor(325 + Math.round(x), 225 + Math.round(y));
}

function onMouseDown(event) {
  if (event.button === 2 && program && running) {
    held.add(VK_RBUTTON);
    program._web_latch_key(VK_RBUTTON);
  }
}

function onMouseUp(event) {
  if (event.button === 2) held.delete(VK_RBUTTON);
}

// ---- The shader file and the editor ------------------------------------------------------------

// The file as last fetched (null: the server has none), written into the program's file
// system as soon as it exists.
let shaderFile = null;
let fileSystem = null;

function storeShaderFile() {
  if (!fileSystem) return;
  if (shaderFile) {
    fileSystem.writeFile(SHADER_FILE, shaderFile.bytes);
    fileSystem.utime(SHADER_FILE, shaderFile.mtime * 1000, shaderFile.mtime * 1000);
  } else {
    try {
      fileSystem.unlink(SHADER_FILE);
    } catch {
      /* already gone */
    }
  }
}

const poll = new ShaderPoll(
  '../shader.glsl',
  (bytes, mtime) => {
    const seenBefore = shaderFile !== null;
    shaderFile = { bytes, mtime };
    storeShaderFile();
    // A changed file is what the program is about to run: show it, unless the editor has
    // changes of its own.
    if (seenBefore && !editorTouched) {
      editor.value = new TextDecoder().decode(bytes).split('\0')[0];
    }
  },
  () => {
    shaderFile = null;
    storeShaderFile();
  },
);

function buildEditorText() {
  if (!program || ended) return;
  program.FS.writeFile(EDITOR_FILE, editor.value);
  const ok = program._web_build_text() !== 0;
  editorStatus.textContent = ok
    ? 'Built and installed.'
    : 'Not installed: see the errors in the console; the picture stays.';
  if (!running) drawFrame();
}

// ---- Frames ------------------------------------------------------------------------------------

function drawFrame() {
  try {
    program._web_frame();
  } catch (error) {
    if (error && error.name === 'ExitStatus') return;
    throw error;
  }
  for (const resolve of captureWaiters.splice(0)) resolve(desktopGl.readPixels());
}

function animate() {
  if (!running) return;
  poll.tick();
  drawFrame();
  if (running) requestAnimationFrame(animate);
}

async function start(event) {
  if (event) event.preventDefault();
  overlay.hidden = true;
  running = true;
  await audio.resume();
  requestAnimationFrame(animate);
}

// ---- Start-up ----------------------------------------------------------------------------------

function startSeconds() {
  const match = /(?:^#|&)t=([0-9]+(?:\.[0-9]*)?)/.exec(location.hash);
  return match ? Number(match[1]) : 0;
}

function loadProgram() {
  return new Promise((resolve, reject) => {
    window.Module = {
      print: (text) => print(text, false),
      printErr: (text) => print(text, true),
      locateFile: (path) => path,
      introPage,
      introGl: desktopGl,
      introAudio: audio,
      preRun: [
        () => {
          fileSystem = window.Module.FS;
          storeShaderFile();
        },
      ],
      onAbort: (what) =>
        reject(
          new Error(
            `intro.wasm did not load or stopped (${what}). Check that it is published next to ` +
              'index.html and that the server sends it as <code>application/wasm</code>.',
          ),
        ),
      onRuntimeInitialized: () => resolve(window.Module),
    };
    const script = document.createElement('script');
    script.src = 'intro.js';
    script.onerror = () =>
      reject(new Error('intro.js did not load: publish it next to index.html.'));
    document.body.append(script);
  });
}

async function boot() {
  if (location.protocol === 'file:') return; // the page's inline script has said what to do
  const gl = canvas.getContext('webgl2', {
    antialias: false,
    alpha: true,
    depth: false,
    premultipliedAlpha: true,
    preserveDrawingBuffer: false,
  });
  if (!gl) {
    fail(
      'This browser offers no <b>WebGL2</b>, which the picture needs. Turn on hardware ' +
        "acceleration (or WebGL) in the browser's settings, or open the page in a current " +
        'Chrome, Edge, Firefox or Safari.',
    );
    return;
  }
  desktopGl = new DesktopGl(gl);
  if (typeof AudioWorkletNode === 'undefined' || !window.isSecureContext) {
    fail(
      'This browser offers no <b>AudioWorklet</b>, which the sound needs. Browsers allow it ' +
        'only on secure pages: open the page from <code>http://127.0.0.1</code> or ' +
        '<code>http://localhost</code>, or publish it over HTTPS, in a current browser.',
    );
    return;
  }
  try {
    await poll.pollOnce(); // so that a file present at start-up is there for the first frame
    audio = await AudioOutput.create(print);
    program = await loadProgram();
  } catch (error) {
    fail(error.message);
    return;
  }
  editor.value = program.UTF8ToString(program._web_embedded_shader());
  const t = startSeconds();
  if (t > 0) program._web_start_at(t);
  drawFrame(); // the first frame shows while the piece waits for a gesture
  if (!ended) showOverlay('Click or press a key to start', start);
}

// Test hooks: read-only views and the held clock, for the browser tests and benchmarks.
window.introTest = {
  consoleLines: () => pageConsole.lines(),
  songRendered: () => audio.renderDone,
  holdClock: (frames) => program._web_hold_clock(frames),
  capture: () =>
    new Promise((resolve) => {
      captureWaiters.push(resolve);
      if (!running) drawFrame();
    }),
  tap: () => audio.tap(),
  clockFrames: () => audio.position(),
  state: () => ({ running, ended, loaded: program !== null }),
  audioState: () => audio.context.state,
  drawFrames: (count) => {
    for (let i = 0; i < count; i++) drawFrame();
  },
};

// Emscripten's abort rejects a promise after it has told onAbort, which has said what failed.
window.addEventListener('unhandledrejection', (event) => {
  if (ended) event.preventDefault();
});
window.addEventListener('keydown', onKeyDown);
window.addEventListener('keyup', onKeyUp);
window.addEventListener('mousemove', onMouseMove);
canvas.addEventListener('mousedown', onMouseDown);
window.addEventListener('mouseup', onMouseUp);
canvas.addEventListener('contextmenu', (event) => event.preventDefault());
editor.addEventListener('input', () => {
  editorTouched = true;
});
boot();
