// The shader panel and "../shader.glsl", the page's half of the program's hot reload and program
// build: the file as the server last sent it is kept in the program's file system, where the
// program's own poll finds it; the editor shows the running text, and Ctrl+Enter builds the
// editor's text through the program's checks, marking the lines the compiler names. The text is
// kept in the browser's storage as it changes, so a reload or a crash loses nothing typed.
import { CodeEditor } from './code_editor.js';
import { EditorStorage } from './editor_storage.js';
import { ShaderPoll } from './shader_poll.js';
import { logMarks, refusalMark } from './shader_log.js';

const SHADER_URL = '../shader.glsl';
const SHADER_FILE = '/shader.glsl'; // "../shader.glsl" from the program's working folder, "/"
const EDITOR_FILE = '/editor.glsl';
const DOWNLOAD_NAME = 'shader.glsl';

export class Editor {
  // `elements`: { panel, view, status, notice, download, revert }; `report(text)` says a problem
  // in the console.
  constructor(elements, report) {
    this.elements = elements;
    this.view = new CodeEditor(elements.view, () => this.keep());
    this.storage = new EditorStorage(() => window.localStorage, report);
    this.builtIn = null; // the program's own text, once loaded
    this.running = null; // the text the editor last showed or built as the program's
    this.printed = null; // the program's lines while a build runs
    this.requestBuild = () => {}; // builds the editor's text, as Ctrl+Enter does
    this.file = null; // { bytes, mtime } as last fetched; null: the server has none
    this.fileSystem = null; // the program's, once it exists
    this.poll = new ShaderPoll(
      SHADER_URL,
      (bytes, mtime) => this.fileFound(bytes, mtime),
      () => this.fileMissing(),
    );
    elements.download.addEventListener('click', () => this.download());
    elements.revert.addEventListener('click', () => this.revert());
  }

  get text() {
    return this.view.text;
  }

  // The program's file system exists (before the program starts): the file goes in at once.
  useFileSystem(fileSystem) {
    this.fileSystem = fileSystem;
    this.storeFile();
  }

  // The program's built-in text, which it runs at start: an edit kept from an earlier visit
  // comes back instead, not built, and the page says so. Editing starts here, so that nothing
  // typed before is overwritten.
  showBuiltIn(text) {
    this.builtIn = text;
    this.running = text;
    const kept = this.storage.load();
    const first = { undoable: false };
    if (kept !== null && kept !== text) {
      this.view.show(kept, first);
      this.notify(
        'Restored the edit this browser kept from your last visit; it is not built yet ' +
          '(Ctrl+Enter builds it).',
        { 'Show the built-in text': () => this.revert() },
      );
    } else {
      this.view.show(text, first);
    }
    this.view.enable();
    this.elements.revert.disabled = false;
  }

  // Shows `text` as the program's (the file as it changed, or a test's text to build).
  show(text) {
    this.running = text;
    this.view.show(text);
    this.view.mark([]);
    this.keep();
  }

  hasEdits() {
    return this.text !== this.running;
  }

  // Keys typed in the editor (its text, its search, its buttons) are the editor's, never the
  // piece's.
  typedIn(event) {
    return event.target instanceof Node && this.elements.panel.contains(event.target);
  }

  static isBuildKey(event) {
    return event.key === 'Enter' && (event.ctrlKey || event.metaKey);
  }

  // Builds the editor's text in `program` (the module); the current program stays if it fails,
  // and the lines its log names are marked until a build succeeds.
  build(program, desktopGl) {
    const text = this.text;
    const before = desktopGl.lastCreated;
    program.FS.writeFile(EDITOR_FILE, text);
    this.printed = [];
    const ok = program._web_build_text() !== 0;
    const printed = this.printed;
    this.printed = null;
    if (ok) {
      this.running = text;
      this.view.mark([]);
    } else if (desktopGl.lastCreated !== before) {
      const compiled = desktopGl.lastCreated;
      this.view.mark(logMarks(compiled.text, compiled.log));
    } else {
      // Refused before any compiler saw it: the program's message may name the line.
      this.view.mark(printed.map(refusalMark).filter((mark) => mark !== null));
    }
    this.elements.status.textContent = ok
      ? 'Built and installed.'
      : 'Not installed: see the marked lines and the console; the picture stays.';
  }

  // A line the program prints (a build's messages are read while it runs).
  heard(line) {
    if (this.printed) this.printed.push(line);
  }

  // The text cannot be built now, for the reason given.
  refuse(reason) {
    this.elements.status.textContent = reason;
  }

  marks() {
    return this.view.marks();
  }

  // The storage holds the editor's text while it differs from the built-in one.
  keep() {
    if (this.builtIn === null) return;
    if (this.text === this.builtIn) this.storage.clear();
    else this.storage.save(this.text);
  }

  download() {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([this.text], { type: 'text/plain' }));
    link.download = DOWNLOAD_NAME;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  // Back to the built-in text, after asking when the editor holds something else; the program
  // runs it again.
  revert() {
    if (this.builtIn === null) return;
    if (this.text === this.builtIn) {
      this.reverted();
      return;
    }
    this.notify('Replace the editor\u2019s text with the built-in shader? Your edits are lost.', {
      Revert: () => this.reverted(),
      'Keep editing': () => {},
    });
  }

  reverted() {
    this.view.show(this.builtIn);
    this.view.mark([]);
    this.storage.clear();
    this.notify(null);
    if (this.running !== this.builtIn) this.requestBuild();
  }

  // A line of text above the editor with buttons, each of which closes it; null closes it.
  notify(text, actions = {}) {
    const notice = this.elements.notice;
    notice.replaceChildren();
    notice.hidden = text === null;
    if (text === null) return;
    notice.append(text);
    for (const [label, action] of Object.entries(actions)) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = label;
      button.addEventListener('click', () => {
        this.notify(null);
        action();
      });
      notice.append(' ', button);
    }
  }

  fileFound(bytes, mtime) {
    const seenBefore = this.file !== null;
    this.file = { bytes, mtime };
    this.storeFile();
    if (!seenBefore) return;
    // A changed file is what the program is about to run: show it, unless the editor has edits
    // of its own, which stay.
    const text = new TextDecoder().decode(bytes).split('\0')[0];
    if (!this.hasEdits()) {
      this.show(text);
      return;
    }
    this.notify('shader.glsl changed on the server; the editor keeps your edits.', {
      'Load the file\u2019s text': () => this.show(text),
      'Keep my edits': () => {},
    });
  }

  fileMissing() {
    this.file = null;
    this.storeFile();
  }

  storeFile() {
    const fileSystem = this.fileSystem;
    if (!fileSystem) return;
    if (this.file) {
      fileSystem.writeFile(SHADER_FILE, this.file.bytes);
      fileSystem.utime(SHADER_FILE, this.file.mtime * 1000, this.file.mtime * 1000);
    } else {
      try {
        fileSystem.unlink(SHADER_FILE);
      } catch {
        // already gone
      }
    }
  }
}
