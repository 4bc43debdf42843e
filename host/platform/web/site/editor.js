// The shader panel and "../shader.glsl", the page's half of the program's hot reload and program
// build: the file as the server last sent it is kept in the program's file system, where the
// program's own poll finds it; the editor shows the running text, and Ctrl+Enter builds the
// editor's text through the program's checks.
import { ShaderPoll } from './shader_poll.js';

const SHADER_URL = '../shader.glsl';
const SHADER_FILE = '/shader.glsl'; // "../shader.glsl" from the program's working folder, "/"
const EDITOR_FILE = '/editor.glsl';

export class Editor {
  constructor(textarea, statusLine) {
    this.textarea = textarea;
    this.statusLine = statusLine;
    this.touched = false; // the editor has changes of its own
    this.file = null; // { bytes, mtime } as last fetched; null: the server has none
    this.fileSystem = null; // the program's, once it exists
    this.poll = new ShaderPoll(
      SHADER_URL,
      (bytes, mtime) => this.fileFound(bytes, mtime),
      () => this.fileMissing(),
    );
    textarea.addEventListener('input', () => {
      this.touched = true;
    });
  }

  // The program's file system exists (before the program starts): the file goes in at once.
  useFileSystem(fileSystem) {
    this.fileSystem = fileSystem;
    this.storeFile();
  }

  show(text) {
    this.textarea.value = text;
  }

  // Keys typed in the editor are the editor's, never the piece's.
  typedIn(event) {
    return event.target === this.textarea;
  }

  static isBuildKey(event) {
    return event.key === 'Enter' && (event.ctrlKey || event.metaKey);
  }

  // Builds the editor's text in `program` (the module); the current program stays if it fails.
  build(program) {
    program.FS.writeFile(EDITOR_FILE, this.textarea.value);
    const ok = program._web_build_text() !== 0;
    this.statusLine.textContent = ok
      ? 'Built and installed.'
      : 'Not installed: see the errors in the console; the picture stays.';
  }

  // The text cannot be built now, for the reason given.
  refuse(reason) {
    this.statusLine.textContent = reason;
  }

  fileFound(bytes, mtime) {
    const seenBefore = this.file !== null;
    this.file = { bytes, mtime };
    this.storeFile();
    // A changed file is what the program is about to run: show it, unless the editor has changes
    // of its own.
    if (seenBefore && !this.touched) {
      this.textarea.value = new TextDecoder().decode(bytes).split('\0')[0];
    }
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
