// The timeline under the picture: the whole song as a strip (its waveform and spectrogram, drawn
// by the synth worker as the song renders), its patterns marked, the play position moving along
// it with the clock, and the loop's passage. A click or a drag (mouse, pen or finger) seeks to
// the exact frame under it; Shift+drag marks a loop, Shift+Ctrl (or Shift+Cmd) drag one whose
// ends snap to patterns. Keys, through the page's key registry: Home and End, PageUp and
// PageDown (a pattern), I and O (the loop's in and out points at the clock; with Shift, at the
// nearest pattern boundary), L (loop off and on). For assistive technology it is the slider of
// the play position, in seconds; the arrow keys stay the piece's one-second seeks.
//
// For the page's other modules, as main.timeline (usable before the program has loaded: the
// loop is set once it has):
//   setLoop(firstSeconds, lastSeconds)  loops over that passage (either way round; empty or not
//                                       numbers: no loop)
//   loopSeconds()                       the loop in force, { first, last } in seconds, or null
//   clearLoop()                         no loop, and no in or out point
import { LoopPoints, SongPatterns } from './page_loop.js';
import { PATTERN_ROWS, ROW_FRAMES, SAMPLE_RATE, SONG_FRAMES } from './web_constants.js';

const PATTERN_FRAMES = ROW_FRAMES * PATTERN_ROWS;
// The strip's pixels: one column per CSS pixel of the timeline, at most this many (CSS scales
// them), so that the worker's drawing stays a small part of its render.
const MAX_COLUMNS = 640;
const MIN_COLUMNS = 64;
const STRIP_ROWS = 64;
// PageUp this soon after a pattern's start goes on to the one before.
const BACK_GRACE_FRAMES = 8 * ROW_FRAMES;

const seconds = (frame) => frame / SAMPLE_RATE;
const percent = (frame) => `${(frame / SONG_FRAMES) * 100}%`;
const SONG_SECONDS_TEXT = seconds(SONG_FRAMES).toFixed(1);

export class Timeline {
  // `element`: the (empty) element to make the timeline of; `main`: the page's WebMain.
  constructor(element, main) {
    this.element = element;
    this.main = main;
    this.patterns = new SongPatterns(SONG_FRAMES, PATTERN_FRAMES);
    this.points = new LoopPoints(SONG_FRAMES);
    this.loopPending = false; // the points changed before the program could take them
    this.drag = null; // { pointerId, anchor, selecting, last }
    this.shown = {}; // what the elements show now, so that a frame writes only what changed
    this.build();
    this.bindKeys(main.pageKeys);
    for (const type of ['pointerdown', 'pointermove', 'pointerup', 'pointercancel']) {
      element.addEventListener(type, (event) => this.pointer(event));
    }
    element.addEventListener('pointerleave', () => (this.hoverLabel.hidden = true));
  }

  build() {
    const element = this.element;
    element.setAttribute('role', 'slider');
    element.tabIndex = 0;
    element.setAttribute('aria-label', 'Play position (seconds)');
    element.setAttribute('aria-valuemin', '0');
    element.setAttribute('aria-valuemax', SONG_SECONDS_TEXT);
    const part = (tag, className) => {
      const node = document.createElement(tag);
      node.className = className;
      element.append(node);
      return node;
    };
    this.strip = part('canvas', 'timeline-strip');
    const marks = part('div', 'timeline-marks');
    for (let first = 0; first < SONG_FRAMES; first += PATTERN_FRAMES) {
      const mark = document.createElement('span');
      mark.style.left = percent(first);
      mark.style.width = percent(PATTERN_FRAMES);
      mark.textContent = String(first / PATTERN_FRAMES + 1);
      marks.append(mark);
    }
    this.loopBox = part('div', 'timeline-loop');
    this.selection = part('div', 'timeline-selection');
    this.playhead = part('div', 'timeline-playhead');
    this.hoverLabel = part('div', 'timeline-hover');
    this.loopBox.hidden = this.selection.hidden = this.hoverLabel.hidden = true;
    this.showPosition(0);
  }

