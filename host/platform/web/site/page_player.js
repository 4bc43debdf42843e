// The player's controls around the running piece: pause and play (Space, a button), the stage in
// fullscreen (F, a button, a double-click on the picture), and links that restore a view (#t=,
// &loop=, &paused), with a button that copies one for the moment heard.
import { linkHash, parseLink, refusal } from './page_link.js';

const NOTICE_MS = 2500;

export class PagePlayer {
  // `main`: the WebMain; `elements`: the stage, the canvas, the pause, fullscreen and link
  // buttons, the link's fallback field, the notice beside them, and the "Paused" badge.
  constructor(main, elements) {
    this.main = main;
    this.elements = elements;
    this.noticeTimer = null;
    const { canvas, pauseButton, fullscreenButton, linkButton, linkField } = elements;
    main.pageKeys.bind({
      keys: [' '],
      label: 'Space',
      does: 'pauses or plays the piece',
      action: () => this.togglePause(),
      when: () => main.running,
    });
    main.pageKeys.bind({
      keys: ['f', 'F'],
      label: 'F',
      does: 'fullscreen on or off',
      action: () => this.toggleFullscreen(),
      when: () => this.fullscreenOffered(),
    });
    // Browsers leave fullscreen on Escape themselves; one that passes the key on as well must
    // not end the piece with it.
    main.pageKeys.bind({
      keys: ['Escape'],
      label: 'Escape',
      does: 'leaves fullscreen (the piece goes on)',
      action: () => this.toggleFullscreen(),
      when: () => this.fullscreenElement() !== null,
    });
    pressedBy(pauseButton, () => this.togglePause());
    pressedBy(fullscreenButton, () => this.toggleFullscreen());
    pressedBy(linkButton, () => this.copyLink());
    linkField.addEventListener('blur', () => (linkField.hidden = true));
    canvas.addEventListener('dblclick', () => this.toggleFullscreen());
    for (const type of ['fullscreenchange', 'webkitfullscreenchange']) {
      document.addEventListener(type, () => this.fullscreenChanged());
    }
    if (!this.fullscreenOffered()) {
      fullscreenButton.hidden = true;
      main.print(
        'This browser offers no fullscreen for a part of a page (iPhone Safari offers it to ' +
          'videos only): F, the Fullscreen button and a double-click on the picture do nothing.',
        false,
      );
    }
  }

  get program() {
    return this.main.program;
  }

  // ---- Links ----

  // Before the first frame: the view the page's link asks for, or the start if it is refused.
  restoreLink(hash) {
    const view = parseLink(hash);
    if (view.error) {
      this.main.print(refusal(hash, view.error), true);
      return;
    }
    if (view.seconds > 0) this.program._web_start_at(view.seconds);
    if (view.loop) this.setLoop(...view.loop);
    if (view.paused) this.program._web_pause();
    this.showPaused();
  }

  // The page's address with the hash of the moment heard, the loop and the pause.
  link() {
    const program = this.program;
    const hash = linkHash(program._web_play_position(), this.loopFrames(), this.paused());
    return location.href.replace(/#.*$/, '') + hash;
  }

  async copyLink() {
    const { linkField } = this.elements;
    const link = this.link();
    try {
      await navigator.clipboard.writeText(link);
      linkField.hidden = true;
      this.notify('Link copied');
    } catch {
      // Refused (no permission, or no clipboard at all): the link, selected, to copy by hand.
      linkField.value = link;
      linkField.hidden = false;
      linkField.focus();
      linkField.select();
      this.notify('Copy the link from the field');
    }
  }

  notify(text) {
    const { notice } = this.elements;
    notice.textContent = text;
    clearTimeout(this.noticeTimer);
    this.noticeTimer = setTimeout(() => (notice.textContent = ''), NOTICE_MS);
  }

  // Loops are set through the timeline, which draws them and keeps the in and out points.
  setLoop(first, last) {
    this.main.timeline.setLoop(first, last);
  }

  // The loop in force as [first frame, end frame], or null: the program's own frames, exact.
  loopFrames() {
    const frames = this.program._web_loop_frames();
    const first = this.program._web_loop_first();
    return frames > 0 ? [first, first + frames] : null;
  }

  // ---- Pause ----

  paused() {
    return this.program !== null && this.program._web_paused() === 1;
  }

  togglePause() {
    if (!this.program || this.main.ended) return;
    if (this.paused()) this.program._web_resume();
    else this.program._web_pause();
    this.showPaused();
  }

  showPaused() {
    const { pauseButton, badge } = this.elements;
    const paused = this.paused();
    pauseButton.textContent = paused ? 'Play' : 'Pause';
    pauseButton.title = paused ? 'Play on from here (Space)' : 'Hold the piece here (Space)';
    badge.hidden = !paused;
  }

  // ---- Fullscreen: the stage (the picture and its overlays), letterboxed by the CSS ----

  fullscreenOffered() {
    const stage = this.elements.stage;
    return !!(stage.requestFullscreen || stage.webkitRequestFullscreen);
  }

  fullscreenElement() {
    return document.fullscreenElement || document.webkitFullscreenElement || null;
  }

  toggleFullscreen() {
    if (!this.fullscreenOffered()) return;
    const stage = this.elements.stage;
    const refused = (error) =>
      this.main.print(`The browser refused fullscreen (${error.message}).`, true);
    try {
      // Looked up at each call: Safari has only the prefixed names, and some return no promise.
      const result = this.fullscreenElement()
        ? (document.exitFullscreen || document.webkitExitFullscreen).call(document)
        : (stage.requestFullscreen || stage.webkitRequestFullscreen).call(stage);
      Promise.resolve(result).catch(refused);
    } catch (error) {
      refused(error);
    }
  }

  fullscreenChanged() {
    const full = this.fullscreenElement() === this.elements.stage;
    this.elements.stage.classList.toggle('fullscreen', full);
    this.elements.fullscreenButton.textContent = full ? 'Leave fullscreen' : 'Fullscreen';
  }
}

// A button's click, after which the keys go to the piece again rather than to the button.
function pressedBy(button, action) {
  button.addEventListener('click', () => {
    button.blur();
    action();
  });
}
