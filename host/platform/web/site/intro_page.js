// The page's entry: puts the page's modules together on its elements, listens to its events and
// starts the piece. The one script with effects on import; the modules only export.
import { Editor } from './editor.js';
import { PageConsole } from './page_console.js';
import { PageStatus } from './page_status.js';
import { WebMain } from './web_main.js';
import { WebWindow } from './web_window.js';

const element = (id) => document.getElementById(id);

const canvas = element('canvas');
const status = new PageStatus(element('overlay'), element('problems'));
const main = new WebMain({
  webWindow: new WebWindow(canvas, element('stats'), status),
  editor: new Editor(element('editor'), element('editor-status')),
  pageConsole: new PageConsole(element('console')),
  status,
});
window.introTest = main.testHooks();

// Emscripten's abort rejects a promise after it has told onAbort, which has said what failed.
window.addEventListener('unhandledrejection', (event) => {
  if (main.ended) event.preventDefault();
});
window.addEventListener('keydown', (event) => main.keyDown(event));
window.addEventListener('keyup', (event) => main.keyUp(event));
window.addEventListener('mousemove', (event) => main.mouseMove(event));
canvas.addEventListener('mousedown', (event) => main.mouseDown(event));
window.addEventListener('mouseup', (event) => main.mouseUp(event));
canvas.addEventListener('contextmenu', (event) => event.preventDefault());
main.boot();
