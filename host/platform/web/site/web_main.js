// Start-up and frames, the page's half of web_main.cpp: checks what the browser offers, loads the
// sound side and the WebAssembly program, shows the first frame, and once a gesture starts the
// piece runs one frame per animation callback until the program ends. Also what the program calls
// at start-up and at its end, the page's buttons, a lost WebGL context, and the test hooks.
import { AudioOutput } from './audio_output.js';
import { DesktopGl } from './desktop_gl.js';
import { Editor } from './editor.js';

const PUBLISH_WASM =
  'Check that it is published next to index.html and that the server sends it as ' +
  '<code>application/wasm</code>.';
// A step of the start-up that takes longer than this says what it waits for (and goes on).
const SLOW_STEP_MS = 15000;
const START_TEXT = 'Click or press a key to start';
const LOST_TEXT =
  'The graphics context was lost; the picture comes back when the browser restores it.';

export class WebMain {
  constructor({ webWindow, editor, pageConsole, status, controls, pageKeys }) {
    this.webWindow = webWindow;
    this.editor = editor;
    this.pageConsole = pageConsole;
    this.status = status;
    this.controls = controls; // the fieldset of the page's buttons, enabled while the piece runs
    this.pageKeys = pageKeys; // the page's own keys, taken before the piece's
    this.pagePlayer = null; // pause, fullscreen and links (page_player.js)
    this.timeline = null; // the timeline under the picture, once the page has made it
    this.program = null; // the Emscripten module once loaded
    this.audio = null;
    this.desktopGl = null;
    this.running = false;
    this.ended = false;
    this.glLost = false;
    this.firstFrameShown = false; // a link's view is restored before it
    this.captureWaiters = [];
  }

  async boot() {
    if (location.protocol === 'file:') return; // the page's inline script has said what to do
    const gl = this.webWindow.createContext();
    if (!gl) {
      this.fail(
        'This browser offers no <b>WebGL2</b>, which the picture needs. Turn on hardware ' +
          "acceleration (or WebGL) in the browser's settings, or open the page in a current " +
          'Chrome, Edge, Firefox or Safari.',
      );
      return;
    }
    this.desktopGl = new DesktopGl(gl);
    if (typeof AudioWorkletNode === 'undefined' || !window.isSecureContext) {
      this.fail(
        'This browser offers no <b>AudioWorklet</b>, which the sound needs. Browsers allow it ' +
          'only on secure pages: open the page from <code>http://127.0.0.1</code> or ' +
          '<code>http://localhost</code>, or publish it over HTTPS, in a current browser.',
      );
      return;
    }
    try {
      // So that a file present at start-up is there for frame 1.
      await this.slowStep(this.editor.poll.pollOnce(), '<code>../shader.glsl</code>');
      this.audio = await this.slowStep(
        AudioOutput.create((text, isError) => this.print(text, isError)),
        'the sound side (<code>audio_worklet.js</code>, <code>synth_worker.js</code>, ' +
          '<code>intro_synth.wasm</code>)',
      );
      this.timeline?.connect(this.audio); // before the program starts the song's render
      this.program = await this.slowStep(
        this.loadProgram(),
        'the program (<code>intro.js</code>, <code>intro.wasm</code>)',
      );
    } catch (error) {
      this.fail(error.message);
      return;
    }
    this.editor.showBuiltIn(this.program.UTF8ToString(this.program._web_embedded_shader()));
    this.pagePlayer.restoreLink(location.hash);
    this.drawFrame(); // the first frame shows while the piece waits for a gesture
    this.firstFrameShown = true;
    performance.mark('intro-first-frame'); // for bench/web/first_frame_bench.mjs
    if (this.ended) return;
    this.showStart(this.glLost ? LOST_TEXT : START_TEXT);
    performance.mark('intro-start-offered');
  }

  showStart(html) {
    this.status.show(html, (event) => this.start(event));
  }

