// The page's own notices: the overlay over the picture (loading, waiting for a gesture, the end)
// and the problems below it, one paragraph each.
export class PageStatus {
  constructor(overlay, problems) {
    this.overlay = overlay;
    this.problems = problems;
  }

  // `onClick` answers a click anywhere on the overlay (null: none).
  show(html, onClick = null) {
    this.overlay.innerHTML = html;
    this.overlay.hidden = false;
    this.overlay.onclick = onClick;
  }

  hide() {
    this.overlay.hidden = true;
  }

  problem(html) {
    const paragraph = document.createElement('p');
    paragraph.innerHTML = html;
    this.problems.append(paragraph);
  }

  // The program's own words, shown as they are.
  problemText(text) {
    const paragraph = document.createElement('p');
    paragraph.textContent = text;
    this.problems.append(paragraph);
  }
}
