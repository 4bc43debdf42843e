// The page's entry: puts the page's modules together on its elements, listens to its events and
// starts the piece. The one script with effects on import; the modules only export.
import { Editor } from './editor.js';
import { KeysOverlay } from './keys_overlay.js';
import { PageConsole } from './page_console.js';
import { PageKeys } from './page_keys.js';
import { PagePlayer } from './page_player.js';
import { PageStatus } from './page_status.js';
import { Timeline } from './timeline.js';
import { INTRO_VERSION } from './web_constants.js';
import { WebMain } from './web_main.js';
import { WebWindow } from './web_window.js';

const element = (id) => document.getElementById(id);

const canvas = element('canvas');
const controls = element('controls');
const status = new PageStatus(element('overlay'), element('problems'));
const pageConsole = new PageConsole(element('console'));
const editor = new Editor(
  {
    panel: element('editor-panel'),
    view: element('editor'),
    status: element('editor-status'),
    notice: element('editor-notice'),
    download: element('editor-download'),
    revert: element('editor-revert'),
  },
  (text) => pageConsole.add(text, true),
);
const main = new WebMain({
  webWindow: new WebWindow(canvas, element('stats'), status),
  editor,
  pageConsole,
  status,
  controls,
  pageKeys: new PageKeys(),
});
main.timeline = new Timeline(element('timeline'), main);
main.pagePlayer = new PagePlayer(main, {
  stage: element('stage'),
  canvas,
  pauseButton: element('pause'),
  fullscreenButton: element('fullscreen'),
  linkButton: element('copy-link'),
  linkField: element('link-field'),
  notice: element('link-notice'),
  badge: element('paused-badge'),
});
new KeysOverlay(element('keys-overlay'), element('keys-button'), main.pageKeys);
element('version').textContent = `intro ${INTRO_VERSION}`;
window.introTest = main.testHooks();
editor.requestBuild = () => main.buildEditorText();

// Emscripten's abort rejects a promise after it has told onAbort, which has said what failed.
window.addEventListener('unhandledrejection', (event) => {
  if (main.ended) event.preventDefault();
});
window.addEventListener('keydown', (event) => main.keyDown(event));
window.addEventListener('keyup', (event) => main.keyUp(event));
// Mouse, pen and touch alike. Buttons go down over the canvas only, and up anywhere.
canvas.addEventListener('pointerdown', (event) => main.pointer(event));
for (const type of ['pointermove', 'pointerup', 'pointercancel']) {
  window.addEventListener(type, (event) => main.pointer(event));
}
canvas.addEventListener('contextmenu', (event) => event.preventDefault());
canvas.addEventListener('webglcontextlost', (event) => main.contextLost(event));
canvas.addEventListener('webglcontextrestored', () => main.contextRestored());
for (const button of controls.querySelectorAll('button[data-key]')) {
  button.addEventListener('click', () => {
    button.blur(); // so that a key pressed next goes to the piece, not to the button
    main.pressButton(button.dataset.key);
  });
}
// Buttons for page keys (the loop's in and out points, the loop on or off), for screens without
// keys: each presses its key, plain.
for (const button of controls.querySelectorAll('button[data-page-key]')) {
  button.addEventListener('click', () => {
    button.blur();
    main.pageKeys.handle(new KeyboardEvent('keydown', { key: button.dataset.pageKey }));
  });
}
main.boot();
