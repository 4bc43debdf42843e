// The editor's text in the browser's storage, so that a reload or a crash loses nothing typed.
// Storage can be refused (private browsing, a blocked site, a full quota): that is said once, and
// the editor goes on without it.
const KEY = 'intro.editor.text';

export class EditorStorage {
  // `storage()` gives the Storage (reading window.localStorage itself may throw); `report(text)`
  // says a refusal.
  constructor(storage, report) {
    this.storage = storage;
    this.report = report;
    this.reported = false;
  }

  // The text kept from an earlier visit, or null.
  load() {
    return this.attempt('read', (storage) => storage.getItem(KEY)) ?? null;
  }

  save(text) {
    this.attempt('keep', (storage) => storage.setItem(KEY, text));
  }

  clear() {
    this.attempt('clear', (storage) => storage.removeItem(KEY));
  }

  attempt(verb, operation) {
    try {
      return operation(this.storage());
    } catch (error) {
      if (!this.reported) {
        this.reported = true;
        const reason = error && error.name ? `${error.name}: ${error.message}` : String(error);
        this.report(
          `The browser refused to ${verb} the editor's text in its storage (${reason}). Editing ` +
            'goes on, but a reload loses the edits: use Download to keep a copy, or allow this ' +
            'site to store data.',
        );
      }
      return undefined;
    }
  }
}