  // The sound side is there: asks the worker for the song's picture, before it renders.
  connect(audio) {
    const width = Math.round(this.element.clientWidth);
    const columns = Math.min(Math.max(width, MIN_COLUMNS), MAX_COLUMNS);
    this.strip.width = columns;
    this.strip.height = STRIP_ROWS;
    const context = this.strip.getContext('2d');
    audio.drawTimeline(columns, STRIP_ROWS, ({ first, count, height, pixels }) => {
      const rgba = new Uint8ClampedArray(pixels.buffer);
      context.putImageData(new ImageData(rgba, count, height), first, 0);
    });
  }

  // After each frame the page draws: the playhead follows the clock.
  frame() {
    const program = this.program();
    if (!program) return;
    if (this.loopPending) {
      this.sendLoop(program);
      this.showLoop();
    }
    this.showPosition(program._web_play_position());
  }

  // ---- For the page's other modules ----

  setLoop(firstSeconds, lastSeconds) {
    if (!Number.isFinite(firstSeconds) || !Number.isFinite(lastSeconds)) {
      this.clearLoop();
      return;
    }
    const frame = (value) => Math.min(Math.max(Math.round(value * SAMPLE_RATE), 0), SONG_FRAMES);
    this.points.setRange(frame(firstSeconds), frame(lastSeconds));
    this.applyLoop();
  }

  loopSeconds() {
    const loop = this.loopInForce();
    return loop ? { first: seconds(loop.first), last: seconds(loop.first + loop.frames) } : null;
  }

  clearLoop() {
    this.points.clear();
    this.applyLoop();
  }

  // ---- The program ----

  // The program while it runs (or waits for the gesture), else null.
  program() {
    const { program, ended } = this.main;
    return program && !ended ? program : null;
  }

  seek(frame) {
    const program = this.program();
    if (!program) return;
    program._web_seek_frame(frame);
    this.afterChange(program);
  }

  // The loop the points make, to the program; what it makes of it is what the strip shows.
  applyLoop() {
    const program = this.program();
    if (!program) {
      this.loopPending = true;
      this.showLoop();
      return;
    }
    this.sendLoop(program);
    this.afterChange(program);
  }

  sendLoop(program) {
    this.loopPending = false;
    const loop = this.points.playing();
    if (loop) program._web_set_loop(loop.first, loop.frames);
    else program._web_clear_loop();
  }

  // A seek or a loop may have moved the play position: before the gesture no frame follows by
  // itself, so the picture is drawn again (unless the first frame, which shows it, is still to
  // come, as when a link's loop is restored).
  afterChange(program) {
    this.showLoop();
    if (this.main.running) this.showPosition(program._web_play_position());
    else if (this.main.firstFrameShown) this.main.drawFrame();
  }

  // { first, frames } of the loop in force, as the program cut it to the song; or null.
  loopInForce() {
    const program = this.program();
    if (!program || this.loopPending) return this.points.playing();
    const frames = program._web_loop_frames();
    return frames > 0 ? { first: program._web_loop_first(), frames } : null;
  }

  // ---- Keys ----

  bindKeys(pageKeys) {
    const when = () => this.main.running && this.program() !== null;
    const bind = (keys, label, does, action) => pageKeys.bind({ keys, label, does, action, when });
    const position = () => this.program()._web_play_position();
    bind(['Home'], 'Home', 'Start of the song', () => this.seek(0));
    bind(['End'], 'End', 'End of the song', () => this.seek(SONG_FRAMES));
    bind(['PageUp'], 'PageUp', 'One pattern back', () =>
      this.seek(this.patterns.step(position(), -1, BACK_GRACE_FRAMES)),
    );
    bind(['PageDown'], 'PageDown', 'One pattern forward', () =>
      this.seek(this.patterns.step(position(), 1, 0)),
    );
    const point = (event) => {
      const frame = position();
      return event.shiftKey ? this.patterns.nearest(frame) : frame;
    };
    bind(
      ['i', 'I'],
      'I / Shift+I',
      'Loop from here (Shift: from the nearest pattern boundary)',
      (event) => {
        this.points.setIn(point(event));
        this.applyLoop();
      },
    );
    bind(
      ['o', 'O'],
      'O / Shift+O',
      'Loop up to here (Shift: to the nearest pattern boundary)',
      (event) => {
        this.points.setOut(point(event));
        this.applyLoop();
      },
    );
    bind(['l', 'L'], 'L', 'Loop off or on', () => {
      this.points.toggle();
      this.applyLoop();
    });
  }