  // Waits for a step of the start-up; one that takes long says what it waits for, and waits on.
  async slowStep(promise, what) {
    let slow = false;
    const timer = setTimeout(() => {
      slow = true;
      const seconds = SLOW_STEP_MS / 1000;
      this.status.show(`Loading… still waiting for ${what} after ${seconds} s.`);
      this.print(
        `Still loading after ${seconds} s: ${what.replace(/<[^>]+>/g, '')}. A slow or broken ` +
          'connection to the server? Reload the page to try again.',
        true,
      );
    }, SLOW_STEP_MS);
    try {
      return await promise;
    } finally {
      clearTimeout(timer);
      if (slow) this.status.show('Loading…');
    }
  }

  loadProgram() {
    const webWindow = this.webWindow;
    return new Promise((resolve, reject) => {
      window.Module = {
        print: (text) => this.print(text, false),
        printErr: (text) => this.print(text, true),
        locateFile: (path) => path,
        // What the program calls, by the names its EM_JS functions use.
        introPage: {
          windowInit: () => webWindow.init(),
          windowDeinit: () => {},
          setTitle: (text) => webWindow.setTitle(text),
          messageBox: (text, caption) => webWindow.messageBox(text, caption),
          keyHeld: (virtualKey) => webWindow.keyHeld(virtualKey),
          started: (ok) => this.started(ok),
          exitProcess: () => this.exitProcess(),
        },
        introGl: this.desktopGl,
        introAudio: this.audio,
        preRun: [() => this.editor.useFileSystem(window.Module.FS)],
        onAbort: (what) =>
          reject(new Error(`intro.wasm did not load or stopped (${what}). ${PUBLISH_WASM}`)),
        onRuntimeInitialized: () => resolve(window.Module),
      };
      const script = document.createElement('script');
      script.src = 'intro.js';
      script.onerror = () =>
        reject(new Error('intro.js did not load: publish it next to index.html.'));
      document.body.append(script);
    });
  }

  print(text, isError) {
    this.pageConsole.add(text, isError);
    this.editor.heard(text);
    if (isError && text.startsWith('wasm streaming compile failed')) {
      this.status.problem(
        'The server sent <code>intro.wasm</code> with the wrong type; it has to be ' +
          '<code>application/wasm</code>. The page loaded it the slow way; set that type for ' +
          "<code>.wasm</code> files in the server's configuration.",
      );
    }
  }

  fail(html) {
    if (this.ended) return;
    this.status.problem(html);
    this.status.show('The piece cannot start: see the message below the picture.');
    this.ended = true;
  }

  started(ok) {
    if (!ok) this.fail('The program stopped during start-up: see the console below.');
  }

  exitProcess() {
    this.ended = true;
    this.running = false;
    this.controls.disabled = true;
    this.editor.poll.stop();
    this.audio.close();
    this.status.show('The piece has ended. <button type="button">Start again</button>', () =>
      location.reload(),
    );
  }

  // ---- Frames ----

  drawFrame() {
    if (this.glLost) return; // no GL call until the context is back; the captures wait for it
    try {
      this.program._web_frame();
    } catch (error) {
      if (error && error.name === 'ExitStatus') return;
      throw error;
    }
    this.timeline?.frame();
    for (const resolve of this.captureWaiters.splice(0)) resolve(this.desktopGl.readPixels());
  }

  animate() {
    if (!this.running) return;
    this.editor.poll.tick();
    this.drawFrame();
    if (this.running) requestAnimationFrame(() => this.animate());
  }

  // The gesture: the sound is asked to start within it, and the frames run whether it does or not.
  start(event) {
    if (event) event.preventDefault();
    if (this.running || this.ended) return;
    this.running = true;
    this.controls.disabled = false;
    this.audio.begin();
    if (this.glLost) this.status.show(LOST_TEXT);
    else this.status.hide();
    requestAnimationFrame(() => this.animate());
  }

