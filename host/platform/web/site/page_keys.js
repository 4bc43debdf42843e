// The page's own keys, beside the piece's: the player's and the studio's modules each bind theirs
// here, with the words the keys overlay ("?") lists. A key the page binds loses its browser
// default; every other key keeps it, and so do the browser's shortcuts (Ctrl, Cmd or Alt held),
// unless a binding asks for that modifier itself.
export class PageKeys {
  constructor() {
    this.bindings = [];
  }

  // `keys`: KeyboardEvent.key values ('Home', 'f', 'F', '?'); `label`: how the overlay writes
  // them ('F'); `does`: what the overlay says they do; `action(event)` does it; `when()`, if
  // given, says whether the binding holds now; `modifier`: 'ctrl' for a binding that wants Ctrl
  // (or Cmd on a Mac).
  bind({ keys, label, does, action, when = () => true, modifier = null }) {
    this.bindings.push({ keys: new Set(keys), label, does, action, when, modifier });
  }

  // Runs the binding for `event`, if one holds; true when the page took the key.
  handle(event) {
    const command = event.ctrlKey || event.metaKey;
    if (event.altKey) return false;
    const binding = this.bindings.find(
      (b) => b.keys.has(event.key) && (b.modifier === 'ctrl') === command && b.when(event),
    );
    if (!binding) return false;
    event.preventDefault();
    binding.action(event);
    return true;
  }

  // What the keys overlay shows: one entry per binding, in the order they were bound.
  list() {
    return this.bindings.map(({ label, does }) => ({ label, does }));
  }
}
