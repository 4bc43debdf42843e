// The console panel: every diagnostic line of the program, error lines marked, and repeated lines
// folded with a count, as browser consoles do. A line that repeats one of the last few lines
// folds into it, so that a message of two lines written every frame (a missing shader file)
// stays two lines with their counts.
const MAX_LINES = 2000;
const FOLD_WINDOW = 4;

export class PageConsole {
  constructor(list) {
    this.list = list;
  }

  add(text, isError) {
    const same = this.recent(text, isError);
    if (same) {
      const count = Number(same.dataset.count) + 1;
      same.dataset.count = String(count);
      same.firstChild.textContent = String(count);
      same.firstChild.hidden = false;
    } else {
      const item = document.createElement('li');
      item.dataset.text = text;
      item.dataset.count = '1';
      if (isError) item.classList.add('error');
      const badge = document.createElement('span');
      badge.className = 'count';
      badge.hidden = true;
      item.append(badge, text);
      this.list.append(item);
      if (this.list.childElementCount > MAX_LINES) this.list.firstElementChild.remove();
    }
    const atEnd = this.list.scrollHeight - this.list.scrollTop - this.list.clientHeight < 40;
    if (atEnd) this.list.scrollTop = this.list.scrollHeight;
  }

  recent(text, isError) {
    let item = this.list.lastElementChild;
    for (let i = 0; item && i < FOLD_WINDOW; i++, item = item.previousElementSibling) {
      if (item.dataset.text === text && item.classList.contains('error') === isError) return item;
    }
    return null;
  }

  // The lines as shown: { text, error, count }.
  lines() {
    return [...this.list.children].map((item) => ({
      text: item.dataset.text,
      error: item.classList.contains('error'),
      count: Number(item.dataset.count),
    }));
  }
}