  buildEditorText() {
    if (!this.program || this.ended) return;
    if (this.glLost) {
      this.editor.refuse('The graphics context is lost: build again once the picture is back.');
      return;
    }
    this.editor.build(this.program, this.desktopGl);
    if (!this.running) this.drawFrame();
  }

  // ---- A lost WebGL context ----

  contextLost(event) {
    event.preventDefault(); // so that the browser may restore it
    if (this.ended || !this.desktopGl) return;
    this.glLost = true;
    this.desktopGl.lose();
    this.print(
      'The WebGL context was lost (the GPU was reset, or the browser took it back): the piece ' +
        'goes on, and the picture comes back when the browser restores the context. If it ' +
        'does not, reload the page.',
      true,
    );
    if (this.running) this.status.show(LOST_TEXT);
    else if (this.program) this.showStart(LOST_TEXT);
  }

  contextRestored() {
    if (this.ended || !this.glLost) return;
    this.desktopGl.restore();
    this.glLost = false;
    this.print('The WebGL context is back: the picture goes on.', false);
    if (this.running) {
      this.status.hide();
    } else if (this.program) {
      this.drawFrame();
      this.showStart(START_TEXT);
    }
  }

  // ---- The page's input ----

  keyDown(event) {
    if (this.editor.typedIn(event)) {
      if (Editor.isBuildKey(event)) {
        event.preventDefault();
        this.buildEditorText();
      }
      return;
    }
    if (this.pageKeys.handle(event)) return;
    if (!this.running) {
      // Any plain key starts the piece (and does nothing else); the browser keeps its shortcuts.
      const shortcut =
        event.ctrlKey || event.metaKey || event.altKey || /^F\d+$|^Tab$/.test(event.key);
      if (!this.ended && this.program && !shortcut) this.start(event);
      return;
    }
    this.audio.retry();
    this.webWindow.keyDown(event, this.program);
  }

  keyUp(event) {
    this.webWindow.keyUp(event);
  }

  // Every pointer event (mouse, pen, touch): the cursor moves with it; the right button (or a
  // finger on the picture) counts while the piece runs.
  pointer(event) {
    if (!this.program) return;
    if (event.type !== 'pointerup' && event.type !== 'pointercancel') {
      this.webWindow.pointerMove(event, this.program);
    }
    if (!this.running) return;
    if (event.type === 'pointerdown') this.audio.retry();
    this.webWindow.pointerButtons(event, this.program);
  }

  // The page's buttons press the keys they stand for.
  pressButton(key) {
    if (!this.running || !this.program) return;
    this.audio.retry();
    this.webWindow.pressKey(key, this.program);
  }

  // Read-only views and the held clock, for the browser tests and benchmarks.
  testHooks() {
    return {
      consoleLines: () => this.pageConsole.lines(),
      songRendered: () => this.audio.renderDone,
      holdClock: (frames) => this.program._web_hold_clock(frames),
      capture: () =>
        new Promise((resolve) => {
          this.captureWaiters.push(resolve);
          if (!this.running) this.drawFrame();
        }),
      tap: (frames) => this.audio.tap(frames),
      setLoop: (firstSeconds, lastSeconds) => this.timeline.setLoop(firstSeconds, lastSeconds),
      loopSeconds: () => this.timeline.loopSeconds(),
      clockFrames: () => this.audio.position(),
      state: () => ({ running: this.running, ended: this.ended, loaded: this.program !== null }),
      audioState: () => this.audio.context.state,
      sound: () => ({ mode: this.audio.clock.mode, source: this.audio.clock.heard.source }),
      editorText: () => this.editor.text,
      editorMarks: () => this.editor.marks(),
      pasteInEditor: (text) => this.editor.view.pasteAll(text),
      buildText: (text) => {
        this.editor.show(text);
        this.buildEditorText();
      },
      drawFrames: (count) => {
        for (let i = 0; i < count; i++) this.drawFrame();
      },
    };
  }
}
