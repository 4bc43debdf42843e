// The console panel: every diagnostic line of the program, error lines marked, a line that
// repeats the one before it folded into that one with a count, as browser consoles do.
const MAX_LINES = 2000;

export class PageConsole {
  constructor(list) {
    this.list = list;
  }

  add(text, isError) {
    const last = this.list.lastElementChild;
    if (last && last.dataset.text === text && last.classList.contains('error') === isError) {
      const count = Number(last.dataset.count) + 1;
      last.dataset.count = String(count);
      last.firstChild.textContent = String(count);
      last.firstChild.hidden = false;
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

  // The lines as shown: { text, error, count }.
  lines() {
    return [...this.list.children].map((item) => ({
      text: item.dataset.text,
      error: item.classList.contains('error'),
      count: Number(item.dataset.count),
    }));
  }
}
