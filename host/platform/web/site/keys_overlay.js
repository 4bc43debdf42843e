// The "?" overlay: the page's keys as the modules bound them (page_keys.js), the piece's own keys
// and the pointer's gestures. "?" or its button opens and closes it; Escape, a click anywhere on
// it or its close button close it, and that Escape does not reach the piece.
const PIECE_KEYS = [
  ['← / →', 'one second back / forward'],
  ['Escape', 'ends the piece'],
];
const GESTURES = [
  ['Click or drag on the timeline', 'seeks'],
  ['Shift + drag on the timeline', 'sets a loop'],
  ['Shift + Ctrl (Cmd) + drag', 'sets a loop whose ends snap to patterns'],
  ['Double-click on the picture', 'fullscreen on or off'],
  ['Ctrl (Cmd) + Enter in the editor', 'builds the shader and installs it'],
];

export class KeysOverlay {
  constructor(element, button, pageKeys) {
    this.element = element;
    this.pageKeys = pageKeys;
    pageKeys.bind({
      keys: ['?'],
      label: '?',
      does: 'shows or hides this list',
      action: () => this.toggle(),
    });
    pageKeys.bind({
      keys: ['Escape'],
      label: 'Escape',
      does: 'closes this list (the piece goes on)',
      action: () => this.close(),
      when: () => this.isOpen(),
    });
    element.addEventListener('click', () => this.close());
    button.addEventListener('click', () => {
      button.blur();
      this.toggle();
    });
  }

  isOpen() {
    return !this.element.hidden;
  }

  toggle() {
    if (this.isOpen()) this.close();
    else this.open();
  }

  // Written afresh each time, so that keys bound since the last time are there.
  open() {
    const pageKeys = this.pageKeys.list().map(({ label, does }) => [label, does]);
    const close = document.createElement('button');
    close.type = 'button';
    close.className = 'close';
    close.textContent = 'Close';
    this.element.replaceChildren(
      close,
      section("The page's keys", pageKeys),
      section("The piece's keys", PIECE_KEYS),
      section('Pointer and editor', GESTURES),
    );
    this.element.hidden = false;
  }

  close() {
    this.element.hidden = true;
  }
}

function section(title, rows) {
  const heading = document.createElement('h2');
  heading.textContent = title;
  const list = document.createElement('dl');
  for (const [label, does] of rows) {
    const term = document.createElement('dt');
    term.textContent = label;
    const description = document.createElement('dd');
    description.textContent = does;
    list.append(term, description);
  }
  const part = document.createElement('section');
  part.append(heading, list);
  return part;
}
