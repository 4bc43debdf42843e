// The window, its WebGL2 context and input, the page's half of web_window.cpp: the canvas with a
// drawing buffer of the picture's size (the page may scale it with CSS), the title on the document
// and the statistics line, message boxes as problems below the picture, and the page's key and
// pointer events as the program's window messages, latched keys and cursor position. A mouse, a
// pen or a finger moves the cursor; the mouse's right button, a pen's barrel button or a finger
// on the picture is the right button.
import {
  MOUSE_ORIGIN_X,
  MOUSE_ORIGIN_Y,
  PICTURE_HEIGHT,
  PICTURE_WIDTH,
  VK_BACK,
  VK_DOWN,
  VK_ESCAPE,
  VK_LEFT,
  VK_RBUTTON,
  VK_RETURN,
  VK_RIGHT,
  VK_SPACE,
  VK_TAB,
  VK_UP,
  WM_CHAR,
  WM_KEYDOWN,
} from './web_constants.js';

// The tab's title follows the statistics line once a second: a title costs the browser far more
// than the line does (about 1 ms a frame in Chromium, measured by bench/web).
const TITLE_INTERVAL_MS = 1000;

// The keys with names, as a desktop backend translates them; letters and digits go by their code.
const NAMED_KEYS = {
  Escape: VK_ESCAPE,
  ArrowLeft: VK_LEFT,
  ArrowUp: VK_UP,
  ArrowRight: VK_RIGHT,
  ArrowDown: VK_DOWN,
  ' ': VK_SPACE,
  Enter: VK_RETURN,
  Backspace: VK_BACK,
  Tab: VK_TAB,
};

// The piece's own keys, whose browser default (scrolling, quick find) it replaces; the browser's
// shortcuts and Tab keep working.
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

// Bits of PointerEvent.buttons: a finger's contact, and the right (or pen barrel) button.
const CONTACT_BUTTONS = 1;
const RIGHT_BUTTONS = 2;

// The virtual-key code of a key event: 0 for a key the program has no code for.
export function virtualKey(event) {
  if (event.key in NAMED_KEYS) return NAMED_KEYS[event.key];
  const code = /^(?:Key([A-Z])|Digit([0-9]))$/.exec(event.code);
  return code ? (code[1] || code[2]).charCodeAt(0) : 0;
}

// The ASCII character a key event types, for a character message: 0 for none, or for a shortcut.
export function typedCharacter(event) {
  const shortcut = event.ctrlKey || event.metaKey || event.altKey;
  const code = event.key.length === 1 ? event.key.charCodeAt(0) : 0x80;
  return !shortcut && code < 0x80 ? code : 0;
}

// The cursor for a pointer event: its offset from the canvas's centre in picture pixels, whatever
// size the page gives the canvas (`box`), around the point the program subtracts.
export function cursorPosition(event, box) {
  const x = (event.clientX - box.left - box.width / 2) * (PICTURE_WIDTH / box.width);
  const y = (event.clientY - box.top - box.height / 2) * (PICTURE_HEIGHT / box.height);
  return [MOUSE_ORIGIN_X + Math.round(x), MOUSE_ORIGIN_Y + Math.round(y)];
}

// Whether a pointer event has the program's right button down.
export function rightButtonDown(event) {
  const bits = event.pointerType === 'touch' ? CONTACT_BUTTONS : RIGHT_BUTTONS;
  return (event.buttons & bits) !== 0;
}

export class WebWindow {
  constructor(canvas, stats, status) {
    this.canvas = canvas;
    this.stats = stats;
    this.status = status;
    this.gl = null;
    this.held = new Set(); // Escape and the right button while they are down
    this.titleSince = -Infinity; // when the tab's title was last written
  }

  // The WebGL2 context on a drawing buffer of the picture's size, or null where the browser
  // offers none.
  createContext() {
    this.canvas.width = PICTURE_WIDTH;
    this.canvas.height = PICTURE_HEIGHT;
    this.gl = this.canvas.getContext('webgl2', {
      antialias: false,
      alpha: true,
      depth: false,
      premultipliedAlpha: true,
      preserveDrawingBuffer: false,
    });
    return this.gl;
  }

  // ---- What the program calls ----

  init() {
    return this.gl !== null;
  }

  setTitle(text) {
    this.stats.textContent = text;
    const now = performance.now();
    if (now - this.titleSince >= TITLE_INTERVAL_MS) {
      this.titleSince = now;
      document.title = text;
    }
  }

  messageBox(text, caption) {
    this.status.problemText(`${caption}: ${text}`);
  }

  keyHeld(virtualKey) {
    return this.held.has(virtualKey);
  }

  // ---- The page's input, to the program (the module) ----

  keyDown(event, program) {
    const key = virtualKey(event);
    if (key === VK_ESCAPE) this.press(VK_ESCAPE, program);
    if (key !== 0) program._web_post_message(WM_KEYDOWN, key, 0);
    const character = typedCharacter(event);
    if (character !== 0) program._web_post_message(WM_CHAR, character, 0);
    if (PIECE_KEYS.has(event.key)) event.preventDefault();
  }

  keyUp(event) {
    if (virtualKey(event) === VK_ESCAPE) this.held.delete(VK_ESCAPE);
  }

  // A key pressed and released at once, as the page's buttons press them.
  pressKey(key, program) {
    const event = { key, code: key, ctrlKey: false, metaKey: false, altKey: false };
    this.keyDown({ ...event, preventDefault() {} }, program);
    this.keyUp(event);
  }

  pointerMove(event, program) {
    const [x, y] = cursorPosition(event, this.canvas.getBoundingClientRect());
    program._web_set_cursor(x, y);
  }

  // Any pointer event: the right button goes down only over the canvas, and up anywhere.
  pointerButtons(event, program) {
    if (!rightButtonDown(event)) this.held.delete(VK_RBUTTON);
    else if (event.target === this.canvas && !this.held.has(VK_RBUTTON)) {
      this.press(VK_RBUTTON, program);
    }
  }

  // Held until released, and latched in the program so that a press between two frames counts.
  press(virtualKey, program) {
    this.held.add(virtualKey);
    program._web_latch_key(virtualKey);
  }
}
