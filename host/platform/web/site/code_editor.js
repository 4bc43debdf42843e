// The shader panel's text view: CodeMirror 6 with line numbers, GLSL highlighting, bracket
// matching, search (Ctrl+F) and undo, and the compiler's messages as marks on their lines. The
// build (esbuild) bundles this module with the CodeMirror packages under its own name, so the
// site needs no network.
import { basicSetup } from 'codemirror';
import { StreamLanguage } from '@codemirror/language';
import { shader } from '@codemirror/legacy-modes/mode/clike';
import { forEachDiagnostic, lintGutter, setDiagnostics } from '@codemirror/lint';
import { Annotation, Compartment, Prec, Transaction } from '@codemirror/state';
import { oneDark } from '@codemirror/theme-one-dark';
import { EditorView, keymap } from '@codemirror/view';

// Marks a change the page makes, so that `onEdit` hears only the user's.
const fromPage = Annotation.define();

// Ctrl+Enter (Cmd+Enter) builds: the page handles it as the key reaches the window; here it
// only must not insert a line.
const buildKeyTaken = Prec.highest(
  keymap.of([
    { key: 'Ctrl-Enter', run: () => true },
    { key: 'Meta-Enter', run: () => true },
  ]),
);

const sizing = EditorView.theme({
  '&': { height: '100%', fontSize: '12px' },
  '.cm-scroller': { overflow: 'auto', fontFamily: 'ui-monospace, monospace', lineHeight: '1.35' },
});

export class CodeEditor {
  // `onEdit(text)` hears every change the user makes. Read-only until `enable()`.
  constructor(parent, onEdit) {
    this.editable = new Compartment();
    this.view = new EditorView({
      parent,
      extensions: [
        basicSetup,
        StreamLanguage.define(shader),
        lintGutter(),
        buildKeyTaken,
        oneDark,
        sizing,
        this.editable.of(EditorView.editable.of(false)),
        EditorView.contentAttributes.of({ 'aria-label': 'Shader text' }),
        EditorView.updateListener.of((update) => {
          const byUser = update.transactions.some((t) => t.docChanged && !t.annotation(fromPage));
          if (byUser) onEdit(this.text);
        }),
      ],
    });
  }

  get text() {
    return this.view.state.doc.toString();
  }

  enable() {
    this.view.dispatch({ effects: this.editable.reconfigure(EditorView.editable.of(true)) });
  }

  // Replaces the whole text (not an edit of the user's). Undo brings the text before it back,
  // unless `undoable` is false (the first text: undo never empties the editor).
  show(text, { undoable = true } = {}) {
    if (text === this.text) return;
    this.view.dispatch({
      changes: { from: 0, to: this.view.state.doc.length, insert: text },
      annotations: [fromPage.of(true), Transaction.addToHistory.of(undoable)],
    });
  }

  // Replaces the whole text as a paste over it does, and takes the focus (for tests that need a
  // text typed that is too long to type).
  pasteAll(text) {
    this.view.dispatch({
      changes: { from: 0, to: this.view.state.doc.length, insert: text },
      userEvent: 'input.paste',
    });
    this.view.focus();
  }

  // Marks lines with messages: [{ line, severity: 'error'|'warning', message }]; [] clears.
  mark(marks) {
    const doc = this.view.state.doc;
    const diagnostics = marks
      .filter(({ line }) => line >= 1 && line <= doc.lines)
      .map(({ line, severity, message }) => {
        const { from, to } = doc.line(line);
        return { from, to, severity: severity === 'warning' ? 'warning' : 'error', message };
      });
    this.view.dispatch(setDiagnostics(this.view.state, diagnostics));
  }

  // The marks as they stand now (they move with edits): [{ line, severity, message }].
  marks() {
    const marks = [];
    forEachDiagnostic(this.view.state, ({ severity, message }, from) => {
      marks.push({ line: this.view.state.doc.lineAt(from).number, severity, message });
    });
    return marks;
  }
}