  // ---- Pointer: seek, or with Shift mark a loop ----

  frameAt(event) {
    const box = this.element.getBoundingClientRect();
    const fraction = Math.min(Math.max((event.clientX - box.left) / box.width, 0), 1);
    return Math.round(fraction * SONG_FRAMES);
  }

  pointer(event) {
    if (event.type === 'pointermove') this.showHover(event);
    const drag = this.drag;
    if (event.type === 'pointerdown') {
      if (drag || event.button !== 0 || !this.program()) return;
      event.preventDefault(); // no text selection, no emulated mouse events
      this.element.focus({ preventScroll: true });
      this.element.setPointerCapture(event.pointerId);
      const anchor = this.frameAt(event);
      this.drag = { pointerId: event.pointerId, anchor, selecting: event.shiftKey, last: null };
      this.dragTo(event);
      return;
    }
    if (!drag || drag.pointerId !== event.pointerId) return;
    if (event.type === 'pointermove') {
      this.dragTo(event);
      return;
    }
    this.drag = null;
    this.selection.hidden = true;
    if (event.pointerType !== 'mouse') this.hoverLabel.hidden = true;
    const range = drag.selecting && event.type === 'pointerup' && this.dragged(drag, event);
    if (range) {
      this.points.setRange(range.first, range.first + range.frames);
      this.applyLoop();
    }
  }

  dragTo(event) {
    const drag = this.drag;
    if (drag.selecting) {
      this.showRange(this.selection, this.dragged(drag, event));
      return;
    }
    const frame = this.frameAt(event);
    if (frame === drag.last) return;
    drag.last = frame;
    this.seek(frame);
  }

  dragged(drag, event) {
    const snap = event.ctrlKey || event.metaKey;
    const range = this.patterns.dragged(drag.anchor, this.frameAt(event), snap);
    return range && { first: range.first, frames: range.end - range.first };
  }

  // ---- What it shows ----

  showPosition(frame) {
    const left = percent(frame);
    if (left !== this.shown.left) {
      this.shown.left = left;
      this.playhead.style.left = left;
    }
    const now = seconds(frame).toFixed(1);
    if (now !== this.shown.now) {
      this.shown.now = now;
      this.element.setAttribute('aria-valuenow', now);
      this.describe();
    }
  }

  // The passage: bright while the loop is on, dim while L has turned it off.
  showLoop() {
    const playing = this.loopInForce();
    this.showRange(this.loopBox, playing || this.points.range());
    this.loopBox.classList.toggle('off', !playing);
    this.describe();
  }

  showRange(box, range) {
    box.hidden = !range;
    if (!range) return;
    box.style.left = percent(range.first);
    box.style.width = percent(range.frames);
  }

  describe() {
    const loop = this.loopSeconds();
    let text = `${this.shown.now} s of ${SONG_SECONDS_TEXT} s`;
    if (loop) text += `, looping from ${loop.first.toFixed(1)} s to ${loop.last.toFixed(1)} s`;
    if (text !== this.shown.text) {
      this.shown.text = text;
      this.element.setAttribute('aria-valuetext', text);
    }
  }

  showHover(event) {
    const frame = this.frameAt(event);
    this.hoverLabel.hidden = false;
    // Its own width shifted in step, so that it never reaches past the timeline's ends.
    this.hoverLabel.style.left = percent(frame);
    this.hoverLabel.style.transform = `translateX(-${(frame / SONG_FRAMES) * 100}%)`;
    this.hoverLabel.textContent = `${seconds(frame).toFixed(2)} s`;
  }
}
